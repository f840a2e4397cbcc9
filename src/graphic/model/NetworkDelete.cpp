// Deleting with the delete tool: an input operand of a box, or a whole
// element, with the gap it leaves closed.

#include "graphic/model/CellMatrix.h"
#include "graphic/model/Classify.h"
#include "graphic/model/Network.h"

#include <algorithm>

namespace tarlon::graphic {

namespace {

using matrix::isBox;
using matrix::isEmptyOrRlo;

bool delLogicCode(int code)
{
    return code >= 1 && code <= 4;
}

bool delOutputCode(int code)
{
    return code >= 10 && code <= 12;
}

bool delBoxCell(const NetCell* cell)
{
    return cell && cell->IsBox();
}

bool delOperandCell(const NetCell* cell)
{
    return cell && cell->IsOperand();
}

bool delLogic(const NetCell* cell)
{
    return isBox(cell) && GetContactFamily(cell->elementCode) != 0;
}

bool delCoil(const NetCell* cell)
{
    return isBox(cell) && IsCoilCode(cell->elementCode);
}

bool delLine(const NetCell* cell)
{
    return cell && cell->IsLine();
}

} // namespace

bool GfxNetwork::IsStackedInput(int row, int column) const
{
    if (row < 1 || row > kGridRows || column < 0 || column >= kGridColumns)
        return false;
    const NetCell* above = GetCell(row - 1, column + 1);
    return delOperandCell(GetCell(row, column)) && delOperandCell(GetCell(row - 1, column))
        && delBoxCell(GetCell(row, column + 1)) && delBoxCell(above) && !above->IsBoxFoot();
}

int GfxNetwork::CountBoxInputs(int row, int column) const
{
    int top = row;
    int foot = row;
    if (!FindBox(top, column, foot))
        return 0;
    int count = 0;
    for (int r = top; r <= foot; ++r) {
        const NetCell* left = GetCell(r, column - 1);
        if (!left)
            break;
        count += left->IsOperand() ? 1 : 0;
    }
    return count;
}

bool GfxNetwork::CanDeleteBox(int row, int column) const
{
    if (!GetCell(row, column))
        return false;
    int top = row;
    int foot = row;
    if (!FindBox(top, column, foot))
        return false;
    // A box fed by two elements from the left cannot go.
    int feeding = 0;
    for (int r = top; r <= foot; ++r) {
        const NetCell* left = GetCell(r, column - 1);
        if (!left)
            break;
        if (!left->IsBox() || !left->IsBoxFoot())
            continue;
        if (IsKop() && delLogicCode(left->elementCode)) {
            const NetCell* further = GetCell(r, column - 2);
            if (!further || !(further->IsBox() || further->IsLine()))
                continue;
        }
        ++feeding;
    }
    return feeding < 2;
}

bool GfxNetwork::IsStackedCoil(int row, int column) const
{
    const NetCell* above = GetCell(row - 1, column);
    const NetCell* below = GetCell(row + 1, column);
    return (delBoxCell(above) && delOutputCode(above->elementCode)) || (delBoxCell(below) && delOutputCode(below->elementCode));
}

void GfxNetwork::closeRow(int row)
{
    // The rows from the row on move one up over the row before it.
    if (row < 1 || row > m_rows)
        return;
    MoveGridRows(row, 0, row - 1, 0, m_rows);
    m_rows = std::max(m_rows - 1, 0);
}

void GfxNetwork::dropOperandLine(int row, int column)
{
    // The line goes with the next store, which writes the network anew;
    // the block's list keeps it until then (cells still point into it).
    if (NetCell* cell = GetCell(row, column))
        cell->main.SetLine(nullptr);
    SetModified(ModifiedStructure);
}

void GfxNetwork::markBoxEnds(int row, int column)
{
    // After rows went: the box's first row is its head, its last its foot
    // with the output.
    int top = row;
    while (top > 0 && delBoxCell(GetCell(top - 1, column)) && !GetCell(top - 1, column)->IsBoxFoot())
        --top;
    NetCell* head = GetCell(top, column);
    if (!delBoxCell(head))
        return;
    head->kind = CellBox;
    head->flags |= FlagBoxHead;
    int foot = top;
    while (delBoxCell(GetCell(foot, column)) && !GetCell(foot, column)->IsBoxFoot() && delBoxCell(GetCell(foot + 1, column)))
        ++foot;
    NetCell* last = GetCell(foot, column);
    last->flags |= FlagBoxFoot;
    for (int r = top; r < foot; ++r)
        if (NetCell* cell = GetCell(r, column); cell && cell->outputMark == kOutputMark) {
            cell->outputMark = kNoOutputMark;
            last->outputMark = kOutputMark;
        }
}

int GfxNetwork::DeleteOperand(int row, int column, bool allowBox)
{
    const bool here = IsStackedInput(row, column);
    const bool next = IsStackedInput(row + 1, column);
    if (next) {
        // A first or middle input: its row goes.
        recordChange();
        dropOperandLine(row, column);
        closeRow(row + 1);
        markBoxEnds(row, column + 1);
        return 1;
    }
    if (here) {
        // The last input: the one above takes its place and the row above
        // goes; the box's foot with its output stays where it was.
        recordChange();
        dropOperandLine(row, column);
        NetCell::CopyFrom(GetCell(row, column), GetCell(row - 1, column));
        closeRow(row);
        markBoxEnds(row - 1, column + 1);
        return 1;
    }
    if (!allowBox)
        return 0;
    // The only input of a logic box goes with its box.
    const NetCell* box = GetCell(row, column + 1);
    if (!delBoxCell(box) || !delLogicCode(box->elementCode) || !CanDeleteBox(row, column + 1)
        || CountBoxInputs(row, column + 1) >= 2)
        return 0;
    int top = row;
    int foot = row;
    if (!FindBox(top, column + 1, foot))
        return 0;
    return DeleteElement(top, column + 1);
}

int GfxNetwork::DeleteElement(int row, int column)
{
    if (!IsFbd() || !CanDeleteBox(row, column))
        return 0;
    int top = row;
    int foot = row;
    if (!FindBox(top, column, foot))
        return 0;
    const int code = GetCell(top, column)->elementCode;
    const int first = FindGroupFirstRow(row);
    const int lastRow = FindGroupLastRow(row);
    if (delOutputCode(code)) {
        recordChange();
        if (IsStackedCoil(row, column) && row < lastRow && delBoxCell(GetCell(row + 1, column))) {
            // The outputs below move up; the wire down ends a row higher.
            MoveGridRect(row + 1, column, lastRow, m_columns - 1, row, column);
            ClearRect(lastRow, column, lastRow, m_columns - 1);
            for (int p = row; p < lastRow; ++p)
                if (NetCell* left = GetCell(p, column - 1)) {
                    const NetCell* lower = GetCell(p + 1, column - 1);
                    const bool down = p + 1 < lastRow && lower && lower->HasLinkDown();
                    left->flags = uint16_t((left->flags & ~FlagLinkDown) | (down ? FlagLinkDown : 0));
                }
        } else if (IsStackedCoil(row, column)) {
            // The last of the stacked outputs: the wire down to it goes.
            ClearRect(row, column, row, std::min(column + 1, kGridColumns - 1));
            if (NetCell* up = GetCell(row - 1, column - 1))
                up->flags = uint16_t(up->flags & ~FlagLinkDown);
        } else {
            ClearRect(row, column, row, std::min(column + 1, kGridColumns - 1));
            if (NetCell* left = GetCell(row, column - 1)) {
                if (left->IsLine())
                    left->Init();
                else if (left->IsBox())
                    left->outputMark = kNoOutputMark;
            }
        }
        Compact();
        SetModified(ModifiedStructure);
        return 1;
    }
    // A box: only the segment's only element goes here (with the outputs it
    // feeds); a box between others keeps its place.
    bool predecessor = false;
    for (int r = top; r <= foot && !predecessor; ++r)
        for (int c = column - 1; c >= 0; --c) {
            const NetCell* left = GetCell(r, c);
            if (!left || !left->IsLine()) {
                predecessor = delBoxCell(left);
                break;
            }
        }
    const NetCell* successor = nullptr;
    for (int r = top; r <= foot && !successor; ++r)
        for (int c = column + 1; c < m_columns; ++c) {
            const NetCell* right = GetCell(r, c);
            if (!right || !right->IsLine()) {
                successor = delBoxCell(right) ? right : nullptr;
                break;
            }
        }
    if (predecessor || (successor && !delOutputCode(successor->elementCode)))
        return 0;
    recordChange();
    ClearRect(first, 0, lastRow, m_columns - 1);
    Compact();
    SetModified(ModifiedStructure);
    return 1;
}

int GfxNetwork::FupDeleteElement(int row, int column)
{
    if (!IsFbd())
        return 0;
    const NetCell* cell = GetCell(row, column);
    if (delOperandCell(cell))
        return DeleteOperand(row, column, true);
    if (delBoxCell(cell))
        return DeleteElement(row, column);
    return 0;
}

void GfxNetwork::removeDanglingRun(int row, int column)
{
    // The run of lines through the place goes when one of its ends leads
    // to no element (a branch that lost its last contact would short the
    // contacts beside it, a line that ends nowhere carries nothing).
    if (!delLine(GetCell(row, column)))
        return;
    int left = column;
    while (left > 0 && delLine(GetCell(row, left - 1)))
        --left;
    int right = column;
    while (right + 1 < m_columns && delLine(GetCell(row, right + 1)))
        ++right;
    const bool endsNowhere = isEmptyOrRlo(GetCell(row, right + 1));
    const bool startsNowhere = left > 0 && isEmptyOrRlo(GetCell(row, left - 1));
    if (!endsNowhere && !startsNowhere)
        return;
    for (int c = left; c <= right; ++c)
        if (NetCell* cell = GetCell(row, c))
            cell->Init();
    // The links that joined the run to the row above.
    if (NetCell* above = GetCell(row - 1, left - 1))
        above->flags &= uint16_t(~FlagLinkDown);
    if (NetCell* above = GetCell(row - 1, right))
        above->flags &= uint16_t(~FlagLinkDown);
}

int GfxNetwork::KopDeleteElement(int row, int column)
{
    if (!IsKop())
        return 0;
    NetCell* cell = GetCell(row, column);
    if (!isBox(cell))
        return 0;
    const int first = FindGroupFirstRow(row);
    const int last = FindGroupLastRow(row);
    if (delLogic(cell)) {
        int contacts = 0;
        for (int r = first; r <= last; ++r)
            for (int c = 0; c < m_columns; ++c)
                contacts += delLogic(GetCell(r, c)) ? 1 : 0;
        recordChange();
        if (contacts == 1) {
            // The rung's only contact: the rung goes with its coils.
            ClearRect(first, 0, last, m_columns - 1);
        } else {
            const bool link = cell->HasLinkDown();
            cell->Init();
            cell->kind = CellLine;
            if (link)
                cell->flags |= FlagLinkDown;
            removeDanglingRun(row, column);
            if (IsColumnFreeInSegment(row, column))
                shiftSegmentLeft(row, column);
        }
    } else if (delCoil(cell)) {
        recordChange();
        const bool stackedBelow = delCoil(GetCell(row + 1, column));
        const bool stackedAbove = delCoil(GetCell(row - 1, column));
        if (stackedBelow) {
            // The coils below move up; the junction above the moved rows
            // stays where a coil still hangs on it.
            int end = row + 1;
            while (delCoil(GetCell(end + 1, column)))
                ++end;
            MoveGridRect(row + 1, column, end, m_columns - 1, row, column);
            for (int c = column; c < m_columns; ++c)
                if (NetCell* moved = GetCell(end, c))
                    moved->Init();
            if (NetCell* left = GetCell(end - 1, column - 1); left && !delCoil(GetCell(end, column)))
                left->flags &= uint16_t(~FlagLinkDown);
        } else if (stackedAbove) {
            cell->Init();
            if (NetCell* left = GetCell(row - 1, column - 1))
                left->flags &= uint16_t(~FlagLinkDown);
        } else {
            cell->Init();
            if (NetCell* left = GetCell(row, column - 1)) {
                if (left->IsLine())
                    left->Init();
                else if (left->IsBox())
                    left->outputMark = kNoOutputMark;
            }
        }
    } else {
        return 0;
    }
    Compact();
    SetModified(ModifiedStructure);
    return 1;
}

} // namespace tarlon::graphic
