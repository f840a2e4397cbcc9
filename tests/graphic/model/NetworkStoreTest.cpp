#include "graphic/model/BoxLibrary.h"
#include "graphic/model/Network.h"

#include "GraphicTestLines.h"
#include "GraphicTestSupport.h"
#include "RecordingPainter.h"
#include "stl/LineAssembly.h"
#include "stl/Networks.h"

#ifdef TARLON_DEMO_PROGRAM
#include "blocks/BlockTypes.h"
#include "DemoProgram.h"
#include "demo/DemoCompiler.h"
#include "document/CS5Doc.h"
#include "stl/FrontDoor.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tarlon::graphic {
namespace {

// The block's lines, each with its runs of blanks made one.
std::vector<std::string> blockTexts(const stl::LineList& lines)
{
    std::vector<std::string> out;
    for (const stl::TextLine& line : lines)
        out.push_back(test::PlainText(stl::LineText(line, 0, stl::kLineWidth)));
    return out;
}

// A PB of the German S5 set in networks ("***" ends one), shown in LAD
// (editor mode 2) or FBD (1) with the set's own box library.
class Store : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_library.Load(GetParam(), GetParam() == 1 ? "FDEF.TXT" : "KDEF.TXT"), BoxLoadDone);
        m_network.SetBoxLibrary(&m_library);
        BlockKey key;
        key.type = 4;
        key.number = 7;
        m_network.SetBlock(key);
        m_network.SetCommandPoster([this](int command) { m_posted.push_back(command); });
        // The demo's blocks are written without placeholders.
        StoreOptions options;
        options.emptyLineBetweenRungs = false;
        options.placeholders = false;
        m_network.SetStoreOptions(options);
    }
    void block(std::initializer_list<const char*> statements)
    {
        m_lines = test::AssembledLines(stl::LtPbStatement, statements);
        for (stl::TextLine& line : m_lines)
            stl::PutText(line, stl::GetColonCol(line.lineType), ":");
        ASSERT_EQ(stl::SplitIntoNetworks(stl::LtPbStatement, m_lines), 1);
        m_network.SetLineList(&m_lines);
    }
    // The same from statements of any length.
    void blockOf(const std::vector<std::string>& statements)
    {
        m_lines = test::PbLines(statements);
        m_network.SetLineList(&m_lines);
    }
    // Loads network n and writes it anew into the block: whether it could.
    bool roundTrip(unsigned n)
    {
        m_network.LoadNetwork(n);
        EXPECT_EQ(m_network.GetStateFlags(), 0) << "network " << n << " cursor " << m_network.GetCursorRow() << ","
                                                << m_network.GetCursorColumn() << " " << m_network.IsErrorCursor();
        return test::StoreAnew(m_network);
    }

    test::GraphicEngine m_engine { "tarlonger.dll", GetParam() };
    BoxLibrary m_library;
    GfxNetwork m_network;
    stl::LineList m_lines;
    std::vector<int> m_posted;
};

TEST_P(Store, LogicNetworksComeBackAsTheSameLines)
{
    // Networks of the demo's blocks: contacts in series, parallel stacked
    // coils, an OR of AND groups, set and reset.
    block({ "UN E 0.1", "UN E 0.2", "= M 1.0", "= A 5.0", "***", "U M 2.0", "UN M 2.1", "O", "UN M 2.0", "U M 2.1",
        "= M 2.1", "***", "U M 10.1", "U T 11", "S M 10.2", "R M 10.1", "***", "U E 1.0", "O E 1.1", "U E 1.2",
        "= A 1.0", "BE" });
    const std::vector<std::string> before = blockTexts(m_lines);
    for (unsigned n : { 1, 2, 3, 4 })
        EXPECT_TRUE(roundTrip(n)) << "network " << n;
    EXPECT_EQ(blockTexts(m_lines), before);
    EXPECT_TRUE(m_posted.empty());
}

