// The graphic editor without its window: blocks of the demo opened in FBD and
// LAD, its networks shown one by one, the commands with their rules, and
// the pending commands meant for the editor.

#include "GfxEditorFixture.h"
#include "graphic/model/GraphicTestLines.h"

#include "graphic/editor/GfxCommandIds.h"
#include "graphic/model/CellTexts.h"
#include "graphic/model/Keywords.h"

#include "blockdoc/EditorSwitch.h"
#include "blockdoc/TxtDoc.h"
#include "blockdoc/UndoList.h"
#include "platform/ResourcePack.h"
#include "services/AppCore.h"
#include "services/PendingCommand.h"
#include "settings/ProfileSettings.h"
#include "stl/Engine.h"
#include "support/TestEnvironment.h"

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
            editor = std::make_unique<GfxEditor>(*doc, mode, library, window);
            editor->OnInitialUpdate();
        }
    }
    std::unique_ptr<editor::TxtDoc> doc;
    std::shared_ptr<const BoxLibrary> library;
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
            // Every network shows in both modes, the timers of network 4
            // as boxes.
            EXPECT_EQ(ed.network().GetStateFlags(), 0) << "mode " << mode << " network " << n;
            EXPECT_GT(ed.network().GetRowCount(), 1) << "mode " << mode << " network " << n;
        }
        EXPECT_FALSE(ed.ShowNetwork(6));
        EXPECT_FALSE(ed.ShowNetwork(0));
        EXPECT_EQ(ed.networkNo(), 5u);
        // The document's lines are not touched by the view's copy.
        EXPECT_FALSE(open.doc->IsModified());
        EXPECT_TRUE(open.window.posted.empty()) << "mode " << mode;
    }
    EXPECT_TRUE(demo.ui.messages.empty());

    // The parameters of an S5 function block fill its first network, which
    // no graphic shows: the block goes to the statement list (15020) once
    // the opening has returned.
    OpenBlock fb10(demo, 1, 8, 10);
    EXPECT_NE(fb10.editor->network().GetStateFlags(), 0);
    EXPECT_EQ(fb10.window.posted, std::vector<int> { command::kShowStl });

    // The posted switch reopens the block at the network in the window's
    // place, unless a network shown before it runs keeps the graphic.
    std::vector<int> reopened;
    editor::SetEditorReopener([&](editor::TxtDoc&, int network, const RectL& window) {
        reopened.push_back(network);
        EXPECT_EQ(window, fb10.window.place);
        return true;
    });
    // OB 1 in LAD with FB 10 gone from the program: its jumps show, the
    // call of FB 10 in network 3 does not (its parameters cannot be named).
    BlockKey fb10Key {};
    fb10Key.type = 8;
    fb10Key.number = 10;
    demo.program.removeBlock(fb10Key);
    OpenBlock ob1(demo, 2);
    EXPECT_TRUE(ob1.window.posted.empty());
    ob1.editor->ShowNetwork(3);
    ASSERT_EQ(ob1.window.posted, std::vector<int> { command::kShowStl });
    ob1.editor->ShowNetwork(2);
    ob1.editor->RunPostedCommand(command::kShowStl);
    fb10.editor->RunPostedCommand(command::kShowStl);
    EXPECT_EQ(reopened, std::vector<int> { 1 });
    EXPECT_EQ(ob1.window.closes, 0);
    EXPECT_EQ(fb10.window.closes, 1);

    // Paged to the call of network 3 again, the window hands the block to
    // the statement list at network 3.
    ob1.editor->ShowNetwork(3);
    EXPECT_EQ(ob1.window.posted, (std::vector<int> { command::kShowStl, command::kShowStl }));
    ob1.editor->RunPostedCommand(command::kShowStl);
    editor::SetEditorReopener({});
    EXPECT_EQ(reopened, (std::vector<int> { 1, 3 }));
    EXPECT_EQ(ob1.window.closes, 1);
}

// The pixel in the middle of a cell of the shown network.
void clickCell(GfxEditor& ed, int row, int column)
{
    const GfxNetwork& n = ed.network();
    ed.ClickAt(n.ColumnToX(column) + n.GetLayout()->cellWidth / 2, n.RowToY(row) + n.GetLayout()->cellHeight / 2);
}

