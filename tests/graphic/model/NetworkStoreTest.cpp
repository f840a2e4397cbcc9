#include "graphic/model/BoxLibrary.h"
#include "graphic/model/Network.h"

#include "GraphicTestLines.h"
#include "GraphicTestSupport.h"
#include "stl/Networks.h"

#include <gtest/gtest.h>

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
        m_lines = test::AssembledLines(stl::LtPbStatement, {});
        for (const std::string& statement : statements) {
            stl::LineList one = test::AssembledLines(stl::LtPbStatement, { statement.c_str() });
            m_lines.splice(m_lines.end(), one);
        }
        for (stl::TextLine& line : m_lines)
            stl::PutText(line, stl::GetColonCol(line.lineType), ":");
        ASSERT_EQ(stl::SplitIntoNetworks(stl::LtPbStatement, m_lines), 1);
        m_network.SetLineList(&m_lines);
    }
    // Loads network n, marks it changed and stores it: whether it stored.
    bool roundTrip(unsigned n)
    {
        m_network.LoadNetwork(n);
        EXPECT_EQ(m_network.GetStateFlags(), 0) << "network " << n << " cursor " << m_network.GetCursorRow() << ","
                                                << m_network.GetCursorColumn() << " " << m_network.IsErrorCursor();
        m_network.SetModified(ModifiedStructure);
        return m_network.StoreNetwork();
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
    // Each network alone in a block.
    struct Case {
        const char* name;
        std::vector<const char*> statements;
        bool fbdOnly;
        bool placeholders = false; // "NOPTZ": an unwired pin stands as "NOP 0"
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
    };
    for (const Case& c : cases) {
        if (c.fbdOnly && GetParam() != 1)
            continue;
        StoreOptions options = m_network.GetStoreOptions();
        options.placeholders = c.placeholders;
        m_network.SetStoreOptions(options);
        std::vector<std::string> statements(c.statements.begin(), c.statements.end());
        statements.push_back("BE");
        ASSERT_NO_FATAL_FAILURE(blockOf(statements));
        const std::vector<std::string> before = blockTexts(m_lines);
        EXPECT_TRUE(roundTrip(1)) << c.name;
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
            m_network.SetModified(ModifiedStructure);
            stored += m_network.StoreNetwork() ? 1 : 0;
        }
        EXPECT_EQ(blockTexts(m_lines), before) << entry.path().filename();
    }
    // All but the move box of PB 3 (whose input the layout does not place;
    // its store is refused).
    EXPECT_GE(stored, 11);
}

INSTANTIATE_TEST_SUITE_P(Ladder, LadderBoxes, ::testing::Values(2));

INSTANTIATE_TEST_SUITE_P(Modes, Store, ::testing::Values(2, 1), [](const auto& info) {
    return info.param == 2 ? std::string("Ladder") : std::string("FunctionBlocks");
});

} // namespace
} // namespace tarlon::graphic
