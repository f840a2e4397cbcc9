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

// The nearest box cell at or above the row in the column, or null.
template <typename Matrix>
const NetCell* boxAtOrAbove(const Matrix& m, int row, int column)
{
    for (int r = row; r >= 0; --r)
        if (const NetCell* c = m.GetCell(r, column); isBox(c))
            return c;
    return nullptr;
}

// The row, a copy of the row below it after a row opened there, cleaned
// from the column on: operands and lines go; a box that runs on through it
// keeps a bare continuation cell (from the pin column on its row's pin
// goes); a box that starts there, or an output, goes; vertical links from
// the row above run through it. `isOutput` tells the codes of outputs.
template <typename Matrix, typename IsOutput>
void cleanOpenedRow(Matrix& m, int row, int pinColumn, int fromColumn, int columns, IsOutput isOutput)
{
    for (int column = fromColumn < 0 ? 0 : fromColumn; column < columns; ++column) {
        NetCell* cell = m.GetCell(row, column);
        const NetCell* above = m.GetCell(row - 1, column);
        if (cell) {
            if (cell->IsOperand() || cell->IsLine()) {
                cell->Init();
            } else if (cell->IsBox() && (cell->kind == CellInsertedBox || !isOutput(cell->elementCode))) {
                if (cell->IsBoxHead() || !isBox(above) || above->IsBoxFoot()) {
                    cell->Init();
                } else if (cell->IsBoxFoot() || cell->kind == CellInsertedBox || column >= pinColumn) {
                    cell->kind = CellInsertedBox;
                    cell->flags = 0;
                    cell->inputNumber = kNoInput;
                    cell->outputMark = kNoOutputMark;
                }
            } else if (cell->IsBox()) {
                cell->Init();
            }
        }
        if (above && above->HasLinkDown())
            if (NetCell* made = m.GetOrCreateCell(row, column))
                made->flags |= FlagLinkDown;
    }
}

} // namespace tarlon::graphic::matrix