// PB 2 of the demo in LAD at network 2 (U M 10.1, U T 11, S M 10.2,
// R M 10.1), the undo lists empty before and after.
class Pb2InLad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(open.editor);
        ASSERT_TRUE(open.editor->ShowNetwork(2));
    }
    void TearDown() override { editor::UndoList::instance().Clear(); }

    DemoProgram demo;
    OpenBlock open { demo, 2, 4, 2 };
};

TEST_F(Pb2InLad, ContactPlacedTypedUndoneRedoneAndStored)
{
    GfxEditor& ed = *open.editor;
    const std::string before = ed.network().SaveGridText();

    // The contact tool behind the second contact: a contact without operand.
    ASSERT_TRUE(ed.commands().onCommand(18069));
    clickCell(ed, 0, 1);
    ASSERT_TRUE(ed.network().GetCell(0, 2) && ed.network().GetCell(0, 2)->IsBox());
    EXPECT_EQ(ed.network().GetCell(0, 2)->elementCode, 1);
    EXPECT_TRUE(open.doc->IsModified());

    // The edit tool on it: an operand that is none is refused (5508) and
    // the dialog comes again; then a normally closed E 1.0.
    ASSERT_TRUE(ed.commands().onCommand(18048));
    open.window.elementAnswers = { { "X 99.9", 0 }, { "E 1.0", 1 } };
    clickCell(ed, 0, 2);
    EXPECT_EQ(open.window.dialogs, (std::vector<int> { 135, 135 }));
    EXPECT_EQ(demo.ui.messages, std::vector<uint32_t> { kMsgOperandRefused });
    EXPECT_EQ(ed.network().GetCell(0, 2)->elementCode, 3);
    EXPECT_EQ(ed.network().GetCell(0, 2)->main.GetText(), "E 1.0");
    const std::string edited = ed.network().SaveGridText();

    // Undo takes back the operand, then the contact; redo brings both.
    ASSERT_TRUE(ed.commands().stateOf(kUndoCommand)->enabled);
    ASSERT_TRUE(ed.commands().onCommand(kUndoCommand));
    ASSERT_TRUE(ed.commands().onCommand(kUndoCommand));
    EXPECT_EQ(ed.network().SaveGridText(), before);
    EXPECT_FALSE(ed.commands().stateOf(kUndoCommand)->enabled);
    ASSERT_TRUE(ed.commands().onCommand(kRedoCommand));
    ASSERT_TRUE(ed.commands().onCommand(kRedoCommand));
    EXPECT_EQ(ed.network().SaveGridText(), edited);
    EXPECT_FALSE(ed.commands().stateOf(kRedoCommand)->enabled);

    // Committed, the block's lines hold the new statement in network 2;
    // the comments of the others stay, also after undo and redo.
    ASSERT_TRUE(ed.CommitNetwork());
    std::vector<std::string> network2;
    for (const stl::TextLine& line : *open.doc->GetLineList())
        if (line.network == 2)
            network2.push_back(test::PlainText(stl::LineText(line, 0, 80)));
    EXPECT_EQ(network2,
        (std::vector<std::string> { "Netzwerk 2 von 5 Schritt 2: Bohren", ":U M 10.1", ":U T 11 F\xF6" "rdern fertig",
            ":UN E 1.0", ":S M 10.2", ":R M 10.1", ":***" }));
    EXPECT_EQ(ed.network().GetModifiedFlags(), 0);
    EXPECT_TRUE(open.doc->IsModified());
}

// The pixel in the middle of a cell of the shown network, for the corners
// of a selection.
std::pair<int, int> cellPixel(const GfxEditor& ed, int row, int column)
{
    const GfxNetwork& n = ed.network();
    return { n.ColumnToX(column) + n.GetLayout()->cellWidth / 2, n.RowToY(row) + n.GetLayout()->cellHeight / 2 };
}

