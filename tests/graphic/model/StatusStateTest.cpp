// The signal state of the points of a cell under online status: small grids
// built cell by cell, the results the PLC sent for their entries, and the
// answer of each point (0 no state, 1 signal 0, 2 signal 1).

#include "graphic/model/StatusState.h"

#include "graphic/model/Network.h"

#include "GraphicTestSupport.h"
#include "RecordingPainter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace tarlon::graphic {
namespace {

using test::FakeLibrary;

constexpr uint16_t kElement = FlagBoxHead | FlagBoxFoot | FlagMainSlot;
constexpr int kNone = kNoStatusPair;

struct CellSpec {
    int row;
    int column;
    int kind;
    int code;
    uint16_t flags;
    uint8_t operandKind; // 0x11 an input bit, 0x65 a timer
    uint8_t bit;
    int32_t pair;
};

// One result: its value word and its status byte (S5 and S7 alike).
struct Result {
    uint16_t value;
    uint8_t status;
    uint8_t kind = 0; // 21: the item of a bit statement (no value)
};

struct Case {
    const char* name;
    bool lad;
    bool s7;
    std::initializer_list<CellSpec> cells;
    std::initializer_list<Result> results;
    int row;
    int column;
    int point;
    uint8_t expected;
    bool invalid = false;
};

// Contacts and coils of a ladder network are one-row boxes with their operand.
CellSpec statusContact(int row, int column, int32_t pair, uint16_t more = 0)
{
    return { row, column, CellBox, 1, uint16_t(kElement | more | FlagStatusShown), 0x11, 3, pair };
}
CellSpec statusLine(int row, int column) { return { row, column, CellLine, 0, FlagStatusShown, 0, 0, kNone }; }

struct StatusGrid {
    explicit StatusGrid(const Case& c) : library(c.lad)
    {
        network.SetBoxLibrary(&library);
        int rows = 1;
        int columns = 1;
        for (const CellSpec& s : c.cells) {
            NetCell* cell = network.GetOrCreateCell(s.row, s.column);
            cell->kind = s.kind;
            cell->elementCode = s.code;
            cell->flags = s.flags;
            cell->main.kind = s.operandKind;
            cell->main.bit = s.bit;
            cell->statusIndices = s.pair;
            rows = std::max(rows, s.row + 1);
            columns = std::max(columns, s.column + 1);
        }
        network.SetUsedSize(rows, columns);
        results.s7 = c.s7;
        results.invalid = c.invalid;
        for (const Result& r : c.results) {
            StatusOperand& e = results.entries.emplace_back();
            e.value = r.value;
            e.kind = r.kind;
            (c.s7 ? e.statusS7 : e.statusS5) = r.status;
        }
    }
    GfxNetwork network;
    FakeLibrary library;
    GfxStatusResults results;
};

constexpr uint8_t R = 2;
constexpr uint8_t STA = 4;
constexpr uint8_t OR = 8;

TEST(StatusState, PointsOfLadderAndFunctionBlockCells)
{
    const Case cases[] = {
        // Ladder, S5: the operand is the operand's bit in the value word.
        { "contact whose input bit is 1", true, false, { statusContact(0, 0, 0) }, { { 0x08, 0 } }, 0, 0, 2, 2 },
        { "contact whose input bit is 0", true, false, { statusContact(0, 0, 0) }, { { 0xF7, R } }, 0, 0, 2, 1 },
        // A bit statement's item brings no value: the status bit is the
        // operand's signal.
        { "bit statement, status bit set", true, false, { statusContact(0, 0, 0) }, { { 0, STA, 21 } }, 0, 0, 2, 2 },
        { "bit statement, status bit clear", true, false, { statusContact(0, 0, 0) }, { { 0xFF, R, 21 } }, 0, 0, 2,
            1 },
        { "after a contact: its result of logic", true, false, { statusContact(0, 0, 0) }, { { 0, R } }, 0, 0, 3, 2 },
        { "after a contact with result 0", true, false, { statusContact(0, 0, 0) }, { { 0x08, 0 } }, 0, 0, 3, 1 },
        // Where a branch joins, the contact shows its operand, turned for a
        // normally closed one.
        { "branch contact, normally closed", true, false, { statusContact(0, 0, 0, FlagLinkDown | FlagStatusNegated) },
            { { 0x08, R } }, 0, 0, 3, 1 },
        { "input in column 0 is the power rail", true, false, { statusContact(0, 0, 0) }, { { 0, 0 } }, 0, 0, 5, 2 },
        { "input behind lines back to the rail", true, false, { statusLine(0, 0), statusLine(0, 1), statusContact(0, 2, 0) },
            { { 0, 0 } }, 0, 2, 5, 2 },
        { "input behind a contact with result 0", true, false, { statusContact(0, 0, 0), statusContact(0, 1, 1) },
            { { 0, 0 }, { 0, R } }, 0, 1, 5, 1 },
        { "input behind a contact with result 1", true, false, { statusContact(0, 0, 0), statusContact(0, 1, 1) },
            { { 0, R }, { 0, 0 } }, 0, 1, 5, 2 },
        { "a branch's link shows the result at its end", true, false,
            { statusContact(0, 0, 0, FlagLinkDown), statusContact(1, 0, 1) }, { { 0, 0 }, { 0, R } }, 0, 0, 4, 2 },
        { "a link down to coils carries what leaves its contact", true, false,
            { statusContact(0, 0, 0, FlagLinkDown) }, { { 0, R } }, 0, 0, 4, 2 },
        { "a coil shows its output's bit", true, false,
            { statusContact(0, 0, 0), { 0, 1, CellBox, 10, kElement | FlagStatusShown, 0x21, 0, 1 } },
            { { 0, R }, { 0x01, R } }, 0, 1, 3, 2 },
        // Timers and counters: the two top bits of the value differ.
        { "timer running", true, false, { { 0, 0, CellBox, 20, kElement | FlagStatusShown, 0x65, 0, 0 } },
            { { 0x4000, 0 } }, 0, 0, 2, 2 },
        { "timer with both top bits", true, false, { { 0, 0, CellBox, 20, kElement | FlagStatusShown, 0x65, 0, 0 } },
            { { 0xC000, R } }, 0, 0, 2, 1 },
        // Ladder, S7: the result of logic, not the operand's bit.
        { "S7 contact follows its result of logic", true, true, { statusContact(0, 0, 0) }, { { 0x00, R } }, 0, 0, 2, 2 },
        { "S7 contact with result 0 and bit set", true, true, { statusContact(0, 0, 0) }, { { 0x08, 0 } }, 0, 0, 2, 1 },

        // No state: invalid results, a cell not linked, a pair of no entry.
        { "invalid results", true, false, { statusContact(0, 0, 0) }, { { 0x08, R } }, 0, 0, 2, 0, true },
        { "cell not shown", true, false, { { 0, 0, CellBox, 1, kElement, 0x11, 3, 0 } }, { { 0x08, R } }, 0, 0, 2, 0 },
        { "pair of no entry (0xFFFF)", true, false, { statusContact(0, 0, 0xFFFF) }, { { 0x08, R } }, 0, 0, 3, 0 },
        { "no pair at all", true, false, { statusContact(0, 0, kNone) }, { { 0x08, R } }, 0, 0, 2, 0 },
        { "entry beyond the results", true, false, { statusContact(0, 0, 7) }, { { 0x08, R } }, 0, 0, 3, 0 },

        // Function block diagram.
        { "a line from column 0", false, false, { statusLine(0, 0) }, {}, 0, 0, 5, 2 },
        { "an AND box's output", false, false,
            { { 0, 0, CellOperand, 0, 0x21 | FlagStatusShown, 0x11, 0, 0 },
                { 0, 1, CellBox, 1, FlagBoxHead | FlagBoxFoot | FlagStatusShown, 0, 0, 0 } },
            { { 0, R } }, 0, 1, 3, 2 },
        { "an OR pending with a negated operand", false, false,
            { { 0, 0, CellBox, 2, FlagBoxHead | FlagBoxFoot | FlagStatusShown | FlagStatusNegated, 0, 0, 0 } },
            { { 0, R | STA | OR } }, 0, 0, 3, 1 },
        { "an input operand's bit", false, false, { { 0, 0, CellOperand, 0, 0x21 | FlagStatusShown, 0x11, 1, 0 } },
            { { 0x02, 0 } }, 0, 0, 2, 2 },
        { "S7: an input operand's status bit", false, true,
            { { 0, 0, CellOperand, 0, 0x21 | FlagStatusShown, 0x11, 1, 0 } }, { { 0x02, 0 } }, 0, 0, 2, 1 },
        { "a compare box has no signal of its own", false, false,
            { { 0, 0, CellBox, 40, FlagBoxHead | FlagBoxFoot | FlagStatusShown, 0, 0, 0 } }, { { 0, R } }, 0, 0, 1,
            0 },
        { "but its input is evaluated", false, false,
            { { 0, 0, CellBox, 40, FlagBoxHead | FlagBoxFoot | FlagStatusShown, 0, 0, 0 } }, { { 0, R } }, 0, 0, 5,
            2 },
    };
    for (const Case& c : cases) {
        StatusGrid grid(c);
        const GfxStatusState state(grid.network, grid.results);
        EXPECT_EQ(int(state.PowerFlow(grid.network.GetCell(c.row, c.column), c.row, c.column, c.point)),
            int(c.expected))
            << c.name;
    }
}

TEST(StatusState, WithoutResultsEveryPointHasNoState)
{
    const Case c { "contact", true, false, { statusContact(0, 0, 0) }, { { 0x08, R } }, 0, 0, 2, 2 };
    StatusGrid grid(c);
    EXPECT_EQ(grid.network.StatusAt(grid.network.GetCell(0, 0), 0, 0, 2), 0);
    grid.network.SetStatusResults(&grid.results);
    EXPECT_EQ(grid.network.StatusAt(grid.network.GetCell(0, 0), 0, 0, 2), 2);
    EXPECT_EQ(grid.network.StatusAt(nullptr, 0, 0, 2), 0);
}

// A wire under status is drawn as its signal: a line from the rail carries
// 1 (thick, colour 43); once the results go invalid it is drawn plain.
TEST(StatusState, TheDrawingShowsTheSignalOfAWire)
{
    const Case c { "line", true, false, { statusLine(0, 0) }, {}, 0, 0, 5, 2 };
    StatusGrid grid(c);
    GfxLayout layout;
    grid.network.SetLayout(&layout);
    grid.results.invalid = false;
    grid.network.SetStatusResults(&grid.results);
    auto wires = [&] {
        test::RecordingPainter painter;
        grid.network.DrawCell(painter, 0, 0, *grid.network.GetCell(0, 0));
        return painter.calls;
    };
    const std::vector<std::string> live = wires();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_NE(live[0].find(test::rgbText(layout.colour(ColourThickWire)) + " w3"), std::string::npos) << live[0];
    grid.results.invalid = true;
    const std::vector<std::string> plain = wires();
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_NE(plain[0].find(test::rgbText(layout.colour(ColourFlatWire)) + " w1"), std::string::npos) << plain[0];
}

} // namespace
} // namespace tarlon::graphic
