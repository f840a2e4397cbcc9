// The editor's dialog commands without a window: find, replace with its
// question, find again, go to a line, a network and an address, the
// address mode of all editors, statements and comments that keep the
// comment rows, and the status-bar panes.

#include "EditorFixture.h"

#include "blocks/BlockNames.h"
#include "editor/core/EditorCommandIds.h"
#include "editor/core/EditorCommands.h"
#include "platform/ResourceStrings.h"
#include "platform/TextFormat.h"
#include "stl/Engine.h"
#include "stl/LineTypes.h"
#include "stl/SymbolTableLines.h"
#include "symbols/SymbolTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <tuple>

using namespace tarlon;
using namespace tarlon::editor;
using namespace tarlon::editor::test;

namespace {

// The dialogs as a script: each ask takes the next answer.
struct ScriptedDialogs : EditorDialogs
{
    std::optional<stl::SearchState> findAnswer;
    std::deque<ReplaceAnswer> replaceAnswers;
    std::vector<std::string> questions;
    std::deque<std::optional<int>> values; // line, network or address mode; nullopt cancels
    std::deque<std::optional<std::string>> addresses;
    std::vector<std::string> addressesShown;
    int presetValue = -1;

    bool askFind(stl::SearchState& state) override
    {
        if (!findAnswer)
            return false;
        state = *findAnswer;
        return true;
    }
    bool askReplace(stl::SearchState& state) override { return askFind(state); }
    ReplaceAnswer askReplaceHere(const std::string& question, int, int, int) override
    {
        questions.push_back(question);
        if (replaceAnswers.empty())
            return ReplaceAnswer::Cancel;
        const ReplaceAnswer a = replaceAnswers.front();
        replaceAnswers.pop_front();
        return a;
    }
    bool takeValue(int& value)
    {
        presetValue = value;
        if (values.empty() || !values.front()) {
            if (!values.empty())
                values.pop_front();
            return false;
        }
        value = *values.front();
        values.pop_front();
        return true;
    }
    bool askLine(int& line, int) override { return takeValue(line); }
    bool askNetwork(int& network, const std::vector<std::string>& entries) override
    {
        networks = entries;
        return takeValue(network);
    }
    std::vector<std::string> networks;
    bool askAddressMode(int& mode) override { return takeValue(mode); }
    std::deque<std::pair<int, SymbolEntryFields>> symbolAnswers;
    std::vector<SymbolEntryFields> symbolsShown;
    int askSymbolEntry(SymbolEntryFields& fields, int) override
    {
        symbolsShown.push_back(fields);
        if (symbolAnswers.empty())
            return 0;
        const auto [answer, typed] = symbolAnswers.front();
        symbolAnswers.pop_front();
        fields.symbol = typed.symbol;
        fields.comment = typed.comment;
        return answer;
    }
    std::optional<std::string> fbBlockName; // nullopt cancels
    std::vector<std::string> fbNamesShown;
    bool askFbParameters(FbParamChoice& choice) override
    {
        for (int r = 0; r < choice.count() && r < FbParamChoice::kRowsPerPage; ++r)
            fbNamesShown.push_back(choice.name(r));
        if (!fbBlockName)
            return false;
        choice.setNewName(0, "NEU1");
        choice.blockName = *fbBlockName;
        return true;
    }
    bool askAddress(std::string& text) override
    {
        addressesShown.push_back(text);
        if (addresses.empty() || !addresses.front())
            return false;
        text = *addresses.front();
        addresses.pop_front();
        return true;
    }
};

// The messages the commands report.
struct MessageLog : stl::EngineUi
{
    std::vector<uint32_t> ids;
    void reportError(uint32_t id, const std::string&) override { ids.push_back(id); }
};

struct Commands
{
    S5Program p;
    std::unique_ptr<TxtDoc> doc;
    std::unique_ptr<StlEditor> ed;
    ScriptedDialogs dialogs;
    MessageLog log;
    std::unique_ptr<EditorCommands> cmd;

    Commands()
    {
        putCode(p.program, keyOf(16, 1), ob1Code());
        doc = p.open(keyOf(16, 1));
        ed = std::make_unique<StlEditor>(*doc);
        ed->setClientSize(20, 100);
        ed->OnInitialUpdate();
        cmd = std::make_unique<EditorCommands>(*ed, dialogs);
        stl::engine().setUi(&log);
        stl::searchState() = stl::SearchState {};
    }
    ~Commands()
    {
        stl::engine().setUi(nullptr);
        stl::searchState() = stl::SearchState {};
    }

