/*
 * Loads short S5 statement lists into a grid, applies editing tools to it and checks the result
 * three ways: the statements the grid writes back, the undo snapshots recorded, and the modified
 * flags. The fixture's load() clears the snapshots, so those found after an edit belong to that
 * edit. Tools that do not apply must answer 0 and leave grid text, snapshots and flags alone. One
 * test skips the statements and builds its ladder grids cell by cell, to reach the structure check
 * directly.
 */
#include "NetworkEditFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace tarlon::graphic {
namespace {

using Edit = test::LadEditFixture;
using FbdEdit = test::FbdEditFixture;

TEST_F(Edit, ToolsChangeTheRungAndTheStatementsFollow)
{
    // U E 1.0, U E 1.2, = A 1.0: contacts in columns 0 and 1, the coil in 2.
    struct Case
    {
        const char* what;
        // Answers 1 when each call in it answers 1: a case with several calls adds their answers
        // and subtracts the surplus, so two calls give 1 + 1 - 1. The first argument of a placing
        // tool is the element code; as the cases show, 1 is a contact, 3 a normally closed one, 10
        // an assignment and 11 a set coil.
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
                // Three calls, so 2 is taken off. The branch opened at row 0 lies in row 1, which
                // is why the contact and its operand go to (1, 0).
                return n.KopToggleBranch(0, 0) + n.KopPlaceElement(1, 1, 0) + n.SetElementOperand(1, 0, "E 1.3", 1) - 2;
            },
            { ":U E 1.0", ":O E 1.3", ":U E 1.2", ":= A 1.0" } },
        // A new rung has an input contact in front of the contact placed.
        { "a new rung below", [](GfxNetwork& n) {
             // The tool is used on row 3, but the rung is expected in row 2, so one row stays free
             // below the old rung in row 0. Three operands are typed for one placed contact, as
             // the tool also supplies the input contact and the coil: four calls, less 3.
             return n.KopPlaceElement(1, 3, 0) + n.SetElementOperand(2, 0, "E 2.0", 1)
                 + n.SetElementOperand(2, 1, "E 2.1", 1) + n.SetElementOperand(2, 2, "A 2.0", 10) - 3;
         },
            { ":U E 1.0", ":U E 1.2", ":= A 1.0", ":U E 2.0", ":U E 2.1", ":= A 2.0" } },
    };
    for (const Case& c : cases) {
        // Loaded anew for each case, so no edit builds on the grid of the one before. BE closes
        // the block and is not among the statements the grid writes.
        load({ "U E 1.0", "U E 1.2", "= A 1.0", "BE" });
        const std::string before = m_network.SaveGridText();
        EXPECT_EQ(c.edit(m_network), 1) << c.what;
        EXPECT_EQ(written(), c.lines) << c.what;
        // Masked, as an edit may set other flags besides this one.
        EXPECT_EQ(m_network.GetModifiedFlags() & ModifiedStructure, ModifiedStructure) << c.what;
        // The first snapshot is the grid before the edit, and brings it back.
        ASSERT_FALSE(m_snapshots.empty()) << c.what;
        // The front and not the back: an edit made of several calls can record more than one
        // snapshot.
        EXPECT_EQ(m_snapshots.front(), before) << c.what;
        ASSERT_TRUE(m_network.RestoreGridText(m_snapshots.front())) << c.what;
        // Checked through the statements too, so the restored grid must still be one that can be
        // written, not just equal text.
        EXPECT_EQ(written(), (std::vector<std::string> { ":U E 1.0", ":U E 1.2", ":= A 1.0" })) << c.what;
    }
}

TEST_F(Edit, ToolsWhereTheyDoNotApplyChangeNothing)
{
    // One rung in row 0: contacts in columns 0 and 1, the coil in column 2. The columns from 5 on
    // used below are therefore empty.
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
    // Compared whole, not masked as in the test above: a refused tool may set no flag at all.
    EXPECT_EQ(m_network.GetModifiedFlags(), 0);
    // A text that is no grid leaves the grid.
    EXPECT_FALSE(m_network.RestoreGridText("no grid"));
    // The text must be refused before the grid is given up; clearing first and parsing afterwards
    // would fail here.
    EXPECT_EQ(m_network.SaveGridText(), grid);
}

TEST_F(Edit, DeletingTheOnlyContactTakesTheRungAndItsCoils)
{
    // The first rung has a single contact feeding two coils. Without that contact the coils have
    // no logic in front of them, so both go with it and only the second rung is written.
    load({ "U E 1.0", "= A 1.0", "= A 1.1", "U E 2.0", "U E 2.1", "= A 2.0", "BE" });
    EXPECT_EQ(m_network.KopDeleteElement(0, 0), 1);
    EXPECT_EQ(written(), (std::vector<std::string> { ":U E 2.0", ":U E 2.1", ":= A 2.0" }));
    // A line toggled twice is as before; a contact deleted from a branch
    // takes its branch with it.
    load({ "U E 1.0", "O E 1.1", "= A 1.0", "BE" });
    // E 1.1 is the parallel branch in row 1. Its removal leaves E 1.0 feeding the coil, so unlike
    // above the rung stays.
    EXPECT_EQ(m_network.KopDeleteElement(1, 0), 1);
    EXPECT_EQ(written(), (std::vector<std::string> { ":U E 1.0", ":= A 1.0" }));
}

