// What the editor does for other windows and with the block as a whole:
// the pending commands meant for it (show a network, put the caret, commit
// before a save), the numbered lines of a documentation block, the
// conversion of a symbol table's operand identifiers, and the rules by
// which it enables its own commands and some of the main window's.

#include "EditorFixture.h"

#include "blocks/AppContext.h"
#include "editor/core/EditorCommandIds.h"
#include "editor/core/EditorCommands.h"
#include "editor/core/EditorRules.h"
#include "services/PendingCommand.h"
#include "stl/FrontDoor.h"
#include "stl/SymbolTableLines.h"
#include "symbols/SymbolTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <optional>
#include <vector>

using namespace tarlon;
using namespace tarlon::editor;
using namespace tarlon::editor::test;
namespace pc = tarlon::shell::pending_command;

namespace {

struct Ob1Editor
{
    S5Program p;
    std::unique_ptr<TxtDoc> doc;
    std::unique_ptr<StlEditor> ed;
    std::vector<RectL> placed;

    Ob1Editor()
    {
        putCode(p.program, keyOf(16, 1), ob1Code());
        doc = p.open(keyOf(16, 1));
        ed = std::make_unique<StlEditor>(*doc);
        ed->setClientSize(20, 100);
        ed->OnInitialUpdate();
        ed->setWindowPlacement([this](const RectL& r) { placed.push_back(r); });
    }

    int post(int id, int network, int column, const shell::EditorKey* key, RectL window = {}, uint16_t* result = nullptr)
    {
        shell::PendingCommand record;
        record.editor = key;
        record.network = network;
        record.argument = column;
        record.window = window;
        record.result = result;
        return shell::PostPendingCommand(id, record);
    }
};

} // namespace

TEST(PendingCommands, OneSlotThatNoCommandBlocks)
{
    shell::PendingCommand record;
    record.network = 4;
    // A record for no editor waits in the slot; a second one is refused.
    ASSERT_EQ(shell::PostPendingCommand(pc::kShowNetwork, record), 1);
    EXPECT_EQ(shell::PostPendingCommand(pc::kPlaceCaret, record), 0);
    shell::PendingCommand queued;
    ASSERT_EQ(shell::GetPendingCommand(queued), 1);
    EXPECT_EQ(queued.command, pc::kShowNetwork);
    EXPECT_EQ(queued.network, 4);
    EXPECT_EQ(shell::TakePendingCommand(), 1);
    EXPECT_EQ(shell::TakePendingCommand(), 0);

    // A record for an editor that is not open is sent and gone: the next
    // command (the commit before a save) is not lost behind it.
    shell::EditorKey nobody;
    nobody.mode = 0;
    nobody.block = keyOf(16, 99);
    record.editor = &nobody;
    EXPECT_EQ(shell::PostPendingCommand(pc::kShowNetwork, record), 1);
    EXPECT_EQ(shell::GetPendingCommand(queued), 0);
    EXPECT_EQ(shell::PostPendingCommand(pc::kCommit, record), 1);
}

// 9004 shows the first line of a network, 9005 a line and column, each only
// in the editor of the record's key, and the window goes to the record's
// place when it names one.
TEST(PendingCommands, TheEditorOfTheKeyShowsTheNetworkOrLine)
{
    Ob1Editor e;
    const shell::EditorKey& key = e.doc->GetEditorKey();
    const int column = e.ed->caretColumn();
    ASSERT_EQ(e.post(pc::kShowNetwork, 2, 0, &key, RectL { 10, 20, 310, 220 }), 1);
    EXPECT_EQ(e.doc->GetLineAt(e.ed->caretLine())->network, 2);
    EXPECT_EQ(e.doc->GetLineAt(e.ed->caretLine() - 1)->network, 1);
    EXPECT_EQ(e.ed->caretColumn(), column);
    ASSERT_EQ(e.placed.size(), 1u);
    EXPECT_EQ(e.placed[0], (RectL { 10, 20, 310, 220 }));

    ASSERT_EQ(e.post(pc::kPlaceCaret, 1, 3, &key), 1);
    EXPECT_EQ(e.ed->caretLine(), 1);
    EXPECT_EQ(e.ed->caretColumn(), 3);
    EXPECT_EQ(e.placed.size(), 1u); // an empty rectangle keeps the window

    // The key of another block: nothing moves.
    shell::EditorKey other = key;
    other.block = keyOf(16, 2);
    e.post(pc::kShowNetwork, 2, 0, &other);
    EXPECT_EQ(e.ed->caretLine(), 1);
}

