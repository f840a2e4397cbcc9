// The operations of the network on its grid as a whole: clearing and
// clamping, boxes and their neighbours, moving rectangles through a
// temporary layer, compacting and tidying, and the tests on rows, columns
// and selected rectangles.

#include "graphic/model/CellMatrix.h"
#include "graphic/model/ElementLibrary.h"
#include "graphic/model/Network.h"

#include <algorithm>

namespace tarlon::graphic {

namespace {

using matrix::isBox;
using matrix::isEmptyOrRlo;

bool isContactCode(int code)
{
    return code >= 1 && code <= 4;
}

bool inRange(int code, int first, int last)
{
    return code >= first && code <= last;
}

bool isTimerCode(int code)
{
    return inRange(code, 20, 24) || inRange(code, 150, 154);
}

bool isCounterCode(int code)
{
    return code == 35 || code == 36 || code == 155 || code == 156;
}

bool isArithmeticCode(int code)
{
    return inRange(code, 127, 139);
}

bool isWordCode(int code)
{
    return code == 14 || inRange(code, 106, 126);
}

bool isCoilFormCode(int code)
{
    return code == 13 || inRange(code, 25, 30) || code == 37 || code == 38 || code == 72 || code == 94
        || inRange(code, 140, 143);
}

bool isPresent(const NetCell* cell)
{
    return cell && !cell->IsEmpty();
}

} // namespace

void GfxNetwork::ClearGrid()
{
    FreeCallLines();
    for (CellSlot& slot : m_grid)
        if (NetCell* cell = slot.Get())
            cell->Init();
}

void GfxNetwork::FreeCallLines()
{
    // The rows of a call box share one list; it goes when the last cell
    // that refers to it lets go.
    for (CellSlot& slot : m_grid)
        if (NetCell* cell = slot.Get())
            cell->callLines.reset();
}

void GfxNetwork::ClearRect(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column)
            if (NetCell* cell = GetCell(row, column))
                cell->Init();
}

// The size is that of the layer, or of the whole grid when the layer is null. Index 3 with delta
// -5 gives -2, which becomes 0 and sets StateClamped.
int GfxNetwork::ClampRow(const Layer* layer, int index, int delta)
{
    return clampIndex(index + delta, layer ? layer->Hoehe : kGridRows);
}

int GfxNetwork::ClampColumn(const Layer* layer, int index, int delta)
{
    return clampIndex(index + delta, layer ? layer->Breite : kGridColumns);
}

int GfxNetwork::clampIndex(int value, int count)
{
    // With a count of 0 the upper bound becomes 0, because std::clamp needs bounds in order.
    const int clamped = std::clamp(value, 0, std::max(count - 1, 0));
    if (clamped != value)
        m_stateFlags |= StateClamped;
    return clamped;
}

NetCell* GfxNetwork::FindBoxFromTop(int row, int column, int& footRow) const
{
    return matrix::findBoxFromTop(*this, row, column, footRow);
}

NetCell* GfxNetwork::FindBox(int& row, int column, int& footRow) const
{
    return matrix::findBox(*this, row, column, footRow);
}

// Only the foot row is followed to the right, over line cells. With the foot in row 4 at column 2
// and lines in columns 3 and 4, a box in column 5 gives row 4, column 5. On failure row and column
// keep their values.
NetCell* GfxNetwork::FindRightBox(int& row, int& column) const
{
    int head = row;
    int foot = 0;
    if (!FindBox(head, column, foot))
        return nullptr;
    int c = column + 1;
    while (GetCell(foot, c) && GetCell(foot, c)->IsLine())
        ++c;
    NetCell* cell = GetCell(foot, c);
    if (!isBox(cell))
        return nullptr;
    row = foot;
    column = c;
    return cell;
}

// Unlike FindRightBox this tries each row of the box from head to foot, and the first box met over
// lines wins. When the start is a box but none lies to its left, the result is null and row has
// already moved to the head; column is unchanged.
NetCell* GfxNetwork::FindLeftBox(int& row, int& column) const
{
    int head = row;
    int foot = 0;
    if (!FindBox(head, column, foot))
        return nullptr;
    row = head;
    for (int r = head; r <= foot; ++r) {
        int c = column - 1;
        while (GetCell(r, c) && GetCell(r, c)->IsLine())
            --c;
        if (NetCell* cell = GetCell(r, c); isBox(cell)) {
            row = r;
            column = c;
            return cell;
        }
    }
    return nullptr;
}

