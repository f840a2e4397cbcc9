// The keyboard of the graphic editor without a window: the cursor keys and
// the selection they make, Tab between operands, Return, Insert and
// Delete at the cursor, the function-key levels of the editor and the
// deletion of the shown network.

#include "GfxEditorFixture.h"
#include "../../stl/S7TestSupport.h"
#include "graphic/model/GraphicTestLines.h"

#include "graphic/editor/GfxCommandIds.h"

#include "blockdoc/TxtDoc.h"
#include "settings/ProfileSettings.h"
#include "stl/LineTypes.h"
#include "symbols/SymbolEntry.h"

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
        editor = std::make_unique<GfxEditor>(*doc, 2, library, window);
        editor->OnInitialUpdate();
        ASSERT_TRUE(editor->ShowNetwork(2));
    }
    void TearDown() override
    {
        editor::UndoList::instance().Clear();
        shell::theSettings.gfxCursor = cursorSetting;
    }
    std::pair<int, int> cursor() const
    {
        return { editor->network().GetCursorRow(), editor->network().GetCursorColumn() };
    }

    DemoProgram demo;
    std::unique_ptr<editor::TxtDoc> doc = demo.open(4, 2);
    std::shared_ptr<const BoxLibrary> library = GfxBoxLibrary(2);
    test::FakeWindow window;
    std::unique_ptr<GfxEditor> editor;
    const int32_t cursorSetting = shell::theSettings.gfxCursor;
};

// The middle of a cell in the network's pixels.
std::pair<int, int> middleOf(const GfxNetwork& network, int row, int column)
{
    const GfxLayout& layout = *network.GetLayout();
    return { network.ColumnToX(column) + layout.cellWidth / 2, network.RowToY(row) + layout.cellHeight / 2 };
}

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
    GfxEditor fbd(*fbdDoc, 1, GfxBoxLibrary(1), window);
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

TEST_F(KeysOnPb2, WithoutTheKeyboardCursorTheKeysSteerThePointerAndTheScrollBars)
{
    shell::theSettings.gfxCursor = 0;
    GfxEditor& ed = *editor;
    using S = GfxScroll;
    struct Case
    {
        GfxKey key;
        bool bars;
        std::vector<GfxScroll> scrolls;
    };
    const Case cases[] = {
        { GfxKey::PageUp, true, { S::PageUp } },
        { GfxKey::PageDown, true, { S::PageDown } },
        { GfxKey::Home, true, { S::FarLeft } },
        { GfxKey::End, true, { S::FarRight } },
        { GfxKey::Left, true, { S::LineLeft } },
        { GfxKey::Right, true, { S::LineRight } },
        { GfxKey::Up, true, { S::LineUp } },
        { GfxKey::Down, true, { S::LineDown } },
        { GfxKey::PageDown, false, {} },
        { GfxKey::Right, false, {} },
        { GfxKey::Insert, true, {} },
    };
    for (const Case& c : cases) {
        window.scrolls.clear();
        window.verticalBar = window.horizontalBar = c.bars;
        ed.KeyDown(c.key, false, false);
        EXPECT_EQ(window.scrolls, c.scrolls) << int(c.key) << " " << c.bars;
        EXPECT_EQ(cursor(), (std::pair<int, int> { 0, 0 })) << "the keyboard cursor stays";
    }
    EXPECT_EQ(ed.networkNo(), 2u);

    // Tab puts the pointer on the middle of the next cell with an operand,
    // Shift+Tab back; without the pointer over the network nothing moves.
    window.pointer = middleOf(ed.network(), 0, 0);
    ed.KeyDown(GfxKey::Tab, false, false);
    EXPECT_EQ(window.pointer, middleOf(ed.network(), 0, 1));
    ed.KeyDown(GfxKey::BackTab, false, false);
    EXPECT_EQ(window.pointer, middleOf(ed.network(), 0, 0));

    // Return edits the element under the pointer whatever the tool, and the
    // tool stays.
    ASSERT_TRUE(ed.commands().onCommand(18069));
    window.pointer = middleOf(ed.network(), 0, 1);
    window.elementAnswers = { { "E 1.0", 0 } };
    ed.KeyDown(GfxKey::Return, false, false);
    EXPECT_EQ(window.dialogs, std::vector<int> { 135 });
    EXPECT_EQ(ed.network().GetCell(0, 1)->main.GetText(), "E 1.0");
    EXPECT_EQ(ed.tool(), 1);
    window.pointer.reset();
    ed.KeyDown(GfxKey::Return, false, false);
    EXPECT_EQ(window.dialogs.size(), 1u);
}