// An FBD network takes the function block diagram's own operations: the AND
// tool on an input of an AND box adds an input below it, the delete tool
// takes it away again; the ladder's line and branch tools cannot be chosen;
// the negation tool negates an input.
TEST(GfxEditor, AnFbdNetworkTakesItsOwnToolsAndTheNegation)
{
    // The status bar's texts while a tool works.
    struct ProgressApp : shell::TarlonAppCore
    {
        std::vector<uint32_t> shown;
        int ends = 0;
        void ShowProgress(uint32_t stringId, int, int) override { shown.push_back(stringId); }
        void EndProgress() override { ++ends; }
    } app;
    DemoProgram demo;
    OpenBlock fbd { demo, 1, 4, 2 };
    ASSERT_TRUE(fbd.editor);
    GfxEditor& ed = *fbd.editor;
    ASSERT_TRUE(ed.ShowNetwork(2));
    const auto statements = [&ed] {
        std::vector<std::string> out;
        for (const stl::TextLine& line : ed.network().GenerateLines().value_or(stl::LineList()))
            out.emplace_back(stl::LineText(line, 0, stl::kLineWidth));
        return out;
    };
    const std::vector<std::string> before = statements();
    const int rows = ed.network().GetRowCount();
    ed.commands().onCommand(18069);
    clickCell(ed, 0, 0);
    EXPECT_EQ(ed.network().GetRowCount(), rows + 1);
    ASSERT_TRUE(ed.network().GetCell(1, 0) && ed.network().GetCell(1, 0)->IsOperand());
    EXPECT_TRUE(app.shown.empty());
    ed.commands().onCommand(18043);
    EXPECT_TRUE(app.shown.empty()); // choosing the tool says nothing yet
    clickCell(ed, 1, 0);
    EXPECT_EQ(ed.network().GetRowCount(), rows);
    EXPECT_EQ(statements(), before);
    EXPECT_EQ(app.shown, std::vector<uint32_t> { kMsgDeleting });
    EXPECT_EQ(app.ends, 1);
    for (const int tool : { 18041, 18042 }) {
        framework::CommandState state;
        ed.commands().onUpdateCommand(tool, state);
        EXPECT_FALSE(state.enabled) << tool;
    }
    ASSERT_TRUE(ed.network().GetCell(0, 0)->IsOperand());
    ed.commands().onCommand(18044);
    clickCell(ed, 0, 0);
    EXPECT_TRUE(ed.network().GetCell(0, 0)->IsNegated());
    EXPECT_TRUE(fbd.doc->IsModified());
    editor::UndoList::instance().Clear();
}

TEST_F(Pb2InLad, CellsCopiedIntoAnotherNetworkAndACutThroughABoxRefused)
{
    GfxEditor& ed = *open.editor;
    framework::CommandTable& table = ed.commands();
    EXPECT_FALSE(table.stateOf(kCopyCommand)->enabled);

    // The rung of network 2 (two contacts, a set and a reset coil) copied.
    const auto [x1, y1] = cellPixel(ed, 0, 0);
    const auto [x2, y2] = cellPixel(ed, 1, 2);
    ed.SelectBetween(x1, y1, x2, y2);
    ASSERT_TRUE(table.stateOf(kCopyCommand)->enabled);
    ASSERT_TRUE(table.onCommand(kCopyCommand));
    EXPECT_FALSE(open.window.clipboard.empty());

    // Pasted below the rung of network 3 and committed: network 3 holds
    // both rungs; one undo takes the paste back.
    ASSERT_TRUE(ed.NextNetwork());
    ASSERT_EQ(ed.networkNo(), 3u);
    const std::string before = ed.network().SaveGridText();
    ASSERT_TRUE(table.onCommand(18048));
    clickCell(ed, 3, 0);
    ASSERT_TRUE(table.onCommand(kPasteCommand));
    ASSERT_TRUE(table.onCommand(kUndoCommand));
    EXPECT_EQ(ed.network().SaveGridText(), before);
    ASSERT_TRUE(table.onCommand(kRedoCommand));
    ASSERT_TRUE(ed.CommitNetwork());
    std::vector<std::string> network3;
    for (const stl::TextLine& line : *open.doc->GetLineList())
        if (line.network == 3)
            network3.push_back(test::PlainText(stl::LineText(line, 0, 40)));
    EXPECT_EQ(network3,
        (std::vector<std::string> { "Netzwerk 3 von 5 Schritt 3:", ":U M 10.2", ":U T 12", ":S M 10.3",
            ":R M 10.2", ":", ":U M 10.1", ":U T 11", ":S M 10.2", ":R M 10.1", ":***" }));

    // A text that is no layer text pastes nothing and marks nothing.
    open.window.clipboard = "U E 1.0";
    const size_t entries = editor::UndoList::instance().undoCount();
    EXPECT_FALSE(ed.Paste());
    EXPECT_EQ(editor::UndoList::instance().undoCount(), entries);
    EXPECT_EQ(ed.network().GetModifiedFlags(), 0);

    // The timers of network 4: a cut through the first one's rows is
    // refused with 5650 and changes nothing.
    ASSERT_TRUE(ed.ShowNetwork(4));
    const std::string timers = ed.network().SaveGridText();
    const auto [tx1, ty1] = cellPixel(ed, 0, 0);
    const auto [tx2, ty2] = cellPixel(ed, 0, 2);
    ed.SelectBetween(tx1, ty1, tx2, ty2);
    EXPECT_FALSE(ed.Cut());
    EXPECT_EQ(demo.ui.messages, std::vector<uint32_t> { kMsgCutsThroughBox });
    EXPECT_EQ(ed.network().SaveGridText(), timers);
}