void GfxNetwork::MarkOutput(NetCell* cell)
{
    if (cell)
        cell->outputMark = kOutputMark;
}

// Columns come before rows in these parameters, the other way round from CopyFromLayer. A grid
// place without a cell releases the layer's slot, so older content of the layer does not stay
// there.
void GfxNetwork::CopyToLayer(Layer& layer, int firstColumn, int firstRow, int lastColumn, int lastRow) const
{
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column) {
            CellSlot* target = layer.GetSlot(row - firstRow, column - firstColumn);
            if (!target)
                continue;
            if (const NetCell* cell = GetCell(row, column))
                NetCell::CopyFrom(target->GetOrCreate(), cell);
            else
                target->Release();
        }
}

// The whole rectangle of the layer is written: an empty slot releases the grid cell under it,
// which is how the moves clear places. Parts that fall outside the grid are dropped.
void GfxNetwork::CopyFromLayer(const Layer& layer, int row, int column)
{
    for (int r = 0; r < layer.Hoehe; ++r)
        for (int c = 0; c < layer.Breite; ++c) {
            if (!inGridPlace(row + r, column + c))
                continue;
            CellSlot& target = m_grid[size_t(row + r) * kGridColumns + size_t(column + c)];
            const NetCell* source = layer.GetCell(r, c);
            if (!source) {
                target.Release();
                continue;
            }
            NetCell* cell = target.GetOrCreate();
            NetCell::CopyFrom(cell, source);
            if (!cell->boxTemplate && cell->elementCode != 0)
                cell->boxTemplate = GetTemplate(cell->elementCode);
        }
}

void GfxNetwork::CopyLayerToGrid(const Layer& layer)
{
    CopyFromLayer(layer, 0, 0);
}

void GfxNetwork::MoveGridBlock(int fromRow, int fromColumn, int toRow, int toColumn)
{
    MoveGridRows(fromRow, fromColumn, toRow, toColumn, std::max(m_rows, fromRow));
}

// endRow is exclusive. Moving row 1 to row 0 with endRow 5 copies rows 1 to 4 into a layer of five
// rows, and the empty fifth clears row 4. The spare row and column cover a shift of one place up
// or left; a longer one would leave old cells behind.
void GfxNetwork::MoveGridRows(int fromRow, int fromColumn, int toRow, int toColumn, int endRow)
{
    const int lastRow = endRow - 1;
    const int lastColumn = m_columns - 1;
    // A block of no rows passes this test, as when dropLeadingEmptyLines drops the only row: the
    // spare row alone then clears row 0.
    if (lastRow < fromRow - 1 || lastColumn < fromColumn - 1)
        return;
    // One row and one column more than the block: their empty slots empty
    // the places the move leaves behind.
    Layer block;
    block.AllocCells(lastRow - fromRow + 2, lastColumn - fromColumn + 2);
    CopyToLayer(block, fromColumn, fromRow, lastColumn, lastRow);
    CopyFromLayer(block, toRow, toColumn);
}

void GfxNetwork::MoveGridRect(int firstRow, int firstColumn, int lastRow, int lastColumn, int toRow, int toColumn)
{
    if (lastRow < firstRow || lastColumn < firstColumn)
        return;
    Layer block;
    block.AllocCells(lastRow - firstRow + 1, lastColumn - firstColumn + 1);
    CopyToLayer(block, firstColumn, firstRow, lastColumn, lastRow);
    CopyFromLayer(block, toRow, toColumn);
}

void GfxNetwork::GetUsedSize(int& rows, int& columns) const
{
    rows = 0;
    columns = 0;
    for (int row = 0; row < kGridRows; ++row)
        for (int column = 0; column < kGridColumns; ++column)
            if (!isEmptyOrRlo(GetCell(row, column))) {
                rows = row + 1;
                columns = std::max(columns, column + 1);
            }
}