    int lineOf(const std::string& statement) const
    {
        for (int i = 0; i < doc->GetLineCount(); ++i)
            if (squeezed(statementOf(*doc->GetLineAt(i))) == statement)
                return i;
        return -1;
    }
    std::string commentOf(int line) const
    {
        const stl::TextLine& l = *doc->GetLineAt(line);
        const int col = stl::GetCommentCol(l.lineType);
        std::string s(l.text + col, size_t(stl::GetLineEndCol(l.lineType) - col));
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }
    void setComment(int line, const std::string& text)
    {
        stl::TextLine& l = *doc->GetLineAt(line);
        stl::PutText(l, stl::GetCommentCol(l.lineType), text);
    }
};

// A plain search (the operand search is the state's first choice).
stl::SearchState search(const std::string& text)
{
    stl::SearchState s;
    s.searchText = text;
    s.option2 = 0;
    return s;
}

} // namespace

// The find dialog's text is found from the caret on; once nothing follows,
// message 5574 says so (and nothing in silent mode). The operand search
// finds an operand typed without its blank; find again with no search text
// does nothing at all.
TEST(EditorCommands, FindGoesFromTheCaretAndTellsWhenNothingFollows)
{
    Commands c;
    c.dialogs.findAnswer = search("2.0");
    c.cmd->CmdFind();
    EXPECT_EQ(c.ed->caretLine(), c.lineOf("= A 2.0"));
    c.cmd->CmdFindAgain();
    EXPECT_EQ(c.ed->caretLine(), c.lineOf("U E 2.0"));
    EXPECT_TRUE(c.log.ids.empty());
    c.cmd->CmdFindAgain();
    EXPECT_EQ(c.log.ids, std::vector<uint32_t> { uint32_t(msg::kNotFound) });
    EXPECT_EQ(c.ed->caretLine(), c.lineOf("U E 2.0"));

    stl::searchState().silent = true;
    c.cmd->CmdFindAgain();
    EXPECT_EQ(c.log.ids.size(), 1u);

    // From the first line, then on forward from there.
    stl::SearchState operand = search("a3.0");
    operand.option2 = 1;
    operand.startMode = 2;
    c.dialogs.findAnswer = operand;
    c.cmd->CmdFind();
    EXPECT_EQ(c.ed->caretLine(), c.lineOf("= A 3.0"));
    EXPECT_EQ(stl::searchState().startMode, 0);

    stl::searchState() = stl::SearchState {};
    const int before = c.ed->caretLine();
    c.cmd->CmdFindAgain();
    EXPECT_EQ(c.ed->caretLine(), before);
    EXPECT_EQ(c.log.ids.size(), 1u);
}

// Replace with the question: No never replaces; with replace-all the
// search goes on behind the place skipped, Yes replaces there, and the
// question names the replace text. Replace-all without the question
// changes every place in one go, and each changed line is one undo step.
TEST(EditorCommands, ReplaceAsksAtEachPlaceAndNoNeverReplaces)
{
    Commands c;
    stl::SearchState s = search("A ");
    s.replaceText = "M ";
    s.startMode = 2;
    s.option5 = 1; // confirm each
    s.option4 = 1; // all
    c.dialogs.findAnswer = s;
    c.dialogs.replaceAnswers = { ReplaceAnswer::No, ReplaceAnswer::Yes };
    c.cmd->CmdReplace();
    ASSERT_EQ(c.dialogs.questions.size(), 2u);
    EXPECT_NE(c.dialogs.questions[0].find("M "), std::string::npos);
    EXPECT_NE(c.lineOf("= A 2.0"), -1);
    EXPECT_NE(c.lineOf("= M 3.0"), -1);
    EXPECT_TRUE(c.log.ids.empty());

    // All No: found, nothing replaced.
    c.dialogs.findAnswer->searchText = "E ";
    c.dialogs.findAnswer->replaceText = "A ";
    c.dialogs.replaceAnswers = { ReplaceAnswer::No, ReplaceAnswer::No };
    c.cmd->CmdReplace();
    EXPECT_NE(c.lineOf("U E 1.0"), -1);
    EXPECT_EQ(c.log.ids, std::vector<uint32_t> { uint32_t(msg::kNothingReplaced) });

    // Without the question, everything; undone one line after the other.
    c.dialogs.findAnswer->option5 = 0;
    c.cmd->CmdReplace();
    EXPECT_EQ(squeezedStatements(*c.doc), (std::vector<std::string> { "U A 1.0", "= A 2.0", "***", "U A 2.0", "= M 3.0", "BE" }));
    c.ed->CmdUndo();
    c.ed->CmdUndo();
    c.ed->CmdUndo();
    EXPECT_EQ(squeezedStatements(*c.doc), (std::vector<std::string> { "U E 1.0", "= A 2.0", "***", "U E 2.0", "= A 3.0", "BE" }));
    EXPECT_TRUE(c.doc->IsModified());

    // A text nowhere in the block.
    c.dialogs.findAnswer->searchText = "ZZZ";
    c.cmd->CmdReplace();
    EXPECT_EQ(c.log.ids.back(), uint32_t(msg::kNotFound));
}