TEST_F(KeysOnPb2, PageKeysMoveTheCursorAWindowHighAndCtrlPagesTheNetworks)
{
    shell::theSettings.gfxCursor = 1;
    GfxEditor& ed = *editor;
    const int rows = ed.network().GetRowCount();
    window.height = 2 * ed.layout().cellHeight + 1;
    ed.KeyDown(GfxKey::PageDown, false, false);
    EXPECT_EQ(cursor(), (std::pair<int, int> { std::min(2, rows), 0 }));
    EXPECT_EQ(window.scrolls, std::vector<GfxScroll> { GfxScroll::PageDown });
    for (int i = 0; i < 3; ++i)
        ed.KeyDown(GfxKey::PageDown, false, false);
    EXPECT_EQ(cursor().first, rows) << "not beyond the network's rows";
    ed.KeyDown(GfxKey::PageUp, false, false);
    EXPECT_EQ(cursor().first, std::max(rows - 2, 0));
    // Without a vertical scroll bar the keys do nothing.
    window.verticalBar = false;
    window.scrolls.clear();
    ed.KeyDown(GfxKey::PageUp, false, false);
    EXPECT_EQ(cursor().first, std::max(rows - 2, 0));
    EXPECT_TRUE(window.scrolls.empty());

    // Ctrl with the page keys shows the next and the previous network, in
    // either mode of the keys.
    ed.KeyDown(GfxKey::PageDown, false, true);
    EXPECT_EQ(ed.networkNo(), 3u);
    shell::theSettings.gfxCursor = 0;
    ed.KeyDown(GfxKey::PageUp, false, true);
    EXPECT_EQ(ed.networkNo(), 2u);
}

TEST_F(KeysOnPb2, TheRightButtonShowsTheOperandsSymbolAndComment)
{
    demo.program.SetSymbols({ symbols::MakeSymbolEntry("M10.1", "S_FOERDERN", "Schritt 1: Teil foerdern") });
    shell::ProfileSettings& settings = shell::theSettings;
    const shell::ProfileSettings kept = settings;
    struct Case
    {
        int absolute;
        int symbol;
        int comment;
        const char* text;
    };
    const Case cases[] = {
        { 0, 1, 1, "S_FOERDERN|Schritt 1: Teil foerdern|" },
        { 1, 0, 0, "M 10.1|" },
        { 1, 1, 1, "M 10.1|S_FOERDERN|Schritt 1: Teil foerdern|" },
        { 0, 0, 0, "" },
    };
    for (const Case& c : cases) {
        settings.rmbAbsOperand = c.absolute;
        settings.rmbSymbolOperand = c.symbol;
        settings.rmbComment = c.comment;
        EXPECT_EQ(editor->CellSymbolText(0, 0), c.text);
    }
    settings.rmbAbsOperand = settings.rmbSymbolOperand = settings.rmbComment = 1;
    // An operand without a symbol shows its empty parts; a cell without an
    // operand shows nothing.
    EXPECT_EQ(editor->CellSymbolText(0, 1), "T 11|||");
    EXPECT_EQ(editor->CellSymbolText(9, 9), "");
    const auto [x, y] = middleOf(editor->network(), 0, 0);
    editor->ShowCellSymbol(x, y);
    editor->ShowCellSymbol(x + 9 * editor->layout().cellWidth, y + 9 * editor->layout().cellHeight);
    EXPECT_EQ(window.statusTexts, std::vector<std::string> { "M 10.1|S_FOERDERN|Schritt 1: Teil foerdern|" });
    settings = kept;
}

TEST_F(KeysOnPb2, TheNetworkTitleIsEditedAboveTheGridAndWithItsKey)
{
    GfxEditor& ed = *editor;
    ASSERT_TRUE(ed.ShowNetwork(1));
    const std::string before = ed.NetworkTitle(1);
    // A click above the grid opens the title dialog whatever the tool;
    // Cancel changes nothing.
    ASSERT_TRUE(ed.commands().onCommand(18069));
    ed.ClickAt(5, ed.layout().originY / 2);
    EXPECT_EQ(window.titlesShown, std::vector<std::string> { before });
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(ed.CanUndo());

    // OK writes the title into the network's first line, 32 characters at
    // most, and the block's number into the first network's line.
    window.titleAnswer = std::string(40, 'T');
    window.numberAnswer = 42;
    ed.FunctionKeyAction(14, 5);
    EXPECT_EQ(ed.NetworkTitle(1), std::string(32, 'T'));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(ed.CanUndo());
    // Stored into the block when the editor leaves the network.
    ASSERT_TRUE(ed.NextNetwork());
    const stl::TextLine& head = *std::find_if(
        doc->GetLineList()->begin(), doc->GetLineList()->end(), [](const stl::TextLine& l) { return l.network == 1; });
    EXPECT_EQ(stl::LineText(head, stl::GetCommentCol(head.lineType), 33), std::string(32, 'T') + " ");
    EXPECT_EQ((std::array<int, 4> { head.libFlags & 0x02, head.libNumber[0], head.libNumber[1], head.libNumber[2] }),
        (std::array<int, 4> { 2, 0, 0, 42 }));
    EXPECT_EQ(stl::LineText(head, stl::FieldStart(head.lineType, 3), 5), "00042");

    // A later network has no number: only its title changes.
    window.titleAnswer = "Schritt 2";
    window.numberAnswer.reset();
    ASSERT_TRUE(ed.EditNetworkTitle());
    EXPECT_EQ(ed.NetworkTitle(2), "Schritt 2");
}