TEST_P(Store, BoxesAndBracketsComeBackAsTheSameLines)
{
    // Each case is a block of its own.
    struct Case {
        const char* name;
        std::vector<const char*> statements;
        bool fbdOnly;
        bool placeholders = false; // "NOPTZ": an unwired pin stands as "NOP 0"
        bool emptyLines = false; // "NOPVKE": an empty line between rungs
    };
    const Case cases[] = {
        { "a timer with its output wired", { "U E 1.0", "L KT 010.2", "SE T 1", "U T 1", "= A 1.0" }, false },
        { "a timer with placeholders for reset and values",
            { "U E 1.0", "L KT 010.2", "SE T 1", "NOP 0", "NOP 0", "NOP 0", "U T 1", "= A 1.0" }, false, true },
        { "a pulse timer with placeholders and nothing on its output",
            { "U E 1.0", "L KT 010.2", "SI T 2", "NOP 0", "NOP 0", "NOP 0", "NOP 0" }, false, true },
        { "a pulse timer with its reset wired", { "U E 1.0", "L KT 010.2", "SI T 2", "U E 1.1", "R T 2" }, false },
        { "a counter with reset and its value transferred",
            { "U E 1.0", "ZV Z 1", "U E 0.3", "R Z 1", "L Z 1", "T MW 20" }, false },
        { "a jump to a program block", { "SPA PB 1" }, false },
        { "a conditional jump", { "U E 1.0", "SPB PB 1" }, false },
        { "an AND of an OR bracket", { "U E 1.0", "U(", "O E 1.1", "O E 1.2", ")", "= A 1.0" }, true },
        { "an OR of AND groups", { "U E 1.0", "UN E 1.1", "O", "U E 1.2", "U E 1.3", "= A 1.0" }, false },
        { "an AND box fed by an AND box", { "U(", "U E 1.0", "U E 1.1", ")", "U E 1.2", "= A 1.0" }, true },
        { "brackets inside the AND group after an OR",
            { "U E 1.0", "O", "U E 1.1", "U(", "O E 1.2", "ON E 1.3", ")", "S A 1.0", "R A 1.1" }, true },
        // The link left of the third contact was missing: the ladder could
        // not be stored.
        { "three contacts in parallel after a contact",
            { "U E 1.0", "U(", "O E 1.1", "O E 1.2", "O E 1.3", ")", "= A 1.0" }, false },
        // The bracket was dropped, and U E 1.3 joined the AND group after
        // the O: E 1.0 alone drove the coil.
        { "an OR of AND groups in brackets before a contact",
            { "U(", "U E 1.0", "O", "U E 1.1", "U E 1.2", ")", "U E 1.3", "= A 1.0" }, false },
        // The placeholders of the values read back as accumulator 1 on the
        // value pin, and each store added "L T 1".
        { "a timer with its reset wired and placeholders for its values",
            { "U E 1.0", "L KT 010.2", "SE T 1", "U E 1.1", "R T 1", "NOP 0", "NOP 0", "U T 1", "= A 1.0" }, false,
            true },
        // Every input and output of a timer: DU and DE each take a row of
        // their own in the box.
        { "a timer with every input and output",
            { "U E 1.0", "L KT 010.2", "SI T 1", "U E 1.1", "R T 1", "L T 1", "T MW 10", "LC T 1", "T MW 12",
                "U T 1", "= A 1.0" },
            false },
        // The reset's E 1.1 was taken for an operand of the box, as the
        // count down's logic had it: the reset was not seen and was lost.
        { "a counter whose reset begins with the operand of its count down",
            { "U E 1.0", "ZV Z 1", "U E 1.1", "ZR Z 1", "U E 1.1", "R Z 1", "U Z 1", "= A 1.0" }, false },
        // Written bare, O E 1.3 joined the AND group and read back as a
        // second OR box.
        { "an operand after an AND group of an OR box",
            { "U E 1.0", "O", "U E 1.1", "U E 1.2", "O(", "U E 1.3", ")", "= A 1.0" }, true },
        // Written bare, U E 1.3 read back as a second AND box fed by the
        // first.
        { "an operand after a bracket of an AND box",
            { "U E 1.0", "U(", "O E 1.1", "O E 1.2", ")", "U(", "U E 1.3", ")", "= A 1.0" }, true },
        // The midline flag after the bracketed OR was not seen: the network
        // read back as two rungs, written with an empty line between them.
        { "a midline flag after an OR in brackets",
            { "O(", "O M 3.5", "O M 3.5", ")", "ON E 1.6", "= M 4.5", "U M 4.5", "UN M 3.5", "S A 0.6", "= M 3.4" },
            true, false, true },
        // The set's mark as half of a flip-flop was lost to the OR before
        // it: the network read back as two coils.
        { "a flip-flop after an OR", { "O E 1.0", "O E 1.1", "S M 1.0", "U E 1.2", "R M 1.0" }, true, false, true },
        { "a flip-flop after an OR, its output a placeholder",
            { "O E 1.0", "O E 1.1", "S M 2.0", "U E 1.2", "R M 2.0", "NOP 0" }, true, true, true },
        // An OR in one network lost the midline flag of the next.
        { "a midline flag in the network after an OR",
            { "O E 1.0", "O E 1.1", "= A 1.0", "***", "U E 1.0", "= M 4.5", "U M 4.5", "= A 1.1" }, true, false,
            true },
    };
    for (const Case& c : cases) {
        if (c.fbdOnly && GetParam() != 1)
            continue;
        StoreOptions options = m_network.GetStoreOptions();
        options.placeholders = c.placeholders;
        options.emptyLineBetweenRungs = c.emptyLines;
        m_network.SetStoreOptions(options);
        std::vector<std::string> statements(c.statements.begin(), c.statements.end());
        statements.push_back("BE");
        ASSERT_NO_FATAL_FAILURE(blockOf(statements));
        const std::vector<std::string> before = blockTexts(m_lines);
        const auto networks = unsigned(std::count(statements.begin(), statements.end(), "***")) + 1;
        for (unsigned n = 1; n <= networks; ++n)
            EXPECT_TRUE(roundTrip(n)) << c.name << " network " << n;
        EXPECT_EQ(blockTexts(m_lines), before) << c.name;
    }
    EXPECT_TRUE(m_posted.empty());
}

TEST_P(Store, LoadsOnlyWhatCanBeShownAndSaysWhenNot)
{
    block({ "U E 1.0", "= A 1.0", "***", "= A 2.0", "BE" });
    m_network.GotoNetwork(0);
    m_network.GotoNetwork(3);
    EXPECT_EQ(m_network.GetNetworkNo(), 1u);
    EXPECT_TRUE(m_posted.empty());

    // A coil without anything before it fails the check; the cursor marks it.
    m_network.GotoNetwork(2);
    EXPECT_EQ(m_network.GetStateFlags(), StateNotDisplayable);
    EXPECT_TRUE(m_network.IsErrorCursor());
    EXPECT_EQ(m_posted, std::vector<int> { kCmdShowStatementList });
    GfxSkipDisplayCheck = true;
    m_network.LoadNetwork(2);
    GfxSkipDisplayCheck = false;
    EXPECT_EQ(m_network.GetStateFlags(), 0);

    // The block-wide check loads every network quietly.
    m_posted.clear();
    EXPECT_EQ(m_network.FindUndisplayableNetwork(), 2u);
    EXPECT_TRUE(m_posted.empty());
    block({ "= A 2.0", "BE" });
    EXPECT_EQ(m_network.FindUndisplayableNetwork(), 1u);
    block({ "U E 1.0", "= A 1.0", "BE" });
    EXPECT_EQ(m_network.FindUndisplayableNetwork(), 0u);

    // Contacts that drive nothing (the move after them takes no result of
    // logic) were shown in LAD but could not be stored (the fuzz target
    // found it): what is shown can be stored.
    block({ "U E 1.0", "U E 1.1", "L MW 12", "T MW 14", "BE" });
    m_posted.clear();
    m_network.LoadNetwork(1);
    EXPECT_EQ(m_network.GetStateFlags(), StateNotDisplayable);
    EXPECT_EQ(m_posted, std::vector<int> { kCmdShowStatementList });
    GfxSkipDisplayCheck = true;
    m_network.LoadNetwork(1);
    GfxSkipDisplayCheck = false;
    EXPECT_EQ(m_network.GetStateFlags(), 0);

    // Network 1 of an S5 function block holds its parameters.
    BlockKey fb;
    fb.type = 5;
    m_network.SetBlock(fb);
    m_network.LoadNetwork(1);
    EXPECT_EQ(m_network.GetStateFlags(), StateNotDisplayable);
}

TEST_P(Store, AGridThatIsNoCircuitKeepsTheOldLines)
{
    block({ "U E 1.0", "= A 1.0", "BE" });
    m_network.LoadNetwork(1);
    const std::vector<std::string> before = blockTexts(m_lines);
    // A contact that drives nothing.
    NetCell::CopyFrom(m_network.GetOrCreateCell(3, 0), m_network.GetCell(0, 0));
    m_network.SetUsedSize(4, m_network.GetColumnCount());
    m_network.SetModified(ModifiedStructure);
    EXPECT_FALSE(m_network.StoreNetwork());
    EXPECT_EQ(m_network.GetModifiedFlags(), ModifiedStructure);
    EXPECT_EQ(blockTexts(m_lines), before);
}

