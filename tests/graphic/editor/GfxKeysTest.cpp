// The keyboard of the graphic editor without a window: the cursor keys and
// the selection they make, Tab between operands, Return, Insert and
// Delete at the cursor, the function-key levels of the editor and the
// deletion of the shown network.

#include "GfxEditorFixture.h"
#include "graphic/model/GraphicTestLines.h"

#include "graphic/editor/GfxCommandIds.h"

#include "blockdoc/TxtDoc.h"

#include <gtest/gtest.h>

namespace tarlon::graphic {
namespace {

using test::DemoProgram;

// PB 2 of the demo in LAD at network 2: U M 10.1, U T 11, S M 10.2,
// R M 10.1.
class KeysOnPb2 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(library);
        editor = std::make_unique<GfxEditor>(*doc, 2, *library, window);
        editor->OnInitialUpdate();
        ASSERT_TRUE(editor->ShowNetwork(2));
    }
    void TearDown() override { editor::UndoList::instance().Clear(); }
    std::pair<int, int> cursor() const
    {
        return { editor->network().GetCursorRow(), editor->network().GetCursorColumn() };
    }

    DemoProgram demo;
    std::unique_ptr<editor::TxtDoc> doc = demo.open(4, 2);
    const BoxLibrary* library = GfxBoxLibrary(2);
    test::FakeWindow window;
    std::unique_ptr<GfxEditor> editor;
};

TEST_F(KeysOnPb2, CursorKeysMoveAndSelectWithinTheGrid)
{
    GfxEditor& ed = *editor;
    struct Step
    {
        GfxKey key;
        bool shift;
        std::pair<int, int> at;
    };
    // From the top left: left and up stay in the grid.
    const Step steps[] = {
        { GfxKey::Left, false, { 0, 0 } },
        { GfxKey::Up, false, { 0, 0 } },
        { GfxKey::Right, false, { 0, 1 } },
        { GfxKey::Down, false, { 1, 1 } },
        { GfxKey::Home, false, { 1, 0 } },
        { GfxKey::End, false, { 1, ed.network().GetColumnCount() - 1 } },
        { GfxKey::Up, false, { 0, ed.network().GetColumnCount() - 1 } },
        { GfxKey::Home, false, { 0, 0 } },
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(ed.OnKey(s.key, s.shift));
        EXPECT_EQ(cursor(), s.at) << int(s.key);
    }

    // Shift with the arrows selects from where the cursor stood; Copy is
    // offered; an arrow without Shift leaves a single cell.
    ed.OnKey(GfxKey::Right, true);
    ed.OnKey(GfxKey::Down, true);
    int c1 = 0;
    int r1 = 0;
    int c2 = 0;
    int r2 = 0;
    ed.network().GetSelection(c1, r1, c2, r2);
    EXPECT_EQ((std::array<int, 4> { r1, c1, r2, c2 }), (std::array<int, 4> { 0, 0, 1, 1 }));
    EXPECT_TRUE(ed.commands().stateOf(kCopyCommand)->enabled);
    ed.OnKey(GfxKey::Left, false);
    ed.network().GetSelection(c1, r1, c2, r2);
    EXPECT_EQ((std::array<int, 4> { r1, c1, r2, c2 }), (std::array<int, 4> { 1, 0, 1, 0 }));

    // Tab goes to the operands in row order, Shift+Tab back.
    ed.OnKey(GfxKey::Home, false);
    ed.OnKey(GfxKey::Up, false);
    ed.OnKey(GfxKey::Tab, false);
    EXPECT_EQ(cursor(), (std::pair<int, int> { 0, 1 }));
    ed.OnKey(GfxKey::BackTab, false);
    EXPECT_EQ(cursor(), (std::pair<int, int> { 0, 0 }));
    EXPECT_FALSE(ed.OnKey(GfxKey::BackTab, false));
}