// The document's commit before a save reaches its editor: a line whose
// check fails answers "stay" (the save does not go on), a good one is
// written back.
TEST(PendingCommands, CommitBeforeASaveAnswersStayOnAWrongLine)
{
    Ob1Editor e;
    e.ed->GotoLine(1);
    e.ed->setInsertMode(false);
    type(*e.ed, "LL");
    uint16_t answer = 0;
    ASSERT_EQ(e.post(pc::kCommit, 0, 0, &e.doc->GetEditorKey(), {}, &answer), 1);
    EXPECT_EQ(answer, pc::kStay);
    EXPECT_FALSE(e.doc->CommitEditLine());
    EXPECT_LT(e.ed->errorColumn(), 0);

    e.ed->keyDown(GridKey::Escape);
    clearStatement(*e.ed);
    type(*e.ed, "O E 7.0");
    EXPECT_TRUE(e.doc->CommitEditLine());
    EXPECT_EQ(squeezedStatements(*e.doc)[0], "O E 7.0");
}

// 15070 on a documentation block: a numbered line becomes a section line
// and back, and undo takes each change back in one step. Undo once set the
// numbers of all numbered lines to code offsets (0); they keep their own
// numbers now. Not offered for code.
TEST(NumberedLines, ToggledOnADocumentationBlockWithUndo)
{
    Ob1Editor code;
    EXPECT_FALSE(code.ed->CanToggleNumberedLine());

    S5Program p;
    auto doc = std::make_unique<TxtDoc>();
    BlockKey block = keyOf(65, 3); // the comment block of FB 3
    shell::EditorKey key;
    shell::MakeEditorKey(&p.program, block, key, false);
    doc->SetEditorKey(key);
    doc->SetTextLines(stl::NewBlockToLines(block, &p.program));
    ASSERT_GE(doc->GetLineCount(), 2);
    StlEditor ed(*doc);
    ed.setClientSize(20, 100);
    ed.OnInitialUpdate();
    ASSERT_TRUE(ed.CanToggleNumberedLine());
    int numbered = -1;
    for (int i = 0; i < doc->GetLineCount(); ++i)
        if (doc->GetLineAt(i)->lineType == stl::LtNumbered && numbered < 0)
            numbered = i;
    ASSERT_GT(numbered, 0);
    const std::vector<stl::TextLine> before(doc->GetLineList()->begin(), doc->GetLineList()->end());

    // The numbered line behind the first section starts a second section,
    // and becomes a numbered line again.
    ed.GotoLine(numbered);
    ASSERT_TRUE(ed.CmdToggleNumberedLine());
    EXPECT_EQ(doc->GetLineAt(numbered)->lineType, stl::LtSection);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(ed.CmdToggleNumberedLine());
    EXPECT_EQ(doc->GetLineAt(numbered)->lineType, stl::LtNumbered);

    ed.CmdUndo();
    EXPECT_EQ(doc->GetLineAt(numbered)->lineType, stl::LtSection);
    ed.CmdUndo();
    ASSERT_EQ(doc->GetLineCount(), int(before.size()));
    for (int i = 0; i < doc->GetLineCount(); ++i)
        EXPECT_EQ(std::memcmp(doc->GetLineAt(i), &before[size_t(i)], sizeof(stl::TextLine)), 0) << i;
}