TEST_F(Edit, LadderLinksMustJoinWhereOneInputTakesThem)
{
    // Grids drawn by hand: "c" a contact, "-" a line, "|" a link down from
    // the cell, "T1"/"T3" rows of an on-delay timer taking input 1 or 3.
    struct Case
    {
        const char* what;
        std::vector<std::vector<const char*>> rows;
        // What CheckLadStructure answers: 1 for a sound grid, 0 for a refused one, with the
        // network's cursor then on the failing cell.
        int answer;
        // Neither refused case sets a place of its own, so both expect the cursor at 0,0, the cell
        // where the first link goes down.
        int failingRow = 0;
        int failingColumn = 0;
    };
    // The first two grids differ only in row 1. With "T3" there, the joined contacts would feed
    // inputs 1 and 3 at once, which is refused; without it the join leads to input 1 alone and is
    // accepted.
    const Case cases[] = {
        { "two contacts in parallel into the timer's start", { { "c|", "T1" }, { "c", "T3" } }, 0 },
        { "two contacts in parallel, then the timer's start", { { "c|", "T1" }, { "c" } }, 1 },
        { "a branch opened again before it closed", { { "c|", "-", "-|", "c" }, { "c", "c", "c" } }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cells of the case before would otherwise remain wherever the new grid has none.
        m_network.ClearGrid();
        int columns = 0;
        for (size_t r = 0; r < c.rows.size(); ++r) {
            // Rows may differ in length, so the widest counts: rows of 2 and 1 cells give 2
            // columns.
            columns = std::max(columns, int(c.rows[r].size()));
            for (size_t k = 0; k < c.rows[r].size(); ++k) {
                const std::string text = c.rows[r][k];
                NetCell* cell = m_network.GetOrCreateCell(int(r), int(k));
                if (text[0] == 'c') {
                    cell->kind = CellBox;
                    cell->flags = FlagBoxHead | FlagBoxFoot | FlagMainSlot;
                    cell->elementCode = 1;
                    cell->main.Parse(nullptr, "E 1." + std::to_string(r * 8 + k));
                } else if (text[0] == '-') {
                    cell->kind = CellLine;
                } else if (text[0] == 'T') {
                    cell->kind = CellBox;
                    cell->elementCode = 21;
                    // A timer over two rows has its head in row 0 and its foot in row 1. In the
                    // case with a single timer row only the head exists.
                    cell->flags = r == 0 ? FlagBoxHead : FlagBoxFoot;
                    cell->inputNumber = uint8_t(text[1] - '0');
                }
                // Has to follow the branches above, since the template is looked up by the element
                // code they set.
                cell->boxTemplate = m_network.GetTemplate(cell->elementCode);
                // Added last, because the branches assign the flags outright and would wipe out a
                // link set earlier.
                if (text.find('|') != std::string::npos)
                    cell->flags |= FlagLinkDown;
            }
        }
        // The cells were filled in directly, not by a tool, so the used size is given by hand.
        m_network.SetUsedSize(int(c.rows.size()), columns);
        EXPECT_EQ(m_network.CheckLadStructure(), c.answer) << m_network.GetCursorRow() << "," << m_network.GetCursorColumn();
        if (c.answer == 0) {
            EXPECT_EQ(std::make_pair(m_network.GetCursorRow(), m_network.GetCursorColumn()),
                std::make_pair(c.failingRow, c.failingColumn));
        }
    }
}

TEST_F(FbdEdit, ToolsChangeTheBoxesAndTheStatementsFollow)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> network;
        // Gets the fixture as well, to find cells by operand text through at(). C++ does not let a
        // test body reach a protected member through a reference to its base class, so at() has to
        // be public there.
        std::function<int(FbdEdit&, GfxNetwork&)> edit;
        std::vector<std::string> lines;
    };
    const std::vector<const char*> three { "U E 1.0", "U E 1.1", "U E 1.2", "= A 1.0" };
    const std::vector<const char*> stacked { "U E 1.0", "= A 1.0", "= A 1.1", "= A 1.2" };
    const Case cases[] = {
        { "the middle input deleted", three,
            [](FbdEdit& t, GfxNetwork& n) { return n.FupDeleteElement(t.at("E 1.1").first, t.at("E 1.1").second); },
            { ":U E 1.0", ":U E 1.2", ":= A 1.0" } },
        { "the first input deleted", three,
            [](FbdEdit& t, GfxNetwork& n) { return n.FupDeleteElement(t.at("E 1.0").first, t.at("E 1.0").second); },
            { ":U E 1.1", ":U E 1.2", ":= A 1.0" } },
        { "the last input deleted", three,
            [](FbdEdit& t, GfxNetwork& n) { return n.FupDeleteElement(t.at("E 1.2").first, t.at("E 1.2").second); },
            { ":U E 1.0", ":U E 1.1", ":= A 1.0" } },
        { "the AND box made an OR box", three,
            [](FbdEdit& t, GfxNetwork& n) {
                const auto [r, c] = t.at("E 1.1");
                // An operand's box stands one column to its right, hence c + 1. Placing an OR on
                // the AND box changes its kind instead of adding a box.
                return n.FupPlaceElement(2, r, c + 1);
            },
            // Its inputs carry its code: the first is written as an OR too.
            { ":O E 1.0", ":O E 1.1", ":O E 1.2", ":= A 1.0" } },
        { "an input added behind a middle input, then its operand", three,
            [](FbdEdit& t, GfxNetwork& n) {
                const auto [r, c] = t.at("E 1.1");
                // The place is looked up before the edit. The new input appears in the row below
                // the operand clicked, so its operand goes to r + 1, and E 1.2 is still written
                // after it.
                return n.FupPlaceElement(1, r, c) + n.SetElementOperand(r + 1, c, "E 1.5", 1) - 1;
            },
            { ":U E 1.0", ":U E 1.1", ":U E 1.5", ":U E 1.2", ":= A 1.0" } },
        { "an input added behind the last input, then its operand", three,
            [](FbdEdit& t, GfxNetwork& n) {
                const auto [r, c] = t.at("E 1.2");
                return n.FupPlaceElement(1, r, c) + n.SetElementOperand(r + 1, c, "E 1.5", 1) - 1;
            },
            { ":U E 1.0", ":U E 1.1", ":U E 1.2", ":U E 1.5", ":= A 1.0" } },
        { "the assignment made a set", three,
            [](FbdEdit& t, GfxNetwork& n) {
                const auto [r, c] = t.at("A 1.0");
                // For an output the order is reversed: the operand stands to the right of its box,
                // so the box is at c - 1.
                return n.FupPlaceCoil(11, r, c - 1);
            },
            { ":U E 1.0", ":U E 1.1", ":U E 1.2", ":S A 1.0" } },
        { "the middle one of three stacked outputs deleted", stacked,
            [](FbdEdit& t, GfxNetwork& n) {
                const auto [r, c] = t.at("A 1.1");
                return n.FupDeleteElement(r, c - 1);
            },
            { ":U E 1.0", ":= A 1.0", ":= A 1.2" } },
        { "the last one of three stacked outputs deleted", stacked,
            [](FbdEdit& t, GfxNetwork& n) {
                const auto [r, c] = t.at("A 1.2");
                return n.FupDeleteElement(r, c - 1);
            },
            { ":U E 1.0", ":= A 1.0", ":= A 1.1" } },
        { "the only input of a box deleted takes the box and its output", { "U E 1.0", "= A 1.0", "***", "U E 2.0", "= A 2.0" },
            [](FbdEdit& t, GfxNetwork& n) { return n.FupDeleteElement(t.at("E 1.0").first, t.at("E 1.0").second); },
            {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, as the case is const and BE must be added at the end.
        std::vector<const char*> statements = c.network;
        statements.push_back("BE");
        // An ASSERT inside load() leaves only load(); the wrapper ends the test too, before an
        // edit runs on a half-loaded network.
        ASSERT_NO_FATAL_FAILURE(load(statements));
        const std::string before = m_network.SaveGridText();
        ASSERT_EQ(c.edit(*this, m_network), 1);
        // An empty list means a grid that writes nothing, which is not the "-" of a grid that
        // cannot be written. The last case expects it although a second network follows "***",
        // because load() loads network 1 only.
        EXPECT_EQ(written(), c.lines);
        EXPECT_EQ(m_network.GetModifiedFlags() & ModifiedStructure, ModifiedStructure);
        // The first snapshot is the grid before the edit: undo restores it.
        ASSERT_FALSE(m_snapshots.empty());
        EXPECT_EQ(m_snapshots.front(), before);
    }
}

TEST_F(FbdEdit, ToolsWhereTheyDoNotApplyChangeNothing)
{
    // Loaded once for both cases, which is enough because neither may change anything.
    load({ "U E 1.0", "U E 1.1", "= A 1.0", "BE" });
    const std::string before = m_network.SaveGridText();
    const auto [r, c] = at("E 1.0");
    struct Case
    {
        const char* what;
        std::function<int(GfxNetwork&)> edit;
    };
    // The ladder tool is aimed at c + 1, the AND box itself, so its refusal cannot come from an
    // empty cell. Tests that add the answers of a Fup and a Kop tool rely on the unsuitable one
    // giving 0.
    const Case cases[] = {
        { "delete on an empty place", [](GfxNetwork& n) { return n.FupDeleteElement(20, 5); } },
        // Copied in: clang 14 does not capture a structured binding.
        { "a ladder tool", [r = r, c = c](GfxNetwork& n) { return n.KopDeleteElement(r, c + 1); } },
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.edit(m_network), 0) << k.what;
        EXPECT_EQ(m_network.SaveGridText(), before) << k.what;
    }
    EXPECT_TRUE(m_snapshots.empty());
}

} // namespace
} // namespace tarlon::graphic