TEST_F(KeysOnPb2, ReturnInsertAndDeleteWorkAtTheCursor)
{
    GfxEditor& ed = *editor;
    // Insert applies the tool: a contact behind U T 11.
    ASSERT_TRUE(ed.commands().onCommand(18069));
    ed.OnKey(GfxKey::Right, false);
    ed.OnKey(GfxKey::Insert, false);
    ASSERT_NE(ed.network().GetCell(0, 2), nullptr);
    EXPECT_EQ(ed.network().GetCell(0, 2)->elementCode, 1);
    // Return edits the element at the cursor whatever the tool.
    ed.OnKey(GfxKey::Right, false);
    window.elementAnswers = { { "E 1.0", 1 } };
    ed.OnKey(GfxKey::Return, false);
    EXPECT_EQ(window.dialogs, std::vector<int> { 135 });
    EXPECT_EQ(ed.network().GetCell(0, 2)->elementCode, 3);
    // Delete on the single cell takes the delete tool, which stays.
    ed.OnKey(GfxKey::Delete, false);
    EXPECT_EQ(ed.tool(), command::kToolDelete);
    EXPECT_EQ(ed.network().GetCell(0, 2)->main.GetText(), "M 10.2");
}

TEST_F(KeysOnPb2, FunctionKeyLevelsOfTheEditor)
{
    struct Case
    {
        int current;
        int lad;
        int fbd;
    };
    // From the program's levels the top level, from the editor's own lower
    // levels the elements.
    const Case cases[] = { { 1, 14, 13 }, { 12, 14, 13 }, { 13, 14, 13 }, { 14, 14, 13 }, { 16, 25, 24 }, { 27, 25, 24 },
        { 33, 25, 24 }, { 34, 14, 13 } };
    std::unique_ptr<editor::TxtDoc> fbdDoc = demo.open(4, 2);
    GfxEditor fbd(*fbdDoc, 1, *GfxBoxLibrary(1), window);
    for (const Case& c : cases) {
        EXPECT_EQ(editor->FunctionKeyLevel(c.current), c.lad) << c.current;
        EXPECT_EQ(fbd.FunctionKeyLevel(c.current), c.fbd) << c.current;
    }
    // The element level's first key places a normally open contact at the
    // cursor.
    editor->OnKey(GfxKey::Right, false);
    editor->FunctionKeyAction(25, 0);
    EXPECT_EQ(editor->tool(), 1);
    ASSERT_NE(editor->network().GetCell(0, 2), nullptr);
    EXPECT_EQ(editor->network().GetCell(0, 2)->elementCode, 1);
}

TEST_F(KeysOnPb2, DeletingANetworkAsksAndRenumbersTheBlock)
{
    GfxEditor& ed = *editor;
    demo.ui.reply = 1;
    EXPECT_FALSE(ed.DeleteNetwork());
    EXPECT_EQ(ed.networkCount(), 5u);
    demo.ui.reply = 2;
    ASSERT_TRUE(ed.DeleteNetwork());
    EXPECT_EQ(demo.ui.messages, (std::vector<uint32_t> { kMsgDeleteNetwork, kMsgDeleteNetwork }));
    EXPECT_EQ(ed.networkCount(), 4u);
    EXPECT_EQ(ed.networkNo(), 2u);
    EXPECT_TRUE(doc->IsModified());
    // Network 2 is the step that was network 3; the last one goes with the
    // end of the network in front of it, the block end stays.
    std::vector<std::string> network2;
    for (const stl::TextLine& line : *doc->GetLineList())
        if (line.network == 2)
            network2.push_back(test::PlainText(stl::LineText(line, 0, 30)));
    EXPECT_EQ(network2.at(1), ":U M 10.2");
    ASSERT_TRUE(ed.ShowNetwork(4));
    ASSERT_TRUE(ed.DeleteNetwork());
    EXPECT_EQ(ed.networkCount(), 3u);
    EXPECT_EQ(ed.networkNo(), 3u);
    EXPECT_EQ(test::PlainText(stl::LineText(doc->GetLineList()->back(), 0, 30)), ":BE");
}

} // namespace
} // namespace tarlon::graphic