TEST_P(Store, ANetworkIsMarkedForItsOwnDiagramWhateverTheNextEditorIs)
{
    // The engine's editor mode says which editor opens next. A ladder
    // prepared with the marks of a function block diagram showed a set/reset
    // box fed by ORs as two coils.
    blockOf({ "U E 0.4", "O", "U E 0.5", "U E 0.6", "= A 1.0", "***", "U E 2.0", "O E 2.1", "S M 1.0", "U E 2.2",
        "O E 2.3", "R M 1.0", "U M 1.0", "= A 1.2", "BE" });
    m_network.LoadNetwork(2);
    ASSERT_EQ(m_network.GetStateFlags(), 0);
    const std::string own = test::picture(m_network, m_network.GetRowCount(), m_network.GetColumnCount());
    int& mode = m_engine.context().settings.editorMode;
    const int other = GetParam() == 2 ? 1 : 2;
    mode = other;
    m_network.LoadNetwork(2);
    EXPECT_EQ(m_network.GetStateFlags(), 0);
    EXPECT_EQ(test::picture(m_network, m_network.GetRowCount(), m_network.GetColumnCount()), own);
    EXPECT_EQ(mode, other);
    mode = GetParam();
}

// The place of the contact (LAD) or input operand (FBD) showing the operand.
std::pair<int, int> operandPlace(const GfxNetwork& n, const std::string& text)
{
    for (int r = 0; r < n.GetRowCount(); ++r)
        for (int c = 0; c < n.GetColumnCount(); ++c)
            if (const NetCell* x = n.GetCell(r, c);
                x && (x->IsOperand() || (x->IsBox() && GetContactFamily(x->elementCode) != 0)) && x->main.GetText() == text)
                return { r, c };
    ADD_FAILURE() << text;
    return { 0, 0 };
}

// Whether every comment of the lines stands in the block.
bool commentsKept(const std::vector<std::string>& statements, const stl::LineList& lines)
{
    for (const std::string& s : statements) {
        const size_t tab = s.find('\t');
        if (tab == std::string::npos)
            continue;
        const std::string comment = s.substr(tab + 1);
        if (std::none_of(lines.begin(), lines.end(),
                [&](const stl::TextLine& l) { return stl::LineText(l, 0, stl::kLineWidth).find(comment) != std::string_view::npos; })) {
            ADD_FAILURE() << "lost: " << comment;
            return false;
        }
    }
    return true;
}

