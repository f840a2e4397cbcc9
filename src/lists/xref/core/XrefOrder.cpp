/*
 * Keeps the ticks of the three ranking matrices and converts them to and from the sort masks of
 * the settings. load fills the ticks row by row from the masks, click finds the matrix that owns a
 * control id and moves the tick there, and store packs each row into a mask again. A column has
 * the same index in a matrix's bits, control ids and ticks, so the three must keep one column
 * order.
 */
#include "lists/xref/core/XrefOrder.h"

#include <algorithm>

namespace tarlon::lists {

namespace {

// The area matrix: per column its first control id; row 1 is that id, row
// 10 the next one and rows 2-9 the eight after it (column 7 breaks its run
// after row 5).
std::vector<int> areaControls()
{
    static constexpr std::array<int, 10> kFirst { 1493, 1024, 1577, 1871, 2424, 1450, 1797, 1115, 1719, 1613 };
    std::vector<int> ids(100);
    for (int c = 0; c < 10; ++c) {
        const int first = kFirst[size_t(c)];
        for (int r = 0; r < 10; ++r) {
            // Column 0 reads 1493, 1495 to 1502, 1494 from top to bottom. In the column starting
            // at 1797 the rows with r 5 to 8 hold 1811 to 1814, where the formula would give 1803
            // to 1806.
            int id = r == 0 ? first : r == 9 ? first + 1 : first + r + 1;
            if (first == 1797 && r >= 5 && r <= 8)
                id = 1811 + (r - 5);
            ids[size_t(r * 10 + c)] = id;
        }
    }
    return ids;
}

// A matrix whose column c holds the ids first[c], first[c] + 1, ... by row.
std::vector<int> runControls(const std::vector<int>& first, int size)
{
    std::vector<int> ids(size_t(size * size));
    for (int c = 0; c < size; ++c)
        for (int r = 0; r < size; ++r)
            ids[size_t(r * size + c)] = first[size_t(c)] + r;
    return ids;
}

} // namespace

OrderMatrix::OrderMatrix(int size, std::vector<uint16_t> bits, std::vector<int> controls)
    : m_size(size)
    , m_bits(std::move(bits))
    , m_controls(std::move(controls))
    , m_ticks(size_t(size * size), 0)
{
}

// The tick is set after both sweeps because each of them also clears the clicked box. A click on a
// ticked box therefore leaves it ticked.
void OrderMatrix::click(int row, int column)
{
    for (int c = 0; c < m_size; ++c)
        setTick(row, c, false);
    for (int r = 0; r < m_size; ++r)
        setTick(r, column, false);
    setTick(row, column, true);
}

uint16_t OrderMatrix::rowMask(int row) const
{
    uint16_t mask = 0;
    for (int c = 0; c < m_size; ++c)
        if (ticked(row, c))
            mask |= m_bits[size_t(c)];
    return mask;
}

// Replaces the whole row: 0 clears it, and a bit that no column has is dropped. Other rows are not
// touched, so one tick per column is ensured by click, not here.
void OrderMatrix::setRowMask(int row, uint16_t mask)
{
    for (int c = 0; c < m_size; ++c)
        setTick(row, c, (mask & m_bits[size_t(c)]) != 0);
}

bool OrderMatrix::boxOf(int control, int& row, int& column) const
{
    const auto it = std::find(m_controls.begin(), m_controls.end(), control);
    if (it == m_controls.end())
        return false;
    // The ids are row-major: control 1495 is at index 10 of the area matrix, which gives row 1,
    // column 0.
    const int at = int(it - m_controls.begin());
    row = at / m_size;
    column = at % m_size;
    return true;
}

// The bits follow the column order, not their value: block type column 0 carries 0x10 and column 2
// carries 0x01.
XrefOrder::XrefOrder()
    : areas(10, { 0x001, 0x002, 0x004, 0x008, 0x010, 0x020, 0x040, 0x080, 0x100, 0x200 }, areaControls())
    , blockTypes(7, { 0x10, 0x40, 0x01, 0x02, 0x04, 0x08, 0x20 }, runControls({ 3640, 3620, 3720, 3740, 3760, 3660, 3680 }, 7))
    , widths(4, { 0x08, 0x04, 0x02, 0x01 }, runControls({ 1895, 1899, 1907, 1903 }, 4))
{
}

void XrefOrder::load(const XrefSettings& settings)
{
    for (int r = 0; r < 10; ++r)
        areas.setRowMask(r, settings.sortAreas[size_t(r)]);
    for (int r = 0; r < 7; ++r)
        blockTypes.setRowMask(r, settings.sortBlockTypes[size_t(r)]);
    for (int r = 0; r < 4; ++r)
        widths.setRowMask(r, settings.sortWidths[size_t(r)]);
    operandOrder = settings.sortOperand;
    bitOrder = settings.sortBit;
}

void XrefOrder::store(XrefSettings& settings) const
{
    for (int r = 0; r < 10; ++r)
        settings.sortAreas[size_t(r)] = areas.rowMask(r);
    // The block type bits end at 0x40 and the width bits at 0x08, so a byte holds a full row; the
    // area bits reach 0x200 and need 16 bits.
    for (int r = 0; r < 7; ++r)
        settings.sortBlockTypes[size_t(r)] = uint8_t(blockTypes.rowMask(r));
    for (int r = 0; r < 4; ++r)
        settings.sortWidths[size_t(r)] = uint8_t(widths.rowMask(r));
    // A negative value, no radio button chosen, is stored as 255.
    settings.sortOperand = operandOrder < 0 ? 255 : uint8_t(operandOrder);
    settings.sortBit = bitOrder < 0 ? 255 : uint8_t(bitOrder);
}

bool XrefOrder::click(int control)
{
    int row = 0;
    int column = 0;
    for (OrderMatrix* m : { &areas, &blockTypes, &widths }) {
        if (m->boxOf(control, row, column)) {
            m->click(row, column);
            return true;
        }
    }
    return false;
}

} // namespace tarlon::lists