// A replace that makes a line the check refuses leaves that line as it was
// and ends the replace there.
TEST(EditorCommands, ReplaceThatBreaksALineRestoresIt)
{
    Commands c;
    stl::SearchState s = search("U ");
    s.replaceText = "Q ";
    s.startMode = 2;
    s.option5 = 0;
    s.option4 = 1;
    c.dialogs.findAnswer = s;
    c.cmd->CmdReplace();
    EXPECT_NE(c.lineOf("U E 1.0"), -1);
    EXPECT_NE(c.lineOf("U E 2.0"), -1);
    EXPECT_TRUE(c.ed->fieldValid());
}

TEST(EditorCommands, GotoAddressReadsHexadecimalAndDecimal)
{
    struct Row
    {
        const char* text;
        int mode;
        std::optional<unsigned> value;
    };
    const Row rows[] = {
        { "10h", 1, 16 },
        { "10H", 1, 16 },
        { "10", 1, 16 },
        { "1a", 1, 26 },
        { "10d", 1, 10 },
        { "10D", 3, 10 },
        { " 2 0 h", 1, 32 },
        { "20h", 2, 16 }, // byte addresses: halved
        { "21d", 4, 10 },
        { "FFFFh", 2, 0x7FFF },
        { "", 1, std::nullopt },
        { "h", 1, std::nullopt },
        { "1g", 1, std::nullopt },
        { "1Ad", 1, std::nullopt },
    };
    for (const Row& row : rows)
        EXPECT_EQ(ParseGotoAddress(row.text, row.mode), row.value) << row.text << " mode " << row.mode;
}

// The line dialog starts at the caret line counted from 1 and clamps what
// is typed; the network dialog goes to a network's first statement; the
// address dialog is preset with the caret line's address, asked again
// after a text that does not read, and Cancel leaves the caret alone.
TEST(EditorCommands, GotoLineNetworkAndAddress)
{
    Commands c;
    c.dialogs.values = { 4, 999 };
    c.cmd->CmdGotoLine();
    EXPECT_EQ(c.dialogs.presetValue, 2);
    EXPECT_EQ(c.ed->caretLine(), 3);
    c.cmd->CmdGotoLine();
    EXPECT_EQ(c.ed->caretLine(), c.doc->GetLineCount() - 1);

    ASSERT_TRUE(c.cmd->CanGotoNetwork());
    c.dialogs.values = { 1, 2 };
    c.cmd->CmdGotoNetwork();
    EXPECT_EQ(c.doc->GetLineAt(c.ed->caretLine())->network, 1);
    EXPECT_LE(c.ed->caretLine(), c.lineOf("U E 1.0"));
    c.cmd->CmdGotoNetwork();
    EXPECT_EQ(c.dialogs.presetValue, 1);
    EXPECT_EQ(c.doc->GetLineAt(c.ed->caretLine())->network, 2);
    EXPECT_LE(c.ed->caretLine(), c.lineOf("U E 2.0"));
    EXPECT_GT(c.ed->caretLine(), c.lineOf("= A 2.0"));
    EXPECT_EQ(c.ed->caretColumn(), stl::GetCaretStartCol(stl::LtObStatement) + c.ed->prefixWidth());
    // The dialog lists the block's networks by number and title.
    ASSERT_EQ(c.dialogs.networks.size(), 2u);
    EXPECT_EQ(c.dialogs.networks[1].rfind(platform::formatWithInt(platform::LoadResString(15209), 2), 0), 0u)
        << c.dialogs.networks[1];

    ASSERT_TRUE(c.cmd->CanGotoAddress());
    const int start = c.ed->caretLine();
    c.dialogs.addresses = { "xyz", "4h" };
    c.cmd->CmdGotoAddress();
    ASSERT_EQ(c.dialogs.addressesShown.size(), 2u);
    EXPECT_EQ(c.dialogs.addressesShown[0].back(), 'h');
    EXPECT_EQ(c.doc->GetLineAt(c.ed->caretLine())->address, 4u);
    EXPECT_NE(c.ed->caretLine(), start);
    c.dialogs.addresses = { std::nullopt };
    const int here = c.ed->caretLine();
    c.cmd->CmdGotoAddress();
    EXPECT_EQ(c.ed->caretLine(), here);
}

