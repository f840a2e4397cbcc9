// Ctrl with an arrow key on the grid: after the cursor moved, the empty
// column it came from closes (left), a column opens at it (right, ladder
// only), its row goes (up) or an empty row comes in where it stood (down).

#include "graphic/model/Network.h"

#include "graphic/model/Classify.h"
#include "graphic/model/Layer.h"

namespace tarlon::graphic {

namespace {

bool isLogicBox(const NetCell* cell)
{
    return cell && cell->IsBox() && GetContactFamily(cell->elementCode) != 0;
}

// A box of the box library: no contact, coil or intermediate flag.
bool isBoxElement(const NetCell* cell)
{
    return cell && cell->elementCode != 0 && cell->boxTemplate && GetContactFamily(cell->elementCode) == 0
        && !IsCoilCode(cell->elementCode) && cell->elementCode != 77;
}

// Whether a row may go: row 0 never; a free row only beside another free
// one, a used row not beside a free one; no operand in it, no box that
// reads its operands from its left beside it, no vertical link through it
// (FBD) and no contact in it (LAD).
bool canRemoveRow(const GfxNetwork& network, int row)
{
    if (row <= 0)
        return false;
    const int rows = network.GetRowCount();
    const int columns = network.GetColumnCount();
    const bool free = network.IsRowEmpty(row);
    const bool inUse = row < rows;
    const bool besideFree = network.IsRowEmpty(row - 1) || network.IsRowEmpty(row + 1);
    if (free && !(inUse && besideFree))
        return false;
    if (!free && inUse && besideFree)
        return false;
    for (int column = 0; column < columns; ++column) {
        const NetCell* cell = network.GetCell(row, column);
        if (cell && cell->IsOperand())
            return false;
        const NetCell* right = column < columns - 1 ? network.GetCell(row, column + 1) : nullptr;
        if (right && right->IsBox() && Layer::BlocksRowRemoval(right->elementCode))
            return false;
        if (network.IsKop()) {
            if (isLogicBox(cell))
                return false;
        } else {
            const NetCell* above = network.GetCell(row - 1, column);
            if ((cell && cell->HasLinkDown()) || (above && above->HasLinkDown()))
                return false;
        }
    }
    return true;
}

// Whether a column may open at (row, column): ladder only, and no box of
// the library in the column before it within the rung.
bool canInsertColumn(const GfxNetwork& network, int row, int column)
{
    if (!network.IsKop() || column < 1 || network.GetColumnCount() >= kGridColumns)
        return false;
    const int first = network.FindGroupFirstRow(row);
    const int last = network.FindGroupLastRow(row);
    for (int r = first; r < last; ++r)
        if (isBoxElement(network.GetCell(r, column - 1)))
            return false;
    return true;
}

// Whether a row may come in at a row: in FBD not below a vertical link.
bool canInsertRowAt(const GfxNetwork& network, int row)
{
    if (network.IsKop())
        return true;
    for (int column = 0; column < kGridColumns; ++column)
        if (const NetCell* cell = network.GetCell(row - 1, column); cell && cell->HasLinkDown())
            return false;
    return true;
}

// The row that came in, holding a copy of the row below: operands, lines
// and outputs go, a box runs on through it, vertical links through it.
void clearInsertedRow(GfxNetwork& network, int row)
{
    for (int column = 0; column < network.GetColumnCount(); ++column) {
        const NetCell* above = network.GetCell(row - 1, column);
        const bool link = above && above->HasLinkDown();
        // A vertical link runs on through the new row.
        NetCell* cell = link ? network.GetOrCreateCell(row, column) : network.GetCell(row, column);
        if (!cell)
            continue;
        if (cell->IsOperand() || cell->IsLine()) {
            cell->Init();
        } else if (cell->kind == CellInsertedBox || (cell->IsBox() && !IsCoilCode(cell->elementCode))) {
            if (cell->IsBoxHead() || !above || !above->IsBox() || above->IsBoxFoot()) {
                cell->Init();
            } else {
                const int code = cell->elementCode;
                const BoxTemplate* tmpl = cell->boxTemplate;
                cell->Init();
                cell->kind = CellInsertedBox;
                cell->elementCode = code;
                cell->boxTemplate = tmpl;
            }
        } else {
            cell->Init();
        }
        if (link)
            cell->flags |= FlagLinkDown;
    }
}

} // namespace

bool GfxNetwork::CanRemoveRow(int row) const
{
    return canRemoveRow(*this, row);
}

int GfxNetwork::OnStructureKey(int dx, int dy)
{
    const int column = m_cursorColumn;
    const int row = m_cursorRow;
    int changed = 0;
    if (dx < 0 && IsColumnFreeInSegment(row, column + 1)) {
        recordChange();
        shiftSegmentLeft(row, column + 1);
        changed = 1;
    } else if (dx > 0 && canInsertColumn(*this, row, column)) {
        recordChange();
        openSegmentColumn(row, column);
        changed = 1;
    } else if (dy < 0 && row < m_rows && canRemoveRow(*this, row)) {
        recordChange();
        MoveGridBlock(row + 1, 0, row, 0);
        --m_rows;
        changed = 1;
    } else if (dy > 0 && row >= 1 && row - 1 < m_rows && m_rows < kGridRows && canInsertRowAt(*this, row - 1)) {
        recordChange();
        ++m_rows;
        MoveGridRows(row - 1, 0, row, 0, m_rows - 1);
        clearInsertedRow(*this, row - 1);
        changed = 1;
    }
    if (changed)
        SetModified(ModifiedStructure);
    Compact();
    return changed;
}

} // namespace tarlon::graphic