// Networks as the programming package of a real S5 program writes them:
// a network to be read as statement list is marked with BLD 131 (BLD 130
// lines, the blank lines of the statement list, inside it). They were laid
// out as diagrams, and a store dropped the BLD 131, made each BLD 130 an
// empty line and lost the comment of one. Marked so, a network opens in the
// statement list (the block as it was) whatever diagram was asked for.
TEST_P(Store, ANetworkMarkedAsStatementListOpensThereAsItIs)
{
    struct Case {
        const char* name;
        std::vector<std::string> statements;
        unsigned marked;
    };
    const Case cases[] = {
        { "the mark and a comment before a call",
            { "BLD 131", "BLD 130\tEinstellung Zeitintervall fuer", "SPA PB 61", "***", "U E 1.0", "= A 1.0", "BE" }, 1 },
        // Without the mark this network is shown.
        { "the mark after a blank line, before a word operation",
            { "U E 1.0", "= A 1.0", "***", "BLD 130", "BLD 131", "L MW 120", "L KH 0008", "OW", "T MW 120", "BLD 130",
                "BE" },
            2 },
        { "the mark between the statements", { "U E 1.0", "BLD 131", "= A 1.0", "***", "U E 1.1", "= A 1.1", "BE" }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(blockOf(c.statements));
        const std::vector<std::string> before = blockTexts(m_lines);
        m_posted.clear();
        m_network.LoadNetwork(c.marked);
        EXPECT_EQ(m_network.GetStateFlags(), StateNotDisplayable);
        EXPECT_EQ(m_posted, std::vector<int> { kCmdShowStatementList });
        EXPECT_EQ(m_network.FindUndisplayableNetwork(), c.marked);
        // The other network is shown; nothing of the block changed.
        m_network.LoadNetwork(3 - c.marked);
        EXPECT_EQ(m_network.GetStateFlags(), 0);
        EXPECT_EQ(blockTexts(m_lines), before);
    }
    // Without its mark the word operation of the second case is shown,
    // and written anew as it stands.
    ASSERT_NO_FATAL_FAILURE(blockOf({ "BLD 130", "L MW 120", "L KH 0008", "OW", "T MW 120", "BLD 130", "BE" }));
    const std::vector<std::string> before = blockTexts(m_lines);
    EXPECT_TRUE(roundTrip(1));
    EXPECT_EQ(blockTexts(m_lines), (std::vector<std::string> { "", ":L MW 120", ":L KH 0008", ":OW", ":T MW 120", ":BE" }));
    blockOf({ "BLD 130", "L MW 120", "L KH 0008", "OW", "T MW 120", "BLD 130", "BE" });
    m_network.LoadNetwork(1);
    m_network.SetModified(ModifiedStructure);
    EXPECT_TRUE(m_network.StoreNetwork());
    EXPECT_EQ(blockTexts(m_lines), before);
}

// A word operation whose operands are the system data (BS in the German
// set, RS in the international one) was drawn with its operands missing and
// could not be stored: the cells have no name for the area. Such a network
// is not shown; the same box with operands the cells name is.
TEST_P(Store, ABoxWhoseOperandsTheCellsCannotNameIsNotShown)
{
    ASSERT_NO_FATAL_FAILURE(blockOf({ "L BS 120", "L KH 0008", "OW", "T BS 120", "***", "L MW 120", "L KH 0008", "OW",
        "T MW 120", "BE" }));
    const std::vector<std::string> before = blockTexts(m_lines);
    m_network.LoadNetwork(1);
    EXPECT_TRUE(m_network.GetStateFlags() & StateUnknownStatement);
    EXPECT_EQ(m_posted, std::vector<int> { kCmdShowStatementList });
    EXPECT_TRUE(roundTrip(2));
    EXPECT_EQ(blockTexts(m_lines), before);
}

// The display statements between the outputs of a network, with their
// comments, stay where they stood when an edit writes an output anew or
// takes one away; the outputs the edit left alone keep their lines.
TEST_P(Store, TheLinesBetweenTheOutputsStayWhereTheyStood)
{
    struct Case {
        const char* name;
        const char* operand; // the contact or input edited
        bool deleted; // deleted with its rung (LAD), else negated
        std::vector<std::string> stored;
    };
    const Case cases[] = {
        { "the last output edited", "E 1.2", false,
            { ":BLD 130 Anfang", ":U E 1.0", ":= A 1.0", ":BLD 130 zweiter", ":U E 1.1", ":= A 1.1", ":BLD 130",
                ":UN E 1.2", ":= A 1.2" } },
        { "the first output edited", "E 1.0", false,
            { ":BLD 130 Anfang", ":UN E 1.0", ":= A 1.0", ":BLD 130 zweiter", ":U E 1.1", ":= A 1.1", ":BLD 130",
                ":U E 1.2", ":= A 1.2" } },
        { "the middle rung deleted", "E 1.1", true,
            { ":BLD 130 Anfang", ":U E 1.0", ":= A 1.0", ":BLD 130 zweiter", ":BLD 130", ":U E 1.2", ":= A 1.2" } },
        { "the first rung deleted", "E 1.0", true,
            { ":BLD 130 Anfang", ":BLD 130 zweiter", ":U E 1.1", ":= A 1.1", ":BLD 130", ":U E 1.2", ":= A 1.2" } },
    };
    for (const Case& c : cases) {
        if (c.deleted && GetParam() != 2)
            continue;
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(blockOf({ "BLD 130\tAnfang", "U E 1.0", "= A 1.0", "BLD 130\tzweiter", "U E 1.1",
            "= A 1.1", "BLD 130", "U E 1.2", "= A 1.2", "BE" }));
        m_network.LoadNetwork(1);
        ASSERT_EQ(m_network.GetStateFlags(), 0);
        const auto [row, column] = operandPlace(m_network, c.operand);
        ASSERT_EQ(c.deleted ? m_network.KopDeleteElement(row, column) : m_network.ToggleNegation(row, column), 1);
        ASSERT_TRUE(m_network.StoreNetwork());
        std::vector<std::string> expected { "" };
        expected.insert(expected.end(), c.stored.begin(), c.stored.end());
        expected.push_back(":BE");
        EXPECT_EQ(blockTexts(m_lines), expected);
    }
}

// The network of the real program as given, in the international set
// (where the system data are RS): with its mark and without it, it opens in
// the statement list as it is, in both diagrams.
TEST(StoreLines, TheWordOperationOnSystemDataOpensInTheStatementList)
{
    for (const int mode : { 2, 1 }) {
        test::GraphicEngine engine { "tarloneng.dll", mode };
        BoxLibrary library;
        ASSERT_EQ(library.Load(mode, mode == 1 ? "FDEF.TXT" : "KDEF.TXT"), BoxLoadDone);
        GfxNetwork network;
        network.SetBoxLibrary(&library);
        int posted = 0;
        network.SetCommandPoster([&posted](int command) { posted += command == kCmdShowStatementList; });
        for (const bool marked : { true, false }) {
            std::vector<std::string> statements { "BLD 130", "BLD 131", "L RS 120", "L KH 0008", "OW", "T RS 120",
                "BLD 130", "BE" };
            if (!marked)
                statements.erase(statements.begin() + 1);
            stl::LineList lines = test::PbLines(statements);
            network.SetLineList(&lines);
            const std::vector<std::string> before = blockTexts(lines);
            posted = 0;
            network.LoadNetwork(1);
            EXPECT_NE(network.GetStateFlags(), 0) << mode << marked;
            EXPECT_EQ(posted, 1) << mode << marked;
            EXPECT_EQ(blockTexts(lines), before);
        }
    }
}

// A network the programming package wrote in FBD stores back to the same
// statements: its own forms (an AND box fed by an AND box written without a
// bracket, a bracket around boxes) read into the grid, but written anew
// they came back otherwise (U E 0.1 and the bracket in a bracket of their
// own in FBD; the bracket around the two timers dropped, two words
// shorter). Where the grid still holds what the block had, its lines stay
// with their comments; an edit writes anew only the output it changed, and
// the display statements between the outputs stay where they stood.
TEST_P(Store, WhatTheGridStillHoldsComesBackAsTheBlockHadIt)
{
    const std::vector<std::string> timers = { "U(\tZeitglieder", "UN T 5", "L KT 010.1", "SE T 6", "NOP 0", "NOP 0",
        "NOP 0", "U T 6", "L KT 020.1", "SA T 7", "U M 1.0\tQuittung", "R T 7", "NOP 0", "NOP 0", "U T 7",
        ")\tEnde Zeitglieder", "UN M 40.5\tStoerung", "= A 19.4" };
    struct Case {
        const char* name;
        std::vector<std::string> first; // the first output
        bool ladder; // shown in LAD too
    };
    std::vector<std::string> enabled = { "U E 0.1\tFreigabe" };
    enabled.insert(enabled.end(), timers.begin(), timers.end());
    // A ladder cannot show the timers behind the contact: it would feed
    // the first timer, whose start the bracket's first statement is.
    const Case cases[] = { { "an enable in front of the bracket around two timers", enabled, false },
        { "a bracket around two timers", timers, true } };
    const std::vector<std::string> second = { "BLD 130\tnaechster Strompfad", "U E 1.0", "= A 1.0" };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> statements = c.first;
        statements.insert(statements.end(), second.begin(), second.end());
        statements.push_back("BE");
        ASSERT_NO_FATAL_FAILURE(blockOf(statements));
        const std::vector<std::string> before = blockTexts(m_lines);
        m_network.LoadNetwork(1);
        if (GetParam() == 2 && !c.ladder) {
            EXPECT_EQ(m_network.GetStateFlags(), StateUnknownStatement);
            EXPECT_EQ(m_posted, std::vector<int> { kCmdShowStatementList });
            m_posted.clear();
            continue;
        }
        ASSERT_EQ(m_network.GetStateFlags(), 0);
        m_network.SetModified(ModifiedStructure);
        ASSERT_TRUE(m_network.StoreNetwork());
        EXPECT_EQ(blockTexts(m_lines), before);

        // The second output edited: the first and the blank line with its
        // comment stay as they were.
        const auto [row, column] = operandPlace(m_network, "E 1.0");
        ASSERT_EQ(m_network.ToggleNegation(row, column), 1);
        ASSERT_TRUE(m_network.StoreNetwork());
        std::vector<std::string> expected = before;
        expected[expected.size() - 3] = ":UN E 1.0";
        EXPECT_EQ(blockTexts(m_lines), expected);
        // Stored again without a change: the same.
        m_network.SetModified(ModifiedStructure);
        ASSERT_TRUE(m_network.StoreNetwork());
        EXPECT_EQ(blockTexts(m_lines), expected);

        // The first output edited: written anew, every comment kept (those
        // of brackets written otherwise on blank lines); it reads back as
        // the circuit the edit left.
        const auto [r, col] = operandPlace(m_network, "M 40.5");
        ASSERT_EQ(m_network.ToggleNegation(r, col), 1);
        const std::optional<stl::LineList> edited = m_network.GenerateLines();
        ASSERT_TRUE(edited);
        ASSERT_TRUE(m_network.StoreNetwork());
        EXPECT_TRUE(commentsKept(statements, m_lines));
        const std::vector<std::string> stored = blockTexts(m_lines);
        EXPECT_NE(std::find(stored.begin(), stored.end(), ":U M 40.5 Stoerung"), stored.end());
        EXPECT_EQ(std::vector<std::string>(stored.end() - 4, stored.end()),
            (std::vector<std::string> { ":BLD 130 naechster Strompfad", ":UN E 1.0", ":= A 1.0", ":BE" }));
        m_network.LoadNetwork(1);
        ASSERT_EQ(m_network.GetStateFlags(), 0);
        const std::optional<stl::LineList> again = m_network.GenerateLines();
        ASSERT_TRUE(again);
        EXPECT_EQ(blockTexts(*again), blockTexts(*edited));
    }
    EXPECT_TRUE(m_posted.empty());
}

