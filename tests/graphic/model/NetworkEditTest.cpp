#include "graphic/model/BoxLibrary.h"
#include "graphic/model/Network.h"

#include "GraphicTestLines.h"
#include "GraphicTestSupport.h"
#include "stl/Networks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tarlon::graphic {
namespace {

// A ladder network of the German S5 set edited with the tools: what the
// grid writes back as statements afterwards, and what undo snapshots keep.
class Edit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_library.Load(2, "KDEF.TXT"), BoxLoadDone);
        m_network.SetBoxLibrary(&m_library);
        BlockKey key;
        key.type = 4;
        key.number = 7;
        m_network.SetBlock(key);
        StoreOptions options;
        options.emptyLineBetweenRungs = false;
        m_network.SetStoreOptions(options);
        m_network.SetChangeRecorder([this] { m_snapshots.push_back(m_network.SaveGridText()); });
    }
    void load(std::initializer_list<const char*> statements)
    {
        m_lines = test::AssembledLines(stl::LtPbStatement, statements);
        for (stl::TextLine& line : m_lines)
            stl::PutText(line, stl::GetColonCol(line.lineType), ":");
        ASSERT_EQ(stl::SplitIntoNetworks(stl::LtPbStatement, m_lines), 1);
        m_network.SetLineList(&m_lines);
        m_network.LoadNetwork(1);
        ASSERT_EQ(m_network.GetStateFlags(), 0);
        m_snapshots.clear();
    }
    // The statements the grid writes, blanks made one; "-" when it cannot.
    std::vector<std::string> written() const
    {
        const std::optional<stl::LineList> lines = m_network.GenerateLines();
        if (!lines)
            return { "-" };
        std::vector<std::string> out;
        for (const stl::TextLine& line : *lines)
            out.push_back(test::PlainText(stl::LineText(line, 0, stl::kLineWidth)));
        return out;
    }

    test::GraphicEngine m_engine { "tarlonger.dll", 2 };
    BoxLibrary m_library;
    GfxNetwork m_network;
    stl::LineList m_lines;
    std::vector<std::string> m_snapshots;
};

TEST_F(Edit, ToolsChangeTheRungAndTheStatementsFollow)
{
    // U E 1.0, U E 1.2, = A 1.0: contacts in columns 0 and 1, the coil in 2.
    struct Case
    {
        const char* what;
        std::function<int(GfxNetwork&)> edit;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        { "a contact behind the first, then its operand",
            [](GfxNetwork& n) { return n.KopPlaceElement(1, 0, 0) + n.SetElementOperand(0, 1, "E 1.1", 1) - 1; },
            { ":U E 1.0", ":U E 1.1", ":U E 1.2", ":= A 1.0" } },
        { "a normally closed contact in front of the coil",
            [](GfxNetwork& n) { return n.KopPlaceElement(3, 0, 2) + n.SetElementOperand(0, 2, "M 1.0", 3) - 1; },
            { ":U E 1.0", ":U E 1.2", ":UN M 1.0", ":= A 1.0" } },
        { "the first contact deleted, the gap closed", [](GfxNetwork& n) { return n.KopDeleteElement(0, 0); },
            { ":U E 1.2", ":= A 1.0" } },
        { "the second contact made normally closed", [](GfxNetwork& n) { return n.ToggleNegation(0, 1); },
            { ":U E 1.0", ":UN E 1.2", ":= A 1.0" } },
        { "the assignment made a set coil", [](GfxNetwork& n) { return n.KopPlaceCoil(11, 0, 2); },
            { ":U E 1.0", ":U E 1.2", ":S A 1.0" } },
        { "a second coil stacked below",
            [](GfxNetwork& n) { return n.KopPlaceCoil(10, 0, 2) + n.SetElementOperand(1, 2, "A 1.1", 10) - 1; },
            { ":U E 1.0", ":U E 1.2", ":= A 1.0", ":= A 1.1" } },
        { "a branch below the first contact, a contact in it",
            [](GfxNetwork& n) {
                return n.KopToggleBranch(0, 0) + n.KopPlaceElement(1, 1, 0) + n.SetElementOperand(1, 0, "E 1.3", 1) - 2;
            },
            { ":U E 1.0", ":O E 1.3", ":U E 1.2", ":= A 1.0" } },
        { "a new rung below", [](GfxNetwork& n) {
             return n.KopPlaceElement(1, 3, 0) + n.SetElementOperand(2, 0, "E 2.0", 1)
                 + n.SetElementOperand(2, 1, "A 2.0", 10) - 2;
         },
            { ":U E 1.0", ":U E 1.2", ":= A 1.0", ":U E 2.0", ":= A 2.0" } },
    };
    for (const Case& c : cases) {
        load({ "U E 1.0", "U E 1.2", "= A 1.0", "BE" });
        const std::string before = m_network.SaveGridText();
        EXPECT_EQ(c.edit(m_network), 1) << c.what;
        EXPECT_EQ(written(), c.lines) << c.what;
        EXPECT_EQ(m_network.GetModifiedFlags() & ModifiedStructure, ModifiedStructure) << c.what;
        // The first snapshot is the grid before the edit, and brings it back.
        ASSERT_FALSE(m_snapshots.empty()) << c.what;
        EXPECT_EQ(m_snapshots.front(), before) << c.what;
        ASSERT_TRUE(m_network.RestoreGridText(m_snapshots.front())) << c.what;
        EXPECT_EQ(written(), (std::vector<std::string> { ":U E 1.0", ":U E 1.2", ":= A 1.0" })) << c.what;
    }
}

TEST_F(Edit, ToolsWhereTheyDoNotApplyChangeNothing)
{
    load({ "U E 1.0", "U E 1.2", "= A 1.0", "BE" });
    const std::string grid = m_network.SaveGridText();
    EXPECT_EQ(m_network.KopDeleteElement(0, 5), 0); // an empty cell
    EXPECT_EQ(m_network.ToggleNegation(0, 2), 0); // a coil
    EXPECT_EQ(m_network.KopPlaceCoil(10, 0, 7), 0); // nothing before it
    EXPECT_EQ(m_network.KopPlaceElement(1, 0, 6), 0); // not at a rung's end
    EXPECT_EQ(m_network.SetElementOperand(0, 5, "E 1.0", 1), 0);
    EXPECT_EQ(m_network.KopPlaceElement(1, 600, 0), 0);
    EXPECT_EQ(m_network.SaveGridText(), grid);
    EXPECT_TRUE(m_snapshots.empty());
    EXPECT_EQ(m_network.GetModifiedFlags(), 0);
    // A text that is no grid leaves the grid.
    EXPECT_FALSE(m_network.RestoreGridText("no grid"));
    EXPECT_EQ(m_network.SaveGridText(), grid);
}

TEST_F(Edit, DeletingTheOnlyContactTakesTheRungAndItsCoils)
{
    load({ "U E 1.0", "= A 1.0", "= A 1.1", "U E 2.0", "U E 2.1", "= A 2.0", "BE" });
    EXPECT_EQ(m_network.KopDeleteElement(0, 0), 1);
    EXPECT_EQ(written(), (std::vector<std::string> { ":U E 2.0", ":U E 2.1", ":= A 2.0" }));
    // A line toggled twice is as before; a contact deleted from a branch
    // takes its branch with it.
    load({ "U E 1.0", "O E 1.1", "= A 1.0", "BE" });
    EXPECT_EQ(m_network.KopDeleteElement(1, 0), 1);
    EXPECT_EQ(written(), (std::vector<std::string> { ":U E 1.0", ":= A 1.0" }));
}

} // namespace
} // namespace tarlon::graphic
