#pragma once

// The order of the cross-reference list as the order dialog (153) edits it:
// three square matrices of check boxes (areas 10 x 10, block types 7 x 7,
// widths 4 x 4), a row per rank and a column per thing placed; ticking a box
// clears the other ticks of its row and its column. Two radio groups choose
// the direction of operand and bit numbers. The dialog shows the boxes by
// their control ids (controlId) and hands each click to click.

#include "lists/xref/core/XrefList.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tarlon::lists {

class OrderMatrix
{
public:
    // size rows and columns; bits[c] the setting bit of column c.
    OrderMatrix(int size, std::vector<uint16_t> bits, std::vector<int> controls);

    int size() const { return m_size; }
    bool ticked(int row, int column) const { return m_ticks[size_t(row * m_size + column)] != 0; }
    void setTick(int row, int column, bool on) { m_ticks[size_t(row * m_size + column)] = on; }
    // A click on box (row, column): the box alone ticked in its row and
    // column.
    void click(int row, int column);
    // The row's ticked columns as setting bits.
    uint16_t rowMask(int row) const;
    // Ticks the boxes of a row from setting bits.
    void setRowMask(int row, uint16_t mask);
    int controlId(int row, int column) const { return m_controls[size_t(row * m_size + column)]; }
    // The box of a control id; false when the matrix has none.
    bool boxOf(int control, int& row, int& column) const;

private:
    int m_size;
    std::vector<uint16_t> m_bits;
    std::vector<int> m_controls; // row-major
    std::vector<uint8_t> m_ticks;
};

class XrefOrder
{
public:
    static constexpr int kOperandRadio = 1715;
    static constexpr int kBitRadio = 1130;

    XrefOrder();

    OrderMatrix areas;
    OrderMatrix blockTypes;
    OrderMatrix widths;
    int operandOrder = -1; // radio 1715: 0 ascending, 1 descending, else unsorted; -1 none chosen
    int bitOrder = -1; // radio 1130

    void load(const XrefSettings& settings);
    void store(XrefSettings& settings) const;
    // A click on any box of the three matrices (by control id); false when
    // the id is none of theirs.
    bool click(int control);
};

} // namespace tarlon::lists