TEST(StoreLines, RungsAreSeparatedByAnEmptyStatementWhenAsked)
{
    test::GraphicEngine engine { "tarlonger.dll", 2 };
    test::FakeLibrary library(true);
    stl::LineList lines = test::AssembledLines(stl::LtPbStatement, { "U E 1.0", "= A 1.0", "U E 1.1", "= A 1.1", "BE" });
    ASSERT_EQ(stl::SplitIntoNetworks(stl::LtPbStatement, lines), 1);
    GfxNetwork network;
    network.SetBoxLibrary(&library);
    network.SetLineList(&lines);
    network.LoadNetwork(1);
    const std::optional<stl::LineList> generated = network.GenerateLines();
    ASSERT_TRUE(generated);
    EXPECT_EQ(blockTexts(*generated), (std::vector<std::string> { ":U E 1.0", ":= A 1.0", ":", ":U E 1.1", ":= A 1.1" }));
}

class LadderBoxes : public Store
{
};

TEST_P(LadderBoxes, ATimerStandsWithItsStartTimeValueAndOutput)
{
    block({ "UN M 2.0", "L KT 005.1", "SE T 1", "U T 1", "= M 2.0", "BE" });
    m_network.LoadNetwork(1);
    EXPECT_EQ(m_network.GetStateFlags(), 0);
    // The start contact feeds the timer's top row; its time value stands in
    // the row below, its output on the last row, wired to the coil.
    EXPECT_EQ(test::picture(m_network, m_network.GetRowCount(), m_network.GetColumnCount()), "BB../.B../.B-B/");
    const NetCell* top = m_network.GetCell(0, 1);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->elementCode, 21);
    EXPECT_EQ(top->inputNumber, 1);
    EXPECT_EQ(top->main.GetText(), "T 1");
    EXPECT_EQ(m_network.GetCell(1, 1)->params[0].GetText(), "KT 005.1");
    EXPECT_EQ(m_network.GetCell(2, 1)->outputMark, kOutputMark);
    EXPECT_TRUE(m_posted.empty());
}

TEST_P(LadderBoxes, AVerticalLinkRunsThroughEveryRowOfItsBranches)
{
    // A third contact in parallel after a series contact, and a bracket's
    // two rows in parallel to a longer branch: where no element stands left
    // of a branch or right of a shorter one, an empty cell carries the
    // link. With links on the standing cells only, the lowest branch hung
    // loose and neither network could be stored.
    block({ "U E 1.0", "U(", "O E 1.1", "O E 1.2", "O E 1.3", ")", "= A 1.0", "***", "U(", "O E 1.0", "O E 1.1", ")",
        "O", "U E 1.2", "U E 1.3", "U E 1.4", "= A 1.0", "BE" });
    m_network.LoadNetwork(1);
    ASSERT_EQ(m_network.GetStateFlags(), 0);
    EXPECT_EQ(test::picture(m_network, m_network.GetRowCount(), m_network.GetColumnCount()), "B|B|B/_|B|./.B./");
    EXPECT_TRUE(test::StoreAnew(m_network));
    m_network.LoadNetwork(2);
    ASSERT_EQ(m_network.GetStateFlags(), 0);
    EXPECT_EQ(test::picture(m_network, m_network.GetRowCount(), m_network.GetColumnCount()), "B|--|B/B._|./BBB./");
    ASSERT_TRUE(test::StoreAnew(m_network));
    EXPECT_EQ(blockTexts(m_lines), (std::vector<std::string> { "", ":U E 1.0", ":U(", ":O E 1.1", ":O E 1.2", ":O E 1.3",
                                       ":)", ":= A 1.0", ":***", "", ":O E 1.0", ":O E 1.1", ":O", ":U E 1.2",
                                       ":U E 1.3", ":U E 1.4", ":= A 1.0", ":BE" }));
}