// The address mode reaches every open editor: each line shows its address
// column, and the caret keeps its text column.
TEST(EditorCommands, AddressModeReachesAllEditors)
{
    Commands c;
    StlEditor second(*c.doc);
    second.setClientSize(20, 100);
    second.OnInitialUpdate();
    const int textColumn = c.ed->textColumn();
    EXPECT_EQ(c.ed->prefixWidth(), 0);
    c.dialogs.values = { 1 };
    ASSERT_TRUE(c.cmd->CmdAddressMode());
    EXPECT_EQ(c.ed->addressMode(), 1);
    EXPECT_EQ(second.addressMode(), 1);
    EXPECT_EQ(c.ed->prefixWidth(), 6);
    EXPECT_EQ(c.ed->textColumn(), textColumn);
    EXPECT_EQ(c.ed->rowAt(c.ed->caretLine()).text.substr(0, 4), "0000");
    c.dialogs.values = { std::nullopt };
    EXPECT_FALSE(c.cmd->CmdAddressMode());
    EXPECT_EQ(second.addressMode(), 1);
}

// Inserting a statement keeps every comment on its row, deleting one too;
// an inserted comment moves the comments below it down, a removed one
// moves them up. Each is one undo step.
TEST(EditorCommands, CommentsKeepTheirRows)
{
    Commands c;
    const int first = c.lineOf("U E 1.0");
    c.setComment(first, "one");
    c.setComment(first + 1, "two");
    c.ed->GotoLine(first);
    ASSERT_TRUE(c.cmd->CanShiftComments());

    c.cmd->CmdInsertKeepComments();
    EXPECT_EQ(c.ed->caretLine(), first);
    EXPECT_EQ(c.commentOf(first), "one");
    EXPECT_EQ(c.commentOf(first + 1), "two");
    EXPECT_EQ(c.lineOf("U E 1.0"), first + 1);
    c.ed->CmdUndo();
    EXPECT_EQ(c.lineOf("U E 1.0"), first);
    EXPECT_EQ(c.commentOf(first), "one");

    c.ed->GotoLine(first);
    c.cmd->CmdDeleteKeepComments();
    EXPECT_EQ(c.lineOf("U E 1.0"), -1);
    EXPECT_EQ(c.commentOf(first), "one");
    EXPECT_EQ(c.lineOf("= A 2.0"), first);
    c.ed->CmdUndo();
    EXPECT_EQ(c.lineOf("U E 1.0"), first);
    EXPECT_EQ(c.commentOf(first + 1), "two");

    c.ed->GotoLine(first);
    c.cmd->CmdInsertComment();
    EXPECT_EQ(c.commentOf(first), "");
    EXPECT_EQ(c.commentOf(first + 1), "one");
    EXPECT_EQ(c.commentOf(first + 2), "two");
    c.cmd->CmdRemoveComment();
    EXPECT_EQ(c.commentOf(first), "one");
    EXPECT_EQ(c.commentOf(first + 1), "two");
    c.ed->CmdUndo();
    EXPECT_EQ(c.commentOf(first), "");
}

