// The graphic editor without its window: blocks of the demo opened in FBD and
// LAD, its networks shown one by one, the commands with their rules, and
// the pending commands meant for the editor.

#include "GfxEditorFixture.h"

#include "graphic/editor/GfxCommandIds.h"

#include "blockdoc/EditorSwitch.h"
#include "services/PendingCommand.h"
#include "settings/ProfileSettings.h"

#include <gtest/gtest.h>

namespace tarlon::graphic {
namespace {

using test::DemoProgram;
using test::FakeWindow;

struct OpenBlock
{
    OpenBlock(DemoProgram& demo, int mode, uint8_t type = 16, uint16_t number = 1)
        : doc(demo.open(type, number))
        , library(GfxBoxLibrary(mode))
    {
        if (library) {
            editor = std::make_unique<GfxEditor>(*doc, mode, *library, window);
            editor->OnInitialUpdate();
        }
    }
    std::unique_ptr<editor::TxtDoc> doc;
    const BoxLibrary* library;
    FakeWindow window;
    std::unique_ptr<GfxEditor> editor;
};

TEST(GfxEditor, DemoBlocksOpenInBothModesAtTheirFirstNetwork)
{
    DemoProgram demo;
    for (int mode : { 1, 2 }) {
        // PB 2, the station's steps: set and reset coils, timers, logic.
        OpenBlock open(demo, mode, 4, 2);
        ASSERT_TRUE(open.editor) << "mode " << mode;
        GfxEditor& ed = *open.editor;
        EXPECT_EQ(ed.network().IsKop(), mode == 2);
        EXPECT_EQ(ed.networkCount(), 5u);
        EXPECT_EQ(ed.networkNo(), 1u);
        EXPECT_EQ(ed.tool(), command::kToolEdit);
        EXPECT_TRUE(open.window.scrolledToTop);
        for (unsigned n = 2; n <= 5; ++n) {
            ASSERT_TRUE(ed.ShowNetwork(n)) << n;
            EXPECT_EQ(ed.networkNo(), n);
            // The timers of network 4 are boxes, which FBD does not lay
            // out: that network stays the statement list's.
            const bool shows = mode == 2 || n != 4;
            EXPECT_EQ(ed.network().GetStateFlags() == 0, shows) << "mode " << mode << " network " << n;
            if (shows) {
                EXPECT_GT(ed.network().GetRowCount(), 1) << "mode " << mode << " network " << n;
            }
        }
        EXPECT_FALSE(ed.ShowNetwork(6));
        EXPECT_FALSE(ed.ShowNetwork(0));
        EXPECT_EQ(ed.networkNo(), 5u);
        // The document's lines are not touched by the view's copy.
        EXPECT_FALSE(open.doc->IsModified());
        // Networks 1 and 4 show in LAD only: in FBD each asks for the
        // statement list.
        const std::vector<int> fallbacks { command::kShowStl, command::kShowStl };
        EXPECT_EQ(open.window.posted, mode == 1 ? fallbacks : std::vector<int> {});
    }
    EXPECT_TRUE(demo.ui.messages.empty());

    // OB 1 begins with a call the graphic cannot show: the block goes to
    // the statement list (15020) once the opening has returned.
    OpenBlock ob1(demo, 1);
    EXPECT_NE(ob1.editor->network().GetStateFlags(), 0);
    EXPECT_EQ(ob1.window.posted, std::vector<int> { command::kShowStl });

    // The posted switch reopens the block at the network in the window's
    // place, unless a network shown before it runs keeps the graphic.
    std::vector<int> reopened;
    editor::SetEditorReopener([&](editor::TxtDoc&, int network, const RectL& window) {
        reopened.push_back(network);
        EXPECT_EQ(window, ob1.window.place);
        return true;
    });
    OpenBlock pb2(demo, 1, 4, 2);
    ASSERT_EQ(pb2.window.posted, std::vector<int> { command::kShowStl });
    pb2.editor->ShowNetwork(2);
    pb2.editor->RunPostedCommand(command::kShowStl);
    ob1.editor->RunPostedCommand(command::kShowStl);
    EXPECT_EQ(reopened, std::vector<int> { 1 });
    EXPECT_EQ(pb2.window.closes, 0);
    EXPECT_EQ(ob1.window.closes, 1);

    // Paged to the timers of network 4, the FBD window hands the block to
    // the statement list at network 4.
    pb2.editor->ShowNetwork(4);
    EXPECT_EQ(pb2.window.posted, (std::vector<int> { command::kShowStl, command::kShowStl }));
    pb2.editor->RunPostedCommand(command::kShowStl);
    editor::SetEditorReopener({});
    EXPECT_EQ(reopened, (std::vector<int> { 1, 4 }));
    EXPECT_EQ(pb2.window.closes, 1);
}

TEST(GfxEditor, CommandsFollowTheirRules)
{
    DemoProgram demo;
    OpenBlock fbd(demo, 1, 4, 2);
    ASSERT_TRUE(fbd.editor);
    framework::CommandTable& table = fbd.editor->commands();

    // Networks: previous is off at the first, next at the last.
    EXPECT_FALSE(table.stateOf(command::kPreviousNetwork)->enabled);
    ASSERT_TRUE(table.onCommand(command::kNextNetwork));
    EXPECT_EQ(fbd.editor->networkNo(), 2u);
    EXPECT_TRUE(table.stateOf(command::kPreviousNetwork)->enabled);
    fbd.editor->ShowNetwork(5);
    EXPECT_FALSE(table.stateOf(command::kNextNetwork)->enabled);

    // Tools: the command's code becomes the tool with its check mark; the
    // branch and line tools are LAD's; the codes without a template never.
    struct Tool
    {
        int id;
        uint8_t code;
        bool enabledInFbd;
    };
    const Tool tools[] = { { 18069, 1, true }, { 18345, command::kToolNegate, true }, { 18061, 60, true },
        { 18042, command::kToolBranch, false }, { 18041, command::kToolLine, false }, { 18068, 30, false },
        { 18059, 102, false } };
    for (const Tool& t : tools) {
        EXPECT_EQ(table.stateOf(t.id)->enabled, t.enabledInFbd) << t.id;
        if (t.enabledInFbd) {
            table.onCommand(t.id);
            EXPECT_EQ(fbd.editor->tool(), t.code) << t.id;
            EXPECT_EQ(table.stateOf(t.id)->checked, true) << t.id;
        }
    }
    OpenBlock lad(demo, 2, 4, 2);
    EXPECT_TRUE(lad.editor->commands().stateOf(18042)->enabled);

    // Zoom: the mode's entry is checked, the dialog's percent taken.
    table.onCommand(command::kZoomHalf);
    EXPECT_EQ(table.stateOf(command::kZoomHalf)->checked, true);
    EXPECT_EQ(table.stateOf(command::kZoomFit)->checked, false);
    fbd.window.zoomAnswer = 120.0;
    table.onCommand(command::kZoomPercent);
    EXPECT_FLOAT_EQ(fbd.editor->layout().zoomPercent, 120.0f);
    EXPECT_EQ(fbd.editor->layout().zoomMode, kZoomModePercent);
    EXPECT_EQ(shell::theSettings.grxZoom, 120.0f);

    // While the status runs no tool and no zoom can be chosen.
    fbd.editor->network().SetStatusActive(true);
    EXPECT_FALSE(table.stateOf(18069)->enabled);
    EXPECT_FALSE(table.stateOf(command::kZoomFull)->enabled);
    fbd.editor->network().SetStatusActive(false);
}

TEST(GfxEditor, ZoomPercentOutsideItsRangeIsAskedOrRefused)
{
    struct Row
    {
        double typed;
        int reply; // to question 5168
        float kept;
        uint32_t message;
    };
    const Row rows[] = {
        { 150.0, 2, 150.0f, 0 },
        { 200.0, 2, 200.0f, kMsgZoomAsk },
        { 200.0, 1, 100.0f, kMsgZoomAsk },
        { 4.9, 2, 100.0f, kMsgZoomRefused },
    };
    for (const Row& row : rows) {
        DemoProgram demo;
        demo.ui.reply = row.reply;
        shell::theSettings.grxZoom = 100.0f;
        OpenBlock open(demo, 2, 4, 2);
        open.window.zoomAnswer = row.typed;
        open.editor->commands().onCommand(command::kZoomPercent);
        EXPECT_FLOAT_EQ(open.editor->layout().zoomPercent, row.kept) << row.typed;
        EXPECT_EQ(demo.ui.messages, row.message ? std::vector<uint32_t> { row.message } : std::vector<uint32_t> {})
            << row.typed;
    }
}

TEST(GfxEditor, PendingCommandsReachTheEditorOfTheirKey)
{
    DemoProgram demo;
    OpenBlock pb2(demo, 2, 4, 2);
    OpenBlock pb1(demo, 2, 4, 1);
    ASSERT_TRUE(pb2.editor && pb1.editor);

    // 9004 shows the network in the editor of the key, in its window place.
    shell::PendingCommand record;
    record.editor = &pb2.doc->GetEditorKey();
    record.network = 3;
    record.window = { 10, 20, 510, 420 };
    ASSERT_EQ(shell::PostPendingCommand(shell::pending_command::kShowNetwork, record), 1);
    EXPECT_EQ(pb2.editor->networkNo(), 3u);
    EXPECT_EQ(pb2.window.place, record.window);
    EXPECT_EQ(pb1.editor->networkNo(), 1u);

    // 9006 checks every network, also the only one of PB 1 (a block of one
    // network used to be answered "displayable" without a look at it).
    uint16_t answer = 0;
    shell::PendingCommand check;
    check.editor = &pb1.doc->GetEditorKey();
    check.result = &answer;
    ASSERT_EQ(shell::PostPendingCommand(9006, check), 1);
    EXPECT_EQ(answer, 0xFFFF);
    // In OB 1 the first network already cannot be shown: its flags are the
    // answer, the check is quiet and the shown network stays.
    OpenBlock ob1(demo, 2);
    ob1.window.posted.clear();
    check.editor = &ob1.doc->GetEditorKey();
    ASSERT_EQ(shell::PostPendingCommand(9006, check), 1);
    EXPECT_NE(answer, 0xFFFF);
    EXPECT_NE(answer, 0);
    EXPECT_TRUE(ob1.window.posted.empty());
    EXPECT_EQ(ob1.editor->networkNo(), 1u);

    // 9009: the editor's commit answers 1.
    uint16_t committed = 0;
    shell::PendingCommand commit;
    commit.editor = &pb2.doc->GetEditorKey();
    commit.result = &committed;
    ASSERT_EQ(shell::PostPendingCommand(shell::pending_command::kCommit, commit), 1);
    EXPECT_EQ(committed, 1);
    EXPECT_EQ(pb2.editor->networkNo(), 3u);

    // 9001 closes the window.
    shell::PendingCommand close;
    close.editor = &pb1.doc->GetEditorKey();
    ASSERT_EQ(shell::PostPendingCommand(9001, close), 1);
    EXPECT_EQ(pb1.window.closes, 1);
    EXPECT_EQ(pb2.window.closes, 0);
}

} // namespace
} // namespace tarlon::graphic