TEST_P(LadderBoxes, AnOrAtALaterBoxInputStandsAsParallelContactsAndComesBack)
{
    // The branches of an OR that feeds a reset or set input stand below
    // each other in front of the input's row; the rows below the first run
    // into the box's inner rows. These networks had been refused by the
    // link rules and stayed in the statement list.
    struct Case {
        const char* name;
        std::vector<const char*> statements;
        const char* picture;
        std::vector<std::pair<int, int>> pins; // box cells of the later inputs fed by an OR
        std::vector<const char*> stored; // the lines stored, when not the same
    };
    const Case cases[] = {
        { "the reset of a counter", { "U E 0.0", "ZV Z 1", "U E 0.1", "O E 0.2", "R Z 1" }, "BB/B|B/Bb/.B/",
            { { 1, 1 } } },
        { "the reset of a timer, three contacts",
            { "U E 0.0", "L KT 010.2", "SE T 1", "U E 0.1", "O E 0.2", "O E 0.3", "R T 1", "L T 1", "T MW 10", "U T 1",
                "= A 1.0" },
            "BB../.B../B|B../B|b../Bb../.B../.B-B/", { { 2, 1 } } },
        { "the set and the reset of a flip-flop",
            { "U E 0.0", "O E 0.3", "S M 1.0", "U E 0.1", "ON E 0.2", "R M 1.0", "U M 1.0", "= A 1.0" },
            "B|B./Bb./B|BB/B../", { { 2, 1 } } },
        { "the set of a reset-first flip-flop",
            { "U E 0.0", "R M 1.0", "U E 0.1", "O E 0.2", "S M 1.0", "U M 1.0", "= A 1.0" }, "BB./B|BB/B../",
            { { 1, 1 } } },
        { "every later input of a counter",
            { "U E 0.0", "ZV Z 1", "U E 0.1", "O E 0.2", "ZR Z 1", "U E 0.4", "O E 0.5", "L KZ 005", "S Z 1",
                "U E 0.6", "ON E 0.7", "R Z 1", "U Z 1", "= A 1.0" },
            "BB../B|B../Bb../B|B../Bb../.B../B|B../Bb../.B-B/", { { 1, 1 }, { 3, 1 }, { 6, 1 } } },
        { "an AND group after a bare O in the reset",
            { "U E 0.0", "ZV Z 1", "U E 0.1", "O", "U E 0.2", "U E 0.3", "R Z 1" }, "B-B/B-|B/BBb/..B/", { { 1, 2 } } },
        // An AND in brackets inside the OR is written as the AND group after
        // a bare O, as in the logic that drives a coil.
        { "an AND in brackets inside the OR of the reset",
            { "U E 0.0", "ZV Z 1", "U E 0.1", "O(", "U E 0.2", "U E 0.3", ")", "R Z 1" }, "B-B/B-|B/BBb/..B/",
            { { 1, 2 } }, { "U E 0.0", "ZV Z 1", "U E 0.1", "O", "U E 0.2", "U E 0.3", "R Z 1" } },
        { "an OR in brackets after a contact of the reset",
            { "U E 0.0", "ZV Z 1", "U E 0.1", "U(", "O E 0.2", "O E 0.3", ")", "R Z 1" }, "B-B/B|B|B/.Bb/..B/",
            { { 1, 2 } } },
    };
    for (const Case& c : cases) {
        std::vector<std::string> statements(c.statements.begin(), c.statements.end());
        statements.push_back("BE");
        ASSERT_NO_FATAL_FAILURE(blockOf(statements));
        const std::vector<std::string> before = blockTexts(m_lines);
        m_network.LoadNetwork(1);
        ASSERT_EQ(m_network.GetStateFlags(), 0) << c.name;
        EXPECT_EQ(test::picture(m_network, m_network.GetRowCount(), m_network.GetColumnCount()), c.picture) << c.name;
        for (const auto& [row, column] : c.pins) {
            const NetCell* pin = m_network.GetCell(row, column);
            ASSERT_TRUE(pin && pin->IsBox()) << c.name;
            EXPECT_NE(pin->inputNumber, kNoInput) << c.name;
            EXPECT_NE(pin->inputNumber, 1) << c.name;
        }
        ASSERT_TRUE(test::StoreAnew(m_network)) << c.name;
        std::vector<std::string> expected = before;
        if (!c.stored.empty()) {
            std::vector<std::string> stored(c.stored.begin(), c.stored.end());
            stored.push_back("BE");
            ASSERT_NO_FATAL_FAILURE(blockOf(stored));
            expected = blockTexts(m_lines);
            ASSERT_NO_FATAL_FAILURE(blockOf(statements));
            m_network.LoadNetwork(1);
            ASSERT_TRUE(test::StoreAnew(m_network)) << c.name;
        }
        EXPECT_EQ(blockTexts(m_lines), expected) << c.name;
    }
    EXPECT_TRUE(m_posted.empty());
}

TEST_P(LadderBoxes, TwoInputsOfABoxJoinedByALinkStayRefused)
{
    // The OR branches of the set and of the reset of a flip-flop: a link
    // from the set's lower branch down to the reset's row wires the two
    // inputs together. The check refuses the grid, and a store keeps the
    // lines.
    block({ "U E 0.0", "O E 0.3", "S M 1.0", "U E 0.1", "O E 0.2", "R M 1.0", "U M 1.0", "= A 1.0", "BE" });
    m_network.LoadNetwork(1);
    ASSERT_EQ(m_network.GetStateFlags(), 0);
    const std::vector<std::string> before = blockTexts(m_lines);
    m_network.GetCell(1, 0)->flags |= FlagLinkDown;
    EXPECT_EQ(m_network.CheckDisplayable(), 0);
    EXPECT_TRUE(m_network.IsErrorCursor());
    EXPECT_EQ(m_network.GetCursorRow(), 0);
    EXPECT_EQ(m_network.GetCursorColumn(), 0);
    m_network.SetModified(ModifiedStructure);
    EXPECT_FALSE(m_network.StoreNetwork());
    EXPECT_EQ(blockTexts(m_lines), before);

    // A reset and a set of one flag with nothing between them, after an
    // OR: no flip-flop matches, the network stays in the statement list as
    // it was.
    block({ "U E 0.1", "O E 0.2", "R M 1.0", "S M 1.0", "BE" });
    const std::vector<std::string> statements = blockTexts(m_lines);
    m_network.LoadNetwork(1);
    EXPECT_NE(m_network.GetStateFlags(), 0);
    EXPECT_EQ(m_posted, std::vector<int> { kCmdShowStatementList });
    EXPECT_EQ(blockTexts(m_lines), statements);
}

// The statements of a block of the demo program: its statement rows, less
// the calls of function blocks (not in this test's program) and their
// parameter rows.
std::vector<std::string> demoStatements(const std::filesystem::path& file)
{
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string row; std::getline(in, row);) {
        if (row.rfind("     :", 0) != 0)
            continue;
        std::string statement = row.substr(6, 40);
        while (!statement.empty() && statement.back() == ' ')
            statement.pop_back();
        if (statement.rfind("SPA  FB", 0) != 0)
            out.push_back(statement);
    }
    return out;
}

TEST_P(Store, EveryNetworkOfTheDemoComesBackOrStaysAsItWas)
{
    int stored = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TARLON_DEMO_SOURCE)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".AWL" || name.rfind("DB", 0) == 0 || name.rfind("FB", 0) == 0)
            continue;
        ASSERT_NO_FATAL_FAILURE(blockOf(demoStatements(entry.path())));
        const std::vector<std::string> before = blockTexts(m_lines);
        for (unsigned n = 1; n <= m_network.GetNetworkCount(); ++n) {
            m_network.LoadNetwork(n);
            if (m_network.GetStateFlags() != 0)
                continue;
            stored += test::StoreAnew(m_network) ? 1 : 0;
        }
        EXPECT_EQ(blockTexts(m_lines), before) << entry.path().filename();
    }
    // All of them, PB 3's move box with its input too.
    EXPECT_GE(stored, 12);
}