TEST(EditorCommands, PaneTexts)
{
    Commands c;
    c.ed->GotoLine(c.lineOf("U E 2.0"));
    c.ed->setCaretColumn(4);
    EXPECT_EQ(c.cmd->PaneText(command::kPaneColumn, "Spalte %02u"), "Spalte 05");
    EXPECT_EQ(c.cmd->PaneText(command::kPaneLine, "Zeile %04u"), "Zeile " + platform::formatWithInt("%04u", c.ed->caretLine() + 1));
    c.ed->setInsertMode(false);
    EXPECT_EQ(c.cmd->PaneText(command::kPaneInsert, "EINF|ÜBR"), "ÜBR");
    c.ed->setInsertMode(true);
    EXPECT_EQ(c.cmd->PaneText(command::kPaneInsert, "EINF|ÜBR"), "EINF");
    EXPECT_EQ(c.cmd->PaneText(command::kPaneNetwork, {}), " 2/ 2");
    EXPECT_EQ(c.cmd->PaneText(command::kPaneBlockName, {}), FormatBlockName(keyOf(16, 1)));
    // The header's five words and the six words of code.
    EXPECT_EQ(c.cmd->BlockLengthWords(), 11);
    EXPECT_EQ(c.cmd->PaneText(command::kPaneBlockLength, {}), "  11W");
}

namespace {

SymbolEntryFields typed(const std::string& symbol, const std::string& comment)
{
    SymbolEntryFields f;
    f.symbol = symbol;
    f.comment = comment;
    return f;
}

} // namespace

// The symbol of the caret line's operand: a new entry, then the same entry
// offered and renamed; a symbol another operand holds is refused with
// message 5643; the delete button removes the entry.
TEST(EditorCommands, SymbolOfTheOperandIsAddedRenamedAndDeleted)
{
    Commands c;
    symbols::SymbolTable& table = c.p.program.GetSymbolTable();
    c.ed->GotoLine(c.lineOf("U E 1.0"));
    ASSERT_TRUE(c.cmd->CanEditSymbol());
    c.dialogs.symbolAnswers = { { 1, typed("START", "Taster") } };
    c.cmd->CmdEditSymbol();
    ASSERT_EQ(c.dialogs.symbolsShown.size(), 1u);
    EXPECT_EQ(c.dialogs.symbolsShown[0].operand, "E1.0");
    EXPECT_EQ(c.dialogs.symbolsShown[0].symbol, "");
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(symbols::SymbolOf(table.at(0)), "START");
    EXPECT_EQ(symbols::CommentOf(table.at(0)), "Taster");
    EXPECT_TRUE(c.p.program.symbolsChanged);

    c.dialogs.symbolAnswers = { { 1, typed("HALT", "Taster 2") } };
    c.cmd->CmdEditSymbol();
    EXPECT_EQ(c.dialogs.symbolsShown[1].symbol, "START");
    EXPECT_EQ(c.dialogs.symbolsShown[1].comment, "Taster");
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(symbols::SymbolOf(table.at(0)), "HALT");
    EXPECT_NE(table.findSymbol("HALT"), nullptr);
    EXPECT_EQ(table.findSymbol("START"), nullptr);

    c.ed->GotoLine(c.lineOf("U E 2.0"));
    c.dialogs.symbolAnswers = { { 1, typed("HALT", "") } };
    c.cmd->CmdEditSymbol();
    EXPECT_EQ(c.log.ids, std::vector<uint32_t> { uint32_t(msg::kSymbolTaken) });
    EXPECT_EQ(table.size(), 1u);
    // An empty symbol takes the operand's text.
    c.dialogs.symbolAnswers = { { 1, typed("", "") } };
    c.cmd->CmdEditSymbol();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(symbols::SymbolOf(table.at(1)), "E2.0");

    c.ed->GotoLine(c.lineOf("U E 1.0"));
    c.dialogs.symbolAnswers = { { SymbolEntryFields::kDeleteResult, typed("", "") } };
    c.cmd->CmdEditSymbol();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.findOperand("E1.0"), nullptr);
    // Cancel changes nothing.
    c.dialogs.symbolAnswers = {};
    c.cmd->CmdEditSymbol();
    EXPECT_EQ(table.size(), 1u);
}