namespace {

struct Direction : EditorDialogs
{
    std::optional<bool> answer; // nullopt cancels
    bool preset = false;
    bool askMnemonicDirection(bool& toSecond) override
    {
        preset = toSecond;
        if (!answer)
            return false;
        toSecond = *answer;
        return true;
    }
    bool askFind(stl::SearchState&) override { return false; }
    bool askReplace(stl::SearchState&) override { return false; }
    ReplaceAnswer askReplaceHere(const std::string&, int, int, int) override { return ReplaceAnswer::Cancel; }
    bool askLine(int&, int) override { return false; }
    bool askNetwork(int&, const std::vector<std::string>&) override { return false; }
    bool askAddress(std::string&) override { return false; }
    bool askAddressMode(int&) override { return false; }
    int askSymbolEntry(SymbolEntryFields&, int) override { return 0; }
    bool askFbParameters(FbParamChoice&) override { return false; }
    // The order dialog of the cross-reference list: sets the order and
    // answers OK; none cancels.
    std::function<void()> order;
    int ordersAsked = 0;
    bool askSortOrder() override
    {
        ++ordersAsked;
        if (!order)
            return false;
        order();
        return true;
    }
};

// The operand of a symbol line, its blanks left out.
std::string operandOf(const stl::TextLine& line)
{
    std::string s(line.text + stl::kSymbolOperandCol, symbols::kOperandWidth);
    std::erase(s, ' ');
    return s;
}

std::vector<std::string> operands(const TxtDoc& doc)
{
    std::vector<std::string> out;
    for (int i = 0; i < doc.GetLineCount(); ++i)
        if (doc.GetLineAt(i)->lineType == stl::LtSymbol)
            out.push_back(operandOf(*doc.GetLineAt(i)));
    return out;
}

// A program's symbol table of the rows (operand, symbol) in its editor,
// with the commands over the scripted dialogs.
struct SymbolTableEditor
{
    explicit SymbolTableEditor(std::initializer_list<std::pair<const char*, const char*>> rows)
    {
        symbols::SymbolTable& table = p.program.GetSymbolTable();
        for (const auto& [operand, symbol] : rows)
            table.list.push_back(std::make_unique<symbols::SymbolEntry>(symbols::MakeSymbolEntry(operand, symbol, "")));
        BlockKey block;
        MarkSymbolTableKey(block);
        shell::EditorKey key;
        shell::MakeEditorKey(&p.program, block, key, false);
        doc.SetEditorKey(key);
        doc.SetTextLines(stl::SymbolsToLines(table.list));
        editor = std::make_unique<StlEditor>(doc);
        editor->setClientSize(20, 100);
        editor->OnInitialUpdate();
        commands = std::make_unique<EditorCommands>(*editor, dialogs);
    }
    S5Program p;
    TxtDoc doc;
    Direction dialogs;
    std::unique_ptr<StlEditor> editor;
    std::unique_ptr<EditorCommands> commands;
};

} // namespace

// 40029: each operand takes the identifier of the other language as a whole
// ("EB" is never an "E" followed by a "B"; a block stays a block), the way
// back gives the table it started from, and the conversion is one undo
// step. Cancelled, nothing changes.
TEST(MnemonicConversion, OperandIdentifiersBothWays)
{
    SymbolTableEditor t({ { "E1.0", "START" }, { "EB2", "EINGANG" }, { "AB3", "AUSGANG" }, { "MB4", "MERKER" },
        { "QB5", "PERIPHERIE" }, { "FB6", "BAUSTEIN" }, { "Z7", "ZAEHLER" } });
    TxtDoc& doc = t.doc;
    ASSERT_TRUE(doc.IsSymbolTable());
    StlEditor& ed = *t.editor;
    Direction& dialogs = t.dialogs;
    EditorCommands& cmd = *t.commands;
    const std::vector<std::string> german { "E1.0", "EB2", "AB3", "MB4", "QB5", "FB6", "Z7" };
    ASSERT_EQ(operands(doc), german);

    EXPECT_FALSE(cmd.CmdConvertMnemonics());
    EXPECT_EQ(operands(doc), german);

    dialogs.answer = true;
    ASSERT_TRUE(cmd.CmdConvertMnemonics());
    const std::vector<std::string> english { "I1.0", "IB2", "QB3", "FY4", "OY5", "FB6", "C7" };
    EXPECT_EQ(operands(doc), english);
    EXPECT_TRUE(doc.IsModified());

    dialogs.answer = false;
    ASSERT_TRUE(cmd.CmdConvertMnemonics());
    EXPECT_EQ(operands(doc), german);
    ed.CmdUndo();
    EXPECT_EQ(operands(doc), english);
    ed.CmdUndo();
    EXPECT_EQ(operands(doc), german);

    Ob1Editor code;
    EXPECT_FALSE(CanConvertMnemonics(*code.ed, EditorRuleState {}));
}