// An undo snapshot keeps the network's title and number behind its grid.
// The title was found by the last mark byte in the snapshot, and the
// number's raw bytes stand behind it: block number 30 is that byte, and the
// undo of the next title edit failed.
TEST_F(KeysOnPb2, AnUndoneTitleEditGivesBackANumberWhoseByteLooksLikeTheMark)
{
    GfxEditor& ed = *editor;
    ASSERT_TRUE(ed.ShowNetwork(1));
    window.titleAnswer = "Erster Titel";
    window.numberAnswer = 30;
    ASSERT_TRUE(ed.EditNetworkTitle());
    window.titleAnswer = "Zweiter Titel";
    window.numberAnswer = 31;
    ASSERT_TRUE(ed.EditNetworkTitle());
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(ed.NetworkTitle(1), "Erster Titel");
    const stl::TextLine& head = **ed.network().FindNetworkStart(1);
    EXPECT_EQ(head.libNumber[2], 30);
    EXPECT_EQ(stl::LineText(head, stl::FieldStart(head.lineType, 3), 5), "00030");
}

TEST_F(KeysOnPb2, CtrlWithTheArrowsOpensAndClosesColumnsAndRows)
{
    shell::theSettings.gfxCursor = 1;
    GfxEditor& ed = *editor;
    const GfxNetwork& n = ed.network();
    const std::string before = n.SaveGridText();
    // Right from U M 10.1: a column opens where the cursor came to, the
    // rung runs through it as a line; left from there closes it again.
    ed.KeyDown(GfxKey::Right, false, true);
    EXPECT_EQ(cursor(), (std::pair<int, int> { 0, 1 }));
    ASSERT_NE(n.GetCell(0, 1), nullptr);
    EXPECT_TRUE(n.GetCell(0, 1)->IsLine());
    EXPECT_EQ(n.GetCell(0, 2)->main.GetText(), "T 11");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(ed.CanUndo());
    ed.KeyDown(GfxKey::Left, false, true);
    EXPECT_EQ(n.SaveGridText(), before);

    // Down from the reset coil's row: an empty row comes in where the
    // cursor stood, the coil moves down with the cursor; up removes it.
    ed.KeyDown(GfxKey::Down, false, false);
    ed.KeyDown(GfxKey::Down, false, true);
    EXPECT_EQ(cursor(), (std::pair<int, int> { 2, 0 }));
    ASSERT_NE(n.GetCell(2, 2), nullptr);
    EXPECT_EQ(n.GetCell(2, 2)->main.GetText(), "M 10.1");
    EXPECT_EQ(n.GetRowCount(), 3);
    // Stored, the opened network reads as the same statements.
    auto statements = [this] {
        std::vector<std::string> texts;
        for (const stl::TextLine& line : *doc->GetLineList())
            if (line.network == 2 && !stl::IsNetworkLineType(line.lineType))
                texts.push_back(test::PlainText(stl::LineText(line, 0, 20)));
        return texts;
    };
    const std::vector<std::string> stored = statements();
    ed.KeyDown(GfxKey::Right, false, true);
    ASSERT_TRUE(ed.NextNetwork());
    EXPECT_EQ(statements(), stored);
    ASSERT_TRUE(ed.PreviousNetwork());
    ed.network().SetCursor(0, 2);
    ed.KeyDown(GfxKey::Up, false, true);
    EXPECT_EQ(n.SaveGridText(), before);
    // The first row never goes.
    ed.KeyDown(GfxKey::Up, false, true);
    EXPECT_EQ(n.SaveGridText(), before);

    // FBD opens no column.
    std::unique_ptr<editor::TxtDoc> fbdDoc = demo.open(4, 2);
    GfxEditor fbd(*fbdDoc, 1, GfxBoxLibrary(1), window);
    fbd.OnInitialUpdate();
    ASSERT_TRUE(fbd.ShowNetwork(2));
    const std::string grid = fbd.network().SaveGridText();
    fbd.KeyDown(GfxKey::Right, false, true);
    EXPECT_EQ(fbd.network().SaveGridText(), grid);
}