#ifdef TARLON_DEMO_PROGRAM
// The demo program compiled into a program of its own; its blocks listed
// as the editor holds them (function block calls with their name and
// parameter lines), each shown in LAD or FBD.
class DemoStore : public Store
{
protected:
    void SetUp() override
    {
        Store::SetUp();
        m_engine.context().texts.LoadListingTexts();
        ASSERT_NO_FATAL_FAILURE(test::CompileDemoProgram(m_program));
        m_network.SetProgramDoc(&m_program);
    }
    void listed(uint8_t type, uint16_t number)
    {
        BlockKey key {};
        key.type = type;
        key.number = number;
        stl::LineListPtr lines = stl::BlockToLines(key, &m_program, false);
        ASSERT_TRUE(lines);
        m_lines = std::move(*lines);
        m_network.SetBlock(key);
        m_network.SetLineList(&m_lines);
    }

    CS5Doc m_program;
};

TEST_P(DemoStore, TheCallOfTheBeltBlockStandsAsItsBoxAndComesBackByteForByte)
{
    // OB 1 network 3: SPA FB 10 with its name line and five parameters.
    ASSERT_NO_FATAL_FAILURE(listed(BlockType::OB, 1));
    const std::vector<std::string> before = blockTexts(m_lines);
    m_network.LoadNetwork(3);
    ASSERT_EQ(m_network.GetStateFlags(), 0) << test::picture(m_network, m_network.GetRowCount(), m_network.GetColumnCount())
                                            << " cursor " << m_network.GetCursorRow() << "," << m_network.GetCursorColumn();
    EXPECT_TRUE(m_posted.empty());
    // The box stands a column in: its inputs' operands left of it, its
    // outputs beside them on the right; below its head row one row per
    // pair.
    const NetCell* head = m_network.GetCell(0, 1);
    ASSERT_TRUE(head && head->IsBox());
    EXPECT_EQ(head->elementCode, 60);
    EXPECT_EQ(head->main.GetText(), "FB 10");
    ASSERT_TRUE(head->callLines);
    struct Slot {
        int row;
        int slot;
        const char* operand;
        bool output;
    };
    EXPECT_EQ(head->UsedSlotCount(), 0);
    for (const Slot& s : { Slot { 1, 0, "M 10.1", false }, Slot { 1, 1, "A 4.0", true }, Slot { 2, 0, "E 0.2", false },
             Slot { 2, 1, "A 4.7", true }, Slot { 3, 0, "M 2.1", false } }) {
        const NetCell* cell = m_network.GetCell(s.row, 1);
        ASSERT_TRUE(cell && cell->IsBox()) << s.operand;
        EXPECT_EQ(cell->params[s.slot].GetText(), s.operand);
        EXPECT_EQ(cell->params[s.slot].direction == kPinDirectionOutput, s.output) << s.operand;
        EXPECT_EQ(cell->callLines, head->callLines) << s.operand;
    }
    EXPECT_TRUE(m_network.GetCell(3, 1)->IsBoxFoot());
    EXPECT_EQ(m_network.GetCell(3, 1)->outputMark, kNoOutputMark);
    ASSERT_TRUE(test::StoreAnew(m_network));
    EXPECT_EQ(blockTexts(m_lines), before);
}

TEST_P(DemoStore, TheCallBoxShowsTheBlocksNameItsParametersAndTheirOperands)
{
    ASSERT_NO_FATAL_FAILURE(listed(BlockType::OB, 1));
    GfxLayout layout;
    m_network.SetLayout(&layout);
    m_network.LoadNetwork(3);
    ASSERT_EQ(m_network.GetStateFlags(), 0);
    test::RecordingPainter painter(false, 400, 200);
    m_network.Draw(painter);
    const int left = m_network.ColumnToX(1);
    const int right = m_network.ColumnToX(2);
    // Where each text stands: inside the box (0), left of it (-1) or right
    // of it (1), and on which row.
    struct Text {
        const char* text;
        int side;
        int row;
    };
    for (const Text t : { Text { "BAND", 0, 0 }, Text { "FREI", 0, 1 }, Text { "LAUF", 0, 1 }, Text { "M 10.1", -1, 1 },
             Text { "A 4.0", 1, 1 }, Text { "E 0.2", -1, 2 }, Text { "A 4.7", 1, 2 }, Text { "TAKT", 0, 3 },
             Text { "M 2.1", -1, 3 } }) {
        bool found = false;
        for (const std::string& call : painter.calls) {
            int x = 0, y = 0;
            if (std::sscanf(call.c_str(), "text %d,%d", &x, &y) != 2 || call.find(std::string("'") + t.text + "'") == std::string::npos)
                continue;
            found = true;
            EXPECT_EQ(t.side < 0 ? x < left : t.side > 0 ? x >= right : x >= left && x < right, true) << t.text;
            EXPECT_TRUE(y >= m_network.RowToY(t.row) && y < m_network.RowToY(t.row + 1)) << t.text;
        }
        EXPECT_TRUE(found) << t.text;
    }
}

TEST_P(DemoStore, ACallOfABlockTheProgramLacksIsNotShown)
{
    // Without FB 10 the listing cannot name the call's parameters.
    BlockKey fb {};
    fb.type = BlockType::FB;
    fb.number = 10;
    m_program.removeBlock(fb);
    ASSERT_NO_FATAL_FAILURE(listed(BlockType::OB, 1));
    m_network.LoadNetwork(3);
    EXPECT_NE(m_network.GetStateFlags(), 0);
    EXPECT_EQ(m_posted, std::vector<int> { kCmdShowStatementList });
}

TEST_P(DemoStore, AConditionalCallStandsBehindItsEnablingLogic)
{
    // OB 1 network 3 with its call made conditional on E 1.0.
    ASSERT_NO_FATAL_FAILURE(listed(BlockType::OB, 1));
    auto call = std::find_if(m_lines.begin(), m_lines.end(),
        [](const stl::TextLine& l) { return test::PlainText(stl::LineText(l, 0, stl::kLineWidth)).rfind(":SPA FB 10", 0) == 0; });
    ASSERT_NE(call, m_lines.end());
    stl::PutText(*call, stl::GetOpCol(call->lineType), "SPB");
    ASSERT_EQ(stl::AssembleLine(*call, &m_program), 1);
    stl::LineList enable = test::AssembledLines(call->lineType == stl::LtPbStatement ? call->lineType
                                                                                     : stl::GetBaseLineType(call->lineType),
        { "U E 1.0" });
    enable.front().network = call->network;
    stl::PutText(enable.front(), stl::GetColonCol(enable.front().lineType), ":");
    m_lines.splice(call, enable);
    const std::vector<std::string> before = blockTexts(m_lines);
    m_network.LoadNetwork(3);
    ASSERT_EQ(m_network.GetStateFlags(), 0);
    // The contact (LAD) or the operand (FBD) in column 0 feeds the box's
    // enable input; the parameters start a row below its head.
    const NetCell* head = m_network.GetCell(0, 1);
    ASSERT_TRUE(head && head->IsBox());
    EXPECT_EQ(head->elementCode, 62);
    EXPECT_EQ(head->inputNumber, 1);
    EXPECT_EQ(head->UsedSlotCount(), 0);
    ASSERT_TRUE(m_network.GetCell(1, 1));
    EXPECT_EQ(m_network.GetCell(1, 1)->params[0].GetText(), "M 10.1");
    ASSERT_TRUE(test::StoreAnew(m_network));
    EXPECT_EQ(blockTexts(m_lines), before);
}