// The progress texts a command shows, and whether each was ended.
struct ProgressRecord : AppContext
{
    void ShowProgress(int32_t id, int, int) override { shown.push_back(id); }
    void EndProgress() override { ++ended; }
    std::vector<int32_t> shown;
    int ended = 0;
};

// 15194 asks the cross-reference list's order first and sorts the operands
// in the order set there, with its progress text meanwhile; cancelled, the
// table stays as it was. 15195 sorts by symbol without asking.
TEST(SymbolTableSort, ByOperandInTheOrderAskedFirst)
{
    ProgressRecord progress;
    ScopedAppContext context(&progress);
    SymbolTableEditor t({ { "A1.0", "LAMPE" }, { "E1.0", "START" }, { "M1.0", "BIT" }, { "E0.1", "HALT" } });
    const TxtDoc& doc = t.doc;
    Direction& dialogs = t.dialogs;
    EditorCommands& cmd = *t.commands;
    const std::vector<std::string> unsorted { "A1.0", "E1.0", "M1.0", "E0.1" };

    EXPECT_FALSE(cmd.CmdSortSymbols(false));
    EXPECT_EQ(dialogs.ordersAsked, 1);
    EXPECT_EQ(operands(doc), unsorted);
    EXPECT_TRUE(progress.shown.empty());

    // The order as the dialog leaves it: the first two areas swapped.
    std::array<uint16_t, 10>& groups = stl::engine().settings.sortGroups;
    const std::array<uint16_t, 10> defaults = groups;
    std::array<uint16_t, 10> swapped = defaults;
    std::swap(swapped[0], swapped[1]);
    struct Case
    {
        const char* name;
        std::array<uint16_t, 10> order;
    };
    const Case cases[] = { { "the default order", defaults }, { "the first two areas swapped", swapped } };
    std::vector<std::vector<std::string>> results;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.order = [&groups, &c] { groups = c.order; };
        ASSERT_TRUE(cmd.CmdSortSymbols(false));
        results.push_back(operands(doc));
        EXPECT_EQ(std::count(results.back().begin(), results.back().end(), "E0.1"), 1);
    }
    groups = defaults;
    // Each sort shows its progress; recording its undo step says so too.
    auto sortsShown = [&] { return std::count(progress.shown.begin(), progress.shown.end(), 15194); };
    EXPECT_EQ(sortsShown(), 2);
    EXPECT_EQ(std::count(progress.shown.begin(), progress.shown.end(), 5065), 2);
    EXPECT_EQ(progress.ended, int(progress.shown.size()));
    EXPECT_EQ(results[0], (std::vector<std::string> { "E0.1", "E1.0", "A1.0", "M1.0" }));
    EXPECT_NE(results[0], results[1]) << "the sort follows the order set in the dialog";

    dialogs.ordersAsked = 0;
    ASSERT_TRUE(cmd.CmdSortSymbols(true));
    EXPECT_EQ(dialogs.ordersAsked, 0);
    EXPECT_EQ(sortsShown(), 2);
    EXPECT_EQ(operands(doc), (std::vector<std::string> { "M1.0", "E0.1", "A1.0", "E1.0" }));
}