// A link down from this row or from the one above makes the row count as used, even with no
// element in it. Only columns below m_columns are looked at, so that count must be right first.
bool GfxNetwork::IsRowEmpty(int row) const
{
    for (int column = 0; column < m_columns; ++column) {
        const NetCell* cell = GetCell(row, column);
        if (!isEmptyOrRlo(cell) || (cell && cell->HasLinkDown()))
            return false;
        const NetCell* above = GetCell(row - 1, column);
        if (above && above->HasLinkDown())
            return false;
    }
    return true;
}

bool GfxNetwork::IsColumnRangeEmpty(int column, int firstRow, int lastRow) const
{
    for (int row = firstRow; row <= lastRow; ++row) {
        if (!isEmptyOrRlo(GetCell(row, column)))
            return false;
        // A box that reads its operands from the left keeps the column
        // before it.
        const NetCell* right = GetCell(row, column + 1);
        if (column < m_columns - 1 && isBox(right) && Layer::BlocksRowRemoval(right->elementCode))
            return false;
    }
    return true;
}

bool GfxNetwork::IsColumnEmpty(int column) const
{
    return IsColumnRangeEmpty(column, 0, m_rows - 1);
}

bool GfxNetwork::StartsSegment(int row) const
{
    return matrix::startsSegment(*this, row, kGridColumns, [this](int r) { return IsRowEmpty(r); });
}

void GfxNetwork::dropLeadingEmptyLines()
{
    // Index 0 is tested again after each move, since the next line has come there. The count drops
    // after the move because MoveGridBlock takes its extent from it.
    while (m_columns > 0 && IsColumnEmpty(0)) {
        MoveGridBlock(0, 1, 0, 0);
        --m_columns;
    }
    while (m_rows > 0 && IsRowEmpty(0)) {
        MoveGridBlock(1, 0, 0, 0);
        --m_rows;
    }
}

// The counts first grow over content that stands just past them, as the moves below take their
// extent from m_rows and m_columns. The columns go first, because IsRowEmpty looks only at columns
// inside m_columns.
void GfxNetwork::Compact()
{
    while (m_columns < kGridColumns && !IsColumnEmpty(m_columns))
        ++m_columns;
    while (m_rows < kGridRows && !IsRowEmpty(m_rows))
        ++m_rows;
    dropLeadingEmptyLines();
    // Of several empty rows in a run one stays, by which TidyGrid tells groups apart. With rows 1
    // and 2 of four empty, row 2 moves onto row 1 and row 3 onto row 2; i stays at 1 to test the
    // new pair.
    for (int i = 0; i < m_rows - 1;) {
        if (IsRowEmpty(i) && IsRowEmpty(i + 1)) {
            MoveGridBlock(i + 1, 0, i, 0);
            --m_rows;
        } else {
            ++i;
        }
    }
    int rows = 0;
    int columns = 0;
    GetUsedSize(rows, columns);
    SetUsedSize(rows, columns);
    TidyGrid();
}

void GfxNetwork::TidyGrid()
{
    // Each group of rows between empty rows moves to the left edge.
    for (int a = 0; a < m_rows;) {
        if (IsRowEmpty(a)) {
            ++a;
            continue;
        }
        int b = a;
        while (b < m_rows && !IsRowEmpty(b))
            ++b;
        // In five columns, a group of plain elements that starts in column 2 needs two shifts. If
        // it starts with a box that reads its operands from the left, one shift is enough, because
        // IsColumnRangeEmpty keeps the column before the box.
        for (int n = 0; n < m_columns - 1 && IsColumnRangeEmpty(0, a, std::min(b, kGridRows - 1)); ++n) {
            MoveGridRows(a, 1, a, 0, b);
            ClearRect(a, m_columns - 1, b, m_columns - 1);
        }
        a = b;
    }

    int last = m_columns - 1;
    while (last >= 0 && IsColumnEmpty(last))
        --last;
    // Everything right of the last used column is reset over the full height of the grid, so no
    // leftover cell stays past the new m_columns.
    ClearRect(0, last + 1, kGridRows - 1, kGridColumns - 1);
    m_columns = last + 1;

    if (!IsKop())
        return;
    // A contact standing apart from the power rail moves to it, and a line
    // leads from it to where it stood. It moves only over empty places, so
    // that nothing it passes is lost.
    for (int row = 0; row < m_rows; ++row)
        for (int column = 1; column < m_columns; ++column) {
            const NetCell* cell = GetCell(row, column);
            if (!isBox(cell) || !isContactCode(cell->elementCode))
                continue;
            const NetCell* left = GetCell(row, column - 1);
            const NetCell* upperLeft = GetCell(row - 1, column - 1);
            if (!left || !isEmptyOrRlo(left) || (upperLeft && upperLeft->HasLinkDown()))
                continue;
            bool clear = true;
            for (int c = 0; c < column && clear; ++c)
                clear = isEmptyOrRlo(GetCell(row, c));
            if (!clear)
                continue;
            MoveGridRect(row, column, row, column, row, 0);
            // MoveGridRect only copies, so the loop has to include the old column of the contact:
            // one from column 3 now stands in column 0, and columns 1 to 3 become lines.
            for (int c = 1; c <= column; ++c) {
                NetCell* line = GetOrCreateCell(row, c);
                line->Init();
                line->kind = CellLine;
            }
        }
}