TEST_F(KeysOnPb2, ANetworkIsInsertedBehindTheShownOneAndTheBlockEndStaysLast)
{
    GfxEditor& ed = *editor;
    ASSERT_TRUE(ed.commands().onCommand(kInsertNetworkCommand));
    EXPECT_EQ(ed.networkCount(), 6u);
    EXPECT_EQ(ed.networkNo(), 3u);
    EXPECT_EQ(ed.network().GetRowCount(), 0) << "the new network is empty";
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(ed.ShowNetwork(4));
    EXPECT_EQ(ed.network().GetCell(0, 0)->main.GetText(), "M 10.2") << "the old network 3";
    ASSERT_TRUE(ed.ShowNetwork(6));
    ASSERT_TRUE(ed.InsertNetwork());
    EXPECT_EQ(ed.networkCount(), 7u);
    EXPECT_EQ(ed.networkNo(), 7u);
    EXPECT_EQ(test::PlainText(stl::LineText(doc->GetLineList()->back(), 0, 30)), ":BE");
    // Each new network has its header, numbered as the block counts.
    std::vector<std::string> headers;
    for (const stl::TextLine& line : *doc->GetLineList())
        if (stl::IsNetworkLineType(line.lineType))
            headers.push_back(test::PlainText(stl::LineText(line, 0, 16)));
    EXPECT_EQ(headers.size(), 7u);
    EXPECT_EQ(headers.back(), "Netzwerk 7 von 7");
}

// An S7 FC with a parameter and three networks with titles, in LAD and in
// FBD, in a program file and in a STEP 7 project: a network inserted behind
// the second and the first one deleted, the block compiled and listed
// again. Insert network put the S5 network end "***" on its line, which no
// S7 set knows, and did nothing; Delete network on the first network took
// the block's declarations with it.
TEST(GfxS7Networks, InsertedAndDeletedNetworksKeepTheirBoundariesTitlesAndTheDeclarations)
{
    for (const bool project : { false, true })
        for (const int mode : { 2, 1 }) {
            SCOPED_TRACE(std::string(project ? "project " : "program file ") + (mode == 2 ? "LAD" : "FBD"));
            stl::test::S7Engine engine;
            test::RecordingUi ui;
            stl::engine().setUi(&ui);
            ForgetGfxDefinitions();
            stl::test::S7Program program;
            program.project = project;
            const BlockKey key = stl::test::keyOf(244, 5);
            stl::LineList lines = stl::test::buildList(key,
                { { 'D', "IN", "x", "BOOL", "", "" }, { 'N', "Eins" }, { 'S', "", "U    E 1.0", "" },
                    { 'S', "", "=    A 2.0", "" }, { 'S', "", "BLD 255", "" }, { 'N', "Zwei" }, { 'S', "", "U    E 2.0", "" },
                    { 'S', "", "=    A 3.0", "" }, { 'S', "", "BLD 255", "" }, { 'N', "Drei" }, { 'S', "", "U    E 3.0", "" },
                    { 'S', "", "=    A 4.0", "" }, { 'S', "", "BE", "" } },
                &program);
            ASSERT_EQ(stl::LinesToBlock(lines, &program, key), 1);
            editor::TxtDoc doc;
            shell::EditorKey editorKey;
            editorKey.mode = 1;
            editorKey.block = key;
            doc.SetEditorKey(editorKey);
            BlockKey listed = key;
            doc.SetTextLines(stl::BlockToLines(listed, &program, false));
            test::FakeWindow window;
            GfxEditor ed(doc, mode, GfxBoxLibrary(mode), window);
            ed.OnInitialUpdate();
            ASSERT_EQ(ed.networkCount(), 3u);
            ASSERT_TRUE(ed.ShowNetwork(2));
            ASSERT_TRUE(ed.InsertNetwork());
            EXPECT_EQ(ed.networkNo(), 3u);
            ASSERT_TRUE(ed.ShowNetwork(1));
            ASSERT_TRUE(ed.DeleteNetwork());
            ASSERT_TRUE(ed.CommitNetwork());
            ASSERT_EQ(stl::LinesToBlock(*doc.GetLineList(), &program, listed), 1);

            BlockKey again = key;
            stl::LineListPtr relisted = stl::BlockToLines(again, &program, false);
            ASSERT_TRUE(relisted);
            std::vector<std::string> shown;
            for (const stl::TextLine& line : *relisted)
                if (line.lineType != stl::LtS7HeadFb)
                    shown.push_back(test::PlainText(stl::LineText(line, 0, stl::GetCommentCol(line.lineType) + 4)));
            EXPECT_EQ(shown,
                (std::vector<std::string> { "000.0 IN x BOOL", "Netzwerk 1 von 3 Zwei", ":U E 2.0", ":= A 3.0",
                    ":BLD 255", "Netzwerk 2 von 3", ":BLD 255", "Netzwerk 3 von 3 Drei", ":U E 3.0", ":= A 4.0", ":BE" }));
        }
}