TEST_P(DemoStore, ACallMarkedAsStatementListOpensThereWithItsComment)
{
    // The network of a real program: BLD 131, a comment on a BLD 130, the
    // call of FB 61 with its parameters. It was shown as a call box and
    // stored as the call alone.
    auto compile = [this](const char* name, uint8_t type, uint16_t number, std::vector<std::string> rows) {
        demo::SourceBlock block;
        block.name = name;
        block.key.type = type;
        block.key.number = number;
        block.rows = std::move(rows);
        std::vector<demo::SourceError> errors;
        ASSERT_TRUE(demo::CompileBlock(block, m_program, errors))
            << (errors.empty() ? std::string() : demo::FormatError(errors.front()));
    };
    ASSERT_NO_FATAL_FAILURE(compile("FB61.AWL", BlockType::FB, 61,
        { "Netzwerk 1 von 1             Zeitintervall", "NAME :ZEIT", "BEZ  :TAKT      E/A/D/B/T/Z: E  BI/BY/W/D: BI",
            "BEZ  :ZEIT      E/A/D/B/T/Z: A  BI/BY/W/D: BI", "     :U    =TAKT", "     :=    =ZEIT", "     :BE" }));
    std::string commented = "     :BLD  130";
    commented.resize(47, ' ');
    commented += "Einstellung Zeitintervall fuer";
    ASSERT_NO_FATAL_FAILURE(compile("PB5.AWL", BlockType::PB, 5,
        { "Netzwerk 1 von 2", "     :BLD  131", commented,
            "     :SPA  FB  61", "NAME :ZEIT", "TAKT :     M   2.1", "ZEIT :     A   4.1", "     :***", "Netzwerk 2 von 2",
            "     :U    E   1.0", "     :=    A   1.0", "     :BE" }));
    ASSERT_NO_FATAL_FAILURE(listed(BlockType::PB, 5));
    const std::vector<std::string> before = blockTexts(m_lines);
    ASSERT_NE(std::find(before.begin(), before.end(), ":BLD 130 Einstellung Zeitintervall fuer"), before.end());
    m_network.LoadNetwork(1);
    EXPECT_EQ(m_network.GetStateFlags(), StateNotDisplayable);
    EXPECT_EQ(m_posted, std::vector<int> { kCmdShowStatementList });
    m_network.LoadNetwork(2);
    EXPECT_EQ(m_network.GetStateFlags(), 0);
    EXPECT_EQ(blockTexts(m_lines), before);
}

TEST_P(DemoStore, TheMoveBoxOfTheOrderNetworkShowsItsInputAndOutput)
{
    // PB 3 network 2: "L MW 20", "T DW 0" after "A DB 10".
    ASSERT_NO_FATAL_FAILURE(listed(BlockType::PB, 3));
    m_network.LoadNetwork(2);
    ASSERT_EQ(m_network.GetStateFlags(), 0);
    const NetCell* move = nullptr;
    for (int r = 0; r < m_network.GetRowCount() && !move; ++r)
        for (int c = 0; c < m_network.GetColumnCount() && !move; ++c)
            if (const NetCell* cell = m_network.GetCell(r, c); cell && cell->IsBox() && cell->elementCode == 14) {
                move = cell;
                // Its input's operand stands in the column left of it.
                EXPECT_GE(c, 1);
            }
    ASSERT_TRUE(move);
    ASSERT_EQ(move->UsedSlotCount(), 2);
    EXPECT_EQ(move->params[0].GetText(), "MW 20");
    EXPECT_EQ(move->params[0].pin, 1);
    EXPECT_EQ(move->params[1].GetText(), "DW 0");
    EXPECT_EQ(move->params[1].pin, 2);
}

TEST_P(DemoStore, EveryNetworkOfTheListedDemoComesBackByteForByteOrIsNotShown)
{
    // The blocks as the editor lists them: comments, the call's name and
    // parameter lines, FB 10's declarations (its first network is never
    // shown).
    struct Block {
        uint8_t type;
        uint16_t number;
    };
    int stored = 0;
    std::vector<std::string> refused;
    for (const Block b : { Block { BlockType::OB, 1 }, Block { BlockType::PB, 1 }, Block { BlockType::PB, 2 },
             Block { BlockType::PB, 3 }, Block { BlockType::FB, 10 } }) {
        ASSERT_NO_FATAL_FAILURE(listed(b.type, b.number));
        const std::vector<std::string> before = blockTexts(m_lines);
        for (unsigned n = 1; n <= m_network.GetNetworkCount(); ++n) {
            m_network.LoadNetwork(n);
            if (m_network.GetStateFlags() != 0) {
                refused.push_back(std::to_string(b.type) + "/" + std::to_string(b.number) + "/" + std::to_string(n));
                continue;
            }
            stored += test::StoreAnew(m_network) ? 1 : 0;
        }
        EXPECT_EQ(blockTexts(m_lines), before) << int(b.type) << " " << b.number;
    }
    // Every network but FB 10's only one (its declarations and its jump to
    // a label, which no diagram shows).
    EXPECT_EQ(stored, 13);
    EXPECT_EQ(refused, (std::vector<std::string> { "8/10/1" }));
}

INSTANTIATE_TEST_SUITE_P(Modes, DemoStore, ::testing::Values(2, 1), [](const auto& info) {
    return info.param == 2 ? std::string("Ladder") : std::string("FunctionBlocks");
});
#endif // TARLON_DEMO_PROGRAM

INSTANTIATE_TEST_SUITE_P(Ladder, LadderBoxes, ::testing::Values(2));

INSTANTIATE_TEST_SUITE_P(Modes, Store, ::testing::Values(2, 1), [](const auto& info) {
    return info.param == 2 ? std::string("Ladder") : std::string("FunctionBlocks");
});

} // namespace
} // namespace tarlon::graphic