// The rules of the commands that take the block elsewhere, and of the main
// window's commands while the editor is active.
TEST(EditorRules, CommandsByTheirState)
{
    Ob1Editor e;
    struct Row
    {
        const char* what;
        std::function<bool(const EditorRuleState&)> rule;
        std::function<void(EditorRuleState&)> change;
        bool enabled;
    };
    auto save = [&](const EditorRuleState& s) { return CanSaveBlock(*e.ed, s); };
    auto saveTo = [&](const EditorRuleState& s) { return CanSaveBlockTo(*e.ed, s); };
    auto transfer = [&](const EditorRuleState& s) { return CanTransferToPlc(*e.ed, s); };
    auto documentation = [&](const EditorRuleState& s) { return CanOpenDocumentation(*e.ed, s); };
    auto frame = [&](int id) {
        return [&e, id](const EditorRuleState& s) { return EditorFrameCommandState(id, *e.ed, s)->enabled; };
    };
    auto none = [](EditorRuleState&) { };
    auto busy = [](EditorRuleState& s) { s.busy = true; };
    auto running = [](EditorRuleState& s) { s.statusRunning = true; };
    auto s7 = [](EditorRuleState& s) { s.s7 = true; };
    auto lock = [](int c) { return [c](EditorRuleState& s) { s.locked = [c](int k) { return k == c; }; }; };
    auto online = [](EditorRuleState& s) { s.onlineProgramOpen = true; };
    auto onlineEditor = [](EditorRuleState& s) {
        s.onlineProgramOpen = true;
        s.onlineEditorOpen = true;
    };
    const Row rows[] = {
        { "save", save, none, true },
        { "save without its slot", save, [](EditorRuleState& s) { s.saveSlot = false; }, false },
        { "save while busy", save, busy, false },
        { "save while a status runs", save, running, false },
        { "save with files locked", save, lock(1), false },
        { "save to a target without the slot", saveTo, [](EditorRuleState& s) { s.saveSlot = false; }, true },
        { "save to a target locked", saveTo, lock(1), false },
        { "save with the cross-reference window open", saveTo, [](EditorRuleState& s) { s.crossReferenceOpen = true; },
            false },
        { "transfer", transfer, none, true },
        { "transfer while busy", transfer, busy, false },
        { "documentation", documentation, none, true },
        { "documentation in S7", documentation, s7, false },
        { "memory reset", frame(15004), none, true },
        { "memory reset while busy", frame(15004), busy, false },
        { "compress with the PLC locked", frame(15008), lock(2), false },
        { "RAM to ROM in S5", frame(40030), none, false },
        { "RAM to ROM in S7", frame(40030), s7, true },
        { "mode switch while busy", frame(40009), busy, true },
        { "reference without an online program", frame(15096), none, false },
        { "reference with an online program", frame(15096), online, true },
        { "reference with an online editor", frame(15096), onlineEditor, false },
        { "use reference with the settings locked", frame(40011), [&](EditorRuleState& s) {
             online(s);
             lock(4)(s);
         },
            false },
        { "new symbol table", frame(15193), none, true },
        { "new symbol table in S7", frame(15193), s7, false },
    };
    for (const Row& row : rows) {
        EditorRuleState state;
        row.change(state);
        EXPECT_EQ(row.rule(state), row.enabled) << row.what;
    }

    EditorRuleState state;
    state.s7 = true;
    state.useReference = true;
    EXPECT_EQ(EditorFrameCommandState(40009, *e.ed, state)->checked, std::optional<bool>(true));
    EXPECT_EQ(EditorFrameCommandState(40011, *e.ed, state)->checked, std::optional<bool>(true));
    EXPECT_FALSE(EditorFrameCommandState(15004, *e.ed, state)->checked.has_value());
    EXPECT_FALSE(EditorFrameCommandState(57603, *e.ed, state).has_value());

    // A changed block goes to the PLC only once saved; a block status
    // keeps it and the documentation back.
    e.doc->SetModifiedFlag(true);
    EXPECT_FALSE(CanTransferToPlc(*e.ed, EditorRuleState {}));
    e.doc->SetModifiedFlag(false);
    e.ed->setStatusRunning(true);
    EXPECT_FALSE(CanSaveBlockTo(*e.ed, EditorRuleState {}));
    EXPECT_FALSE(CanOpenDocumentation(*e.ed, EditorRuleState {}));
    // A new symbol table is refused in a read-only editor.
    e.ed->setStatusRunning(false);
    e.ed->setReadOnly(true);
    EXPECT_FALSE(EditorFrameCommandState(15193, *e.ed, EditorRuleState {})->enabled);
}