// Delete network on the first network of an S5 FB, in LAD and in FBD (no
// diagram shows that network, whose parameters the FB declares there):
// the FB's name and parameters stay behind the first header, in front of
// what was the second network (they went with the network, and the FB lost
// its interface once it was saved).
TEST(GfxS5Networks, DeletingTheFirstNetworkOfAnFbKeepsItsNameAndParameters)
{
    for (const int mode : { 2, 1 }) {
        SCOPED_TRACE(mode == 2 ? "LAD" : "FBD");
        DemoProgram demo;
        editor::test::putCode(demo.program, editor::test::keyOf(8, 7), editor::test::fb7Code(true));
        std::unique_ptr<editor::TxtDoc> doc = demo.open(8, 7);
        test::FakeWindow window;
        GfxEditor ed(*doc, mode, GfxBoxLibrary(mode), window);
        ed.OnInitialUpdate();
        ASSERT_EQ(ed.networkCount(), 2u);
        ASSERT_EQ(ed.networkNo(), 1u);
        ASSERT_TRUE(ed.DeleteNetwork());
        std::vector<std::string> shown;
        for (const stl::TextLine& line : *doc->GetLineList())
            shown.push_back(test::PlainText(stl::LineText(line, 0, 60)));
        EXPECT_EQ(shown,
            (std::vector<std::string> { "Netzwerk 1 von 1", "NAME :ZEIT", "BEZ :TAKT E/A/D/B/T/Z: E BI/BY/W/D: BI",
                "BEZ :SPUL E/A/D/B/T/Z: A BI/BY/W/D: BI", ":U E 2.0", ":= A 3.0", ":BE" }));
    }
}

TEST_F(KeysOnPb2, TheSelectionCommandsBeginExtendAndEndAtTheCursor)
{
    GfxEditor& ed = *editor;
    auto enabled = [&ed](int id) { return ed.commands().stateOf(id)->enabled; };
    EXPECT_EQ((std::array<bool, 3> { enabled(kSelectBeginCommand), enabled(kSelectExtendCommand),
                  enabled(kSelectEndCommand) }),
        (std::array<bool, 3> { true, false, false }));
    ASSERT_TRUE(ed.commands().onCommand(kSelectBeginCommand));
    ed.network().SetCursor(2, 1);
    ASSERT_TRUE(ed.commands().onCommand(kSelectExtendCommand));
    int c1 = 0;
    int r1 = 0;
    int c2 = 0;
    int r2 = 0;
    ed.network().GetSelection(c1, r1, c2, r2);
    EXPECT_EQ((std::array<int, 4> { r1, c1, r2, c2 }), (std::array<int, 4> { 0, 0, 1, 2 }));
    EXPECT_TRUE(enabled(kCopyCommand));
    EXPECT_FALSE(enabled(kSelectBeginCommand)) << "until the selection is ended";
    ASSERT_TRUE(ed.commands().onCommand(kSelectEndCommand));
    EXPECT_FALSE(ed.network().IsSelectionShown());
    EXPECT_FALSE(enabled(kCopyCommand));
    EXPECT_TRUE(enabled(kSelectBeginCommand));
}

TEST_F(KeysOnPb2, TheCrossReferenceOperandIsTheCursorsOrItsNeighbours)
{
    struct Case
    {
        int row;
        int column;
        const char* operand;
    };
    // U M 10.1, U T 11, S M 10.2 in row 0, R M 10.1 below the set coil.
    const Case cases[] = { { 0, 0, "M 10.1" }, { 0, 1, "T 11" }, { 1, 1, "M 10.1" }, { 9, 9, "" } };
    for (const Case& c : cases) {
        editor->network().SetCursor(c.column, c.row);
        EXPECT_EQ(editor->OperandAtCursor(), c.operand) << c.row << "," << c.column;
    }
}

} // namespace
} // namespace tarlon::graphic
