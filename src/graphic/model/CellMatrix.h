#pragma once

// The walks over a box that the network grid and the layers share: a box
// stands in one column from its head row (a box cell whose upper neighbour
// is no box cell or a box foot) down to its foot row (the next box cell
// with the foot bit). `Matrix` answers GetCell(row, column), null outside.

#include "graphic/model/Cell.h"

namespace tarlon::graphic::matrix {

inline bool isBox(const NetCell* cell)
{
    return cell && cell->IsBox();
}

inline bool isEmptyOrRlo(const NetCell* cell)
{
    return !cell || cell->IsEmpty() || cell->IsRlo();
}

// The head cell of the box whose head is at the place, and its foot row;
// null and foot row 0 when the place holds no box cell or lies inside a box.
template <typename Matrix>
NetCell* findBoxFromTop(const Matrix& m, int row, int column, int& footRow)
{
    footRow = 0;
    NetCell* head = m.GetCell(row, column);
    const NetCell* above = m.GetCell(row - 1, column);
    if (!isBox(head) || (isBox(above) && !above->IsBoxFoot()))
        return nullptr;
    int foot = row;
    while (!m.GetCell(foot, column)->IsBoxFoot() && isBox(m.GetCell(foot + 1, column)))
        ++foot;
    footRow = foot;
    return head;
}

// For any box cell: the head cell, its row written back, and the foot row.
template <typename Matrix>
NetCell* findBox(const Matrix& m, int& row, int column, int& footRow)
{
    footRow = 0;
    if (!isBox(m.GetCell(row, column)))
        return nullptr;
    int head = row;
    while (head > 0) {
        const NetCell* above = m.GetCell(head - 1, column);
        if (!isBox(above) || above->IsBoxFoot())
            break;
        --head;
    }
    row = head;
    return findBoxFromTop(m, head, column, footRow);
}

// Whether nothing joins the row to the row above: no result of logic at
// the start of the row above, no link coming down, no box going on.
template <typename Matrix, typename RowEmpty>
bool startsSegment(const Matrix& m, int row, int columns, RowEmpty rowEmpty)
{
    if (row <= 0)
        return false;
    const NetCell* first = m.GetCell(row - 1, 0);
    if ((first && first->IsRlo()) || rowEmpty(row))
        return false;
    for (int column = 0; column < columns; ++column) {
        const NetCell* above = m.GetCell(row - 1, column);
        if (above && above->HasLinkDown())
            return false;
        if (isBox(m.GetCell(row, column)) && isBox(above) && !above->IsBoxFoot())
            return false;
    }
    return true;
}

} // namespace tarlon::graphic::matrix