// The walk up stops at a segment start, which belongs to the group, or at an empty row, which does
// not, hence r + 1. With row 1 empty, rows 2 and 3 filled and no segment starting in them, row 3
// gives 2.
int GfxNetwork::FindGroupFirstRow(int row) const
{
    if (row == 0 && (IsRowEmpty(0) || StartsSegment(0)))
        return 0;
    int r = row;
    while (r > 0 && !IsRowEmpty(r) && !StartsSegment(r))
        --r;
    return IsRowEmpty(r) ? r + 1 : r;
}

// The walk looks one row ahead and so ends on the last row of the group, not past it. The result r
// - 1 arises only for an empty starting row that the walk cannot leave.
int GfxNetwork::FindGroupLastRow(int row) const
{
    if (row == 0 && (IsRowEmpty(1) || StartsSegment(1)))
        return 0;
    int r = row;
    while (r < kGridRows - 1 && !IsRowEmpty(r + 1) && !StartsSegment(r + 1))
        ++r;
    return IsRowEmpty(r) ? r - 1 : r;
}

// Returns 0 as soon as an edge of the rectangle would cut through a box or part it from an operand
// beside it, else 1. In a rectangle one column wide the tests for the first and the last column
// both apply.
int GfxNetwork::IsBlockSelectable(int firstRow, int firstColumn, int lastRow, int lastColumn) const
{
    const bool fbd = IsFbd();
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const NetCell* cell = GetCell(row, column);
            if (!cell)
                continue;
            const bool firstCol = column == firstColumn;
            const bool lastCol = column == lastColumn;
            if (cell->IsOperand() && (firstCol || lastCol)) {
                const NetCell* left = GetCell(row, column - 1);
                const NetCell* right = GetCell(row, column + 1);
                if (!isPresent(left) && !isPresent(right))
                    return 0;
                if (firstCol && !isPresent(right) && isBox(left))
                    return 0;
                if (lastCol && !isPresent(left) && isBox(right))
                    return 0;
            }
            if (!cell->IsBox())
                continue;
            const NetCell* above = GetCell(row - 1, column);
            // A box cell above that is no foot means that the box began outside the rectangle. The
            // test after it refuses a box that goes on below the last row.
            if (row == firstRow && firstRow > 0 && isBox(above) && !above->IsBoxFoot())
                return 0;
            if (row == lastRow && lastRow != kGridRows - 1 && !cell->IsBoxFoot())
                return 0;
            const int code = cell->elementCode;
            const bool boxWithOperands = IsCallBoxCode(code) || isArithmeticCode(code) || isWordCode(code)
                || isCounterCode(code) || isTimerCode(code);
            // A box with one of these codes needs at least one selected column to its left. Timer
            // code 20 is refused on both side edges, while the contact test refuses code 1 only in
            // function block mode.
            if (firstCol
                && (boxWithOperands || (fbd && isContactCode(code)) || inRange(code, 40, 57) || isCoilFormCode(code)
                    || code == 58 || code == 59))
                return 0;
            if (lastCol && (boxWithOperands || (fbd && Layer::IsCoilCode(code))))
                return 0;
        }
    return 1;
}

} // namespace tarlon::graphic