TEST_F(Pb2InLad, AGridThatCannotBeStoredAsksWhetherToStay)
{
    GfxEditor& ed = *open.editor;
    const std::string before = ed.network().SaveGridText();
    const stl::LineList lines = *open.doc->GetLineList();
    // A contact without its operand is no statement.
    ASSERT_TRUE(ed.commands().onCommand(18069));
    clickCell(ed, 0, 1);
    // Yes: the user stays with the grid as it is.
    demo.ui.reply = 2;
    EXPECT_FALSE(ed.CommitNetwork());
    EXPECT_FALSE(ed.NextNetwork());
    EXPECT_EQ(ed.networkNo(), 2u);
    EXPECT_NE(ed.network().SaveGridText(), before);
    // No: the changes go, the block's lines stay as they were.
    demo.ui.reply = 3;
    EXPECT_TRUE(ed.CommitNetwork());
    EXPECT_EQ(demo.ui.messages, (std::vector<uint32_t> { kMsgCannotStore, kMsgCannotStore, kMsgCannotStore }));
    EXPECT_EQ(ed.network().SaveGridText(), before);
    ASSERT_EQ(open.doc->GetLineList()->size(), lines.size());
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), open.doc->GetLineList()->begin(),
        [](const stl::TextLine& a, const stl::TextLine& b) {
            return stl::LineText(a, 0, stl::kLineWidth) == stl::LineText(b, 0, stl::kLineWidth);
        }));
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