// 15090 shows the operand, symbol and comment of the symbol the caret line
// shows, each on a line of its own; a line shown with its absolute operand
// or with an unknown symbol shows nothing.
TEST(EditorCommands, SymbolOfTheLineShown)
{
    Commands c;
    c.p.program.GetSymbolTable().append(symbols::MakeSymbolEntry("E1.0", "START", "Taster am Pult"), stl::CurrentSymbolRules());
    ASSERT_TRUE(c.cmd->CanShowLineSymbol());
    const int line = c.lineOf("U E 1.0");
    c.ed->GotoLine(line);
    EXPECT_EQ(c.cmd->LineSymbolText(), std::nullopt) << "the absolute operand is no symbol";

    stl::ScopedSwitch<bool> symbolic(stl::engine().settings.symbolicDisplay, true);
    c.doc->ApplyDisplaySettings(true);
    c.ed->GotoLine(line);
    const std::optional<std::string> text = c.cmd->LineSymbolText();
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
        "E1.0       \n" + std::string("START") + std::string(19, ' ') + "\nTaster am Pult" + std::string(66, ' ') + "\n");
    // A line without a symbol.
    c.ed->GotoLine(c.lineOf("U E 2.0"));
    EXPECT_EQ(c.cmd->LineSymbolText(), std::nullopt);
}

namespace {

// The editors the adjusted calls open in: their blocks and lines.
struct RecordingEditors : stl::CallUpdateEditors
{
    std::vector<BlockKey>* opened;
    std::vector<stl::LineListPtr>* lists;
    stl::LineList* open(const BlockKey& key, stl::LineListPtr lines) override
    {
        opened->push_back(key);
        lists->push_back(std::move(lines));
        return lists->back().get();
    }
    int updated(const BlockKey&) override { return 1; }
};

// An FB image behind its header: the jump over name and parameters, the
// name, the parameters (kind, type, name), then the code.
std::vector<uint8_t> fbBody(const char* name, const std::vector<std::tuple<uint8_t, uint8_t, const char*>>& params)
{
    std::vector<uint8_t> body { 0x2D, uint8_t(3 * params.size() + 5) };
    for (int i = 0; i < 8; ++i)
        body.push_back(uint8_t(name[i]));
    for (const auto& [kind, type, text] : params) {
        body.push_back(kind);
        body.push_back(type);
        for (int i = 0; i < 4; ++i)
            body.push_back(uint8_t(text[i]));
    }
    body.insert(body.end(), { 0x65, 0x00 });
    return body;
}

} // namespace

// The FB's parameters are offered with the FB preset as the block whose
// calls are adjusted; OK opens every block that calls it with the calls
// rebuilt. A block of another type is refused with message 5635; without
// the windows' editors the command is not offered.
TEST(EditorCommands, FbParametersAdjustTheCallsOfTheFb)
{
    S5Program p;
    putCode(p.program, keyOf(8, 5), fbBody("TESTFB  ", { { 2, 0x80, "EIN1" }, { 4, 0x08, "WERT" }, { 8, 0x40, "AUS1" } }));
    putCode(p.program, keyOf(16, 1), { 0x3D, 0x05, 0x2D, 0x05, 0xC0, 0x01, 0x01, 0x40, 0x00, 0x00, 0x4A, 0x04, 0x65, 0x00 });
    p.program.RebuildKeyLists();
    std::unique_ptr<TxtDoc> doc = p.open(keyOf(8, 5));
    StlEditor ed(*doc);
    ed.setClientSize(20, 100);
    ed.OnInitialUpdate();
    ScriptedDialogs dialogs;
    MessageLog log;
    stl::engine().setUi(&log);
    EditorCommands cmd(ed, dialogs);
    EXPECT_FALSE(cmd.CanChangeFbParameters());

    std::vector<BlockKey> opened;
    std::vector<stl::LineListPtr> lists;
    setFbCallEditors([&](CS5Doc&) {
        auto editors = std::make_unique<RecordingEditors>();
        editors->opened = &opened;
        editors->lists = &lists;
        return editors;
    });
    ASSERT_TRUE(cmd.CanChangeFbParameters());
    dialogs.fbBlockName = "FB 5";
    cmd.CmdFbParameters();
    EXPECT_EQ(dialogs.fbNamesShown, (std::vector<std::string> { "EIN1", "WERT", "AUS1" }));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].type, 16);
    EXPECT_EQ(opened[0].number, 1);

    dialogs.fbBlockName = "FX 5";
    cmd.CmdFbParameters();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_NE(std::find(log.ids.begin(), log.ids.end(), uint32_t(msg::kNotThisBlockType)), log.ids.end());

    dialogs.fbBlockName.reset();
    cmd.CmdFbParameters();
    EXPECT_EQ(opened.size(), 1u);
    setFbCallEditors({});
    stl::engine().setUi(nullptr);
}
