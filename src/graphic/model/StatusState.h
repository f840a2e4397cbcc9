#pragma once

// The signal state at a point of a cell while the online status of the
// graphic editor runs: from the cell, its neighbours, its status index pair
// (the entries of the status request its statements were linked to) and
// the results the PLC sent for them, one of three answers:
//
//   0 no state (the cell is drawn as without status), 1 signal 0, 2 signal 1
//
// A point is the part of a cell the drawing asks for: the box's or
// operand's own connection (1, function blocks), the element's operand (2),
// the signal after the element (3), the vertical link down from it (4) and
// the signal arriving from the left (5). The S5 and the S7 form read the
// status byte of their own (offset 13 or 14 of an entry: bit value 2 the
// result of logic, 4 the operand status, 8 an OR pending); within each the
// rules of a ladder and of a function block network differ.
//
// In a ladder network of this model contacts and coils are one-row box
// cells with their operand in the main slot; the rules take them where
// they speak of the operand cells of a rung.

#include "graphic/model/Cell.h"

#include "common/SharedTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarlon::graphic {

class GfxNetwork;

enum StatusPoint : int {
    StatusPointMain = 1,
    StatusPointOperand = 2,
    StatusPointOutput = 3,
    StatusPointLink = 4,
    StatusPointInput = 5,
};

// The results of the status shown: one entry per status entry of the
// request, in its order. While invalid (before the first good read, and
// after the PLC kept silent past the time-out) every point has no state.
struct GfxStatusResults
{
    std::vector<StatusOperand> entries;
    bool invalid = true;
    bool s7 = false;
    // The texts a timer or counter box shows beside it for its entry: the
    // time value or count, and the flag letters. Unset: none shown.
    std::function<void(const StatusOperand& entry, bool counter, std::string& value, std::string& flags)>
        timerTexts;
};

// The index pair of a cell: the low byte its own entry, the high byte a
// second one; 255 in a byte is none.
constexpr int32_t kNoStatusPair = -1;
constexpr uint8_t kNoStatusEntry = 255;

class GfxStatusState
{
public:
    GfxStatusState(const GfxNetwork& network, const GfxStatusResults& results);

    // The S7 form when the results are an S7 CPU's, else the S5 form.
    uint8_t PowerFlow(const NetCell* cell, int row, int column, int point) const;
    uint8_t StatusPowerFlowS5(const NetCell* cell, int row, int column, int point) const;
    uint8_t StatusPowerFlowS7(const NetCell* cell, int row, int column, int point) const;

    // '1' when the slot's bit of the entry's value word is set, else '0'
    // (the bit parameters of a box).
    static char StatusBitChar(const StatusOperand& entry, const OperandSlot& slot);

private:
    uint8_t evaluate(const NetCell* cell, int row, int column, int point, bool s7) const;
    uint8_t ladder(const NetCell& cell, int row, int column, int point) const;
    uint8_t ladderLink(int row, int column) const;
    uint8_t ladderInput(int row, int column) const;
    uint8_t fbd(const NetCell& cell, int row, int column, int point) const;
    uint8_t fbdOutput(const NetCell& cell, int row, int column) const;
    uint8_t fbdLink(int row, int column) const;
    uint8_t fbdMain(const NetCell& cell, int row, int column, int point) const;

    // The status byte of an entry and its bits; false for an index out of
    // the results.
    const StatusOperand* entry(int index) const;
    bool rlo(int index) const;
    bool sta(int index) const;
    bool orPending(int index) const;
    uint8_t bySignal(bool on) const { return on ? 2 : 1; }
    uint8_t rloState(int index) const { return entry(index) ? bySignal(rlo(index)) : 0; }
    // The signal of a timer or counter entry: its two top bits differ.
    uint8_t timerSignal(const NetCell& cell) const;
    bool operandBit(const NetCell& cell) const;
    // R with its OR and the cell's negation folded in (the box rules).
    uint8_t negatedRule(const NetCell& cell, int index) const;
    // A cell walked along its row (an output to the right, other elements
    // to the left) or up its column, to the first cell with an operand;
    // null when the walk met a missing cell.
    const NetCell* walkRow(const NetCell& cell, int row, int column) const;
    const NetCell* walkColumn(const NetCell& cell, int row, int column) const;
    const NetCell* at(int row, int column) const;
    // The head cell of a box (row moves to its row), else the cell itself.
    const NetCell* baseOf(const NetCell& cell, int& row, int column) const;

    const GfxNetwork& m_network;
    const GfxStatusResults& m_results;
    mutable bool m_s7 = false; // the form being evaluated
};

// The entry index of a cell's pair (low byte, high byte); kNoStatusEntry for
// none.
inline uint8_t StatusEntryOf(const NetCell& cell) { return uint8_t(cell.statusIndices & 0xFF); }
inline uint8_t SecondStatusEntryOf(const NetCell& cell) { return uint8_t((cell.statusIndices >> 8) & 0xFF); }

} // namespace tarlon::graphic