TEST(GfxEditor, TheFontCommandsStoreTheChosenFontAndTheCellsFollow)
{
    struct Row
    {
        int command;
        std::optional<int32_t> answer; // none: Cancel
        int32_t cellHeight;            // stored afterwards
        int32_t titleHeight;
    };
    const Row rows[] = {
        { command::kCellFont, -20, -20, -13 },
        { command::kCellFont2, -16, -16, -13 },
        { command::kTitleFont, -18, -11, -18 },
        { command::kCellFont, std::nullopt, -11, -13 },
        { command::kTitleFont, std::nullopt, -11, -13 },
    };
    const shell::LogFont cellKept = shell::theSettings.grxFont;
    const shell::LogFont titleKept = shell::theSettings.grxNwFont;
    for (const Row& row : rows) {
        shell::theSettings.grxFont.height = -11;
        shell::theSettings.grxNwFont.height = -13;
        DemoProgram demo;
        OpenBlock open(demo, 2, 4, 2);
        open.editor->commands().onCommand(command::kZoomFull);
        open.window.fontAnswer = row.answer;
        const int refreshes = open.window.refreshes;
        open.editor->commands().onCommand(row.command);
        const bool title = row.command == command::kTitleFont;
        EXPECT_EQ(open.window.fontsShown, std::vector<int32_t> { title ? -13 : -11 }) << row.command;
        EXPECT_EQ(shell::theSettings.grxFont.height, row.cellHeight) << row.command;
        EXPECT_EQ(shell::theSettings.grxNwFont.height, row.titleHeight) << row.command;
        EXPECT_EQ(open.window.fontChanges, row.answer ? 1 : 0) << row.command;
        EXPECT_EQ(open.window.refreshes > refreshes, bool(row.answer)) << row.command;
        EXPECT_EQ(open.editor->cellFontHeight(), -row.cellHeight) << row.command;
    }
    shell::theSettings.grxFont = cellKept;
    shell::theSettings.grxNwFont = titleKept;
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
    // In OB 1 the call of FB 10 in network 3 cannot be shown once FB 10 is
    // gone from the program: its flags are the answer, the check is quiet
    // and the shown network stays.
    BlockKey fb10 {};
    fb10.type = 8;
    fb10.number = 10;
    demo.program.removeBlock(fb10);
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

// The keywords were kept by the address of the pack they came from: a pack
// loaded anew at the same address (another language, a program started
// again in the same process) kept the keywords of the one before.
TEST(GfxEditor, KeywordsFollowThePackLoadedNow)
{
    platform::ResourcePack same;
    const platform::ScopedResourcePack current(&same);
    std::vector<std::string> german;
    bool differs = false;
    for (const char* library : { "tarlonger.dll", "tarloneng.dll", "tarlonger.dll" }) {
        SCOPED_TRACE(library);
        ASSERT_EQ(same.load(library), platform::ResourcePack::Status::Loaded) << same.error();
        ASSERT_TRUE(GfxBoxLibrary(2));
        GfxKeywords fresh;
        fresh.load();
        for (size_t i = 0; i < kKeywordCount; ++i) {
            const uint32_t id = GfxKeywords::ids()[i];
            EXPECT_EQ(gfxKeywords().text(id), fresh.text(id)) << id;
            if (german.size() < kKeywordCount)
                german.push_back(fresh.text(id));
            else if (german[i] != fresh.text(id))
                differs = true;
        }
    }
    EXPECT_TRUE(differs) << "the packs should differ in some keyword for the test to show anything";
}

// The definitions belong to the instruction set of the mode, not to the
// menus (they came from the menus' pack: every network with another set
// went to the statement list): with English menus and the German set the
// keywords, the cells' operand names and the boxes' statements are German.
// A set whose box definitions are damaged says so when it is loaded (5513
// FBD, 5514 LAD) and opens no editor; an editor keeps the library it has.
TEST(GfxEditor, TheDefinitionsComeFromTheInstructionSetOfTheMode)
{
    stl::EngineContext context;
    const stl::ScopedEngineContext engineScope(context);
    test::RecordingUi ui;
    context.setUi(&ui);
    platform::ResourcePack menus;
    ASSERT_EQ(menus.load("tarloneng.dll"), platform::ResourcePack::Status::Loaded);
    const platform::ScopedResourcePack current(&menus);
    platform::ResourcePack german;
    ASSERT_EQ(german.load("tarlonger.dll"), platform::ResourcePack::Status::Loaded);
    ASSERT_EQ(stl::LoadInstructionSet(german), 0);
    LoadGfxDefinitions();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(gfxKeywords().text(KwAnd), "U ");
    EXPECT_EQ(CellTextItem(TextAreaNames, 2), "M");
    const std::shared_ptr<const BoxLibrary> lad = GfxBoxLibrary(2);
    ASSERT_TRUE(lad);
    const BoxTemplate* contact = lad->TemplateOf(1);
    ASSERT_TRUE(contact && contact->patternCount() == 1);
    EXPECT_EQ(contact->patterns[0].statement().substr(0, 2), "U ");

    tarlon::test::TempDir dir;
    std::filesystem::create_directories(dir / "broken.pack" / "text");
    tarlon::test::writeFile(dir / "broken.pack" / "text" / "FDEF.TXT", "0\n-\n#" + std::string(32, 'X') + "\n");
    platform::ResourcePack broken;
    ASSERT_EQ(broken.loadFolder(dir / "broken.pack"), platform::ResourcePack::Status::Loaded);
    stl::LoadInstructionSet(broken);
    ui.messages.clear();
    LoadGfxDefinitions();
    EXPECT_EQ(ui.messages, (std::vector<uint32_t> { 5517, MsgFbdDefinitions, MsgLadDefinitions }));
    EXPECT_FALSE(GfxBoxLibrary(1));
    EXPECT_FALSE(GfxBoxLibrary(2));
    EXPECT_EQ(lad->TemplateOf(1), contact);
    context.instructionSetPack = nullptr;
    ForgetGfxDefinitions();
}

} // namespace
} // namespace tarlon::graphic
