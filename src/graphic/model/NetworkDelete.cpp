// Deleting with the delete tool: an input operand of a box, or a whole
// element, with the gap it leaves closed.
//
// An element is deleted by where it stands in its segment (a rung in LAD,
// a logic tree with its outputs in FBD): the only element of the segment
// takes the segment with it; an element between a predecessor and a
// successor hands the tree that fed it on to the successor; an output
// goes, the outputs below a stacked one moving up; the first element of a
// path leaves its successor an input (FBD) or a line (LAD); the last one
// goes with its inputs. In LAD the columns and rows that end up holding
// nothing but lines close. Every deletion records one undo snapshot before
// its first change; a refused one changes and records nothing. No walk
// leaves the grid.

#include "graphic/model/BoxLibrary.h"
#include "graphic/model/CellMatrix.h"
#include "graphic/model/Classify.h"
#include "graphic/model/Network.h"

#include <algorithm>

namespace tarlon::graphic {

namespace {

using matrix::isBox;

bool delLogicCode(int code)
{
    return GetContactFamily(code) != 0;
}

bool delLogic(const NetCell* cell)
{
    return isBox(cell) && delLogicCode(cell->elementCode);
}

bool delOutput(const NetCell* cell)
{
    return isBox(cell) && IsCoilCode(cell->elementCode);
}

bool delLine(const NetCell* cell)
{
    return cell && cell->IsLine();
}

bool delOperand(const NetCell* cell)
{
    return cell && cell->IsOperand();
}

// A box of the box library: an element with a template that is no contact,
// output or intermediate flag.
bool delBoxElement(const NetCell* cell)
{
    return cell && cell->elementCode != 0 && cell->boxTemplate && !delLogicCode(cell->elementCode)
        && !IsCoilCode(cell->elementCode) && !IsMidlineCode(cell->elementCode);
}

// The families whose first element gives up all its rows at once.
bool delWholeBoxFamily(int code)
{
    return IsTimerCode(code) || IsCounterCode(code) || IsBlockCallCode(code) || IsCoilFormCode(code)
        || IsArithmeticCode(code) || IsWordOpCode(code);
}

void delSetLink(NetCell* cell, bool link)
{
    if (cell)
        cell->flags = uint16_t(link ? cell->flags | FlagLinkDown : cell->flags & ~FlagLinkDown);
}

void delResetKeepingLink(NetCell* cell)
{
    if (!cell)
        return;
    const bool link = cell->HasLinkDown();
    cell->Init();
    delSetLink(cell, link);
}

void delMakeLine(NetCell* cell)
{
    delResetKeepingLink(cell);
    if (cell)
        cell->kind = CellLine;
}

} // namespace

bool GfxNetwork::IsStackedInput(int row, int column) const
{
    if (row < 1 || row >= kGridRows || column < 0 || column >= kGridColumns - 1)
        return false;
    const NetCell* above = GetCell(row - 1, column + 1);
    return delOperand(GetCell(row, column)) && delOperand(GetCell(row - 1, column))
        && isBox(GetCell(row, column + 1)) && isBox(above) && !above->IsBoxFoot();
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
    return delOutput(GetCell(row - 1, column)) || delOutput(GetCell(row + 1, column));
}

bool GfxNetwork::IsSoleElement(int row, int column) const
{
    if (!isBox(GetCell(row, column)))
        return false;
    if (IsKop()) {
        const int first = FindGroupFirstRow(row);
        if (first != FindGroupLastRow(row))
            return false;
        int boxes = 0;
        for (int c = 0; c < m_columns; ++c)
            boxes += isBox(GetCell(first, c)) ? 1 : 0;
        return boxes < 3;
    }
    int predecessorRow = row;
    int predecessorColumn = column;
    if (FindLeftBox(predecessorRow, predecessorColumn))
        return false;
    int successorRow = row;
    int successorColumn = column;
    const NetCell* successor = FindRightBox(successorRow, successorColumn);
    if (!successor)
        return true;
    // Its only successor is an output that feeds nothing and stands alone.
    int nextRow = successorRow;
    int nextColumn = successorColumn;
    return delOutput(successor) && !FindRightBox(nextRow, nextColumn)
        && !IsStackedCoil(successorRow, successorColumn);
}

bool GfxNetwork::ownsNetworkLine(const stl::TextLine* line) const
{
    if (!line || !m_lines)
        return false;
    const std::optional<stl::LinePos> start = FindNetworkStart(m_networkNo);
    if (!start)
        return false;
    const std::optional<stl::LinePos> next = FindNetworkStart(m_networkNo + 1);
    for (stl::LinePos it = *start; it != (next ? *next : m_lines->end()); ++it)
        if (&*it == line)
            return true;
    return false;
}

void GfxNetwork::DeleteOperandLine(int row, int column)
{
    NetCell* cell = GetCell(row, column);
    stl::TextLine* line = cell ? cell->main.GetLine() : nullptr;
    if (!ownsNetworkLine(line)) {
        SetModified(ModifiedStructure);
        return;
    }
    stl::LinePos position = m_lines->begin();
    while (&*position != line)
        ++position;
    const stl::LinePos next = std::next(position);
    // No cell keeps a reference to the line that goes: the operand slots
    // let go of it, the statement ranges of boxes begin or end behind it.
    for (CellSlot& slot : m_grid) {
        NetCell* other = slot.Get();
        if (!other)
            continue;
        if (other->main.GetLine() == line)
            other->main.SetLine(nullptr);
        for (OperandSlot& parameter : other->params)
            if (parameter.GetLine() == line)
                parameter.SetLine(nullptr);
        if (other->firstSource && *other->firstSource == position)
            other->firstSource = next;
        if (other->lastSource && *other->lastSource == position)
            other->lastSource = next;
    }
    m_lines->erase(position);
    SetModified(ModifiedOperands);
}

void GfxNetwork::closeRow(int row)
{
    // The rows from the row on move one up over the row before it.
    if (row < 1 || row > m_rows)
        return;
    MoveGridRows(row, 0, row - 1, 0, m_rows);
    m_rows = std::max(m_rows - 1, 0);
}

bool GfxNetwork::rowHasInput(int row, int column) const
{
    const NetCell* cell = GetCell(row, column);
    const NetCell* left = GetCell(row, column - 1);
    return (cell && cell->inputNumber != kNoInput) || delOperand(left) || delLine(left)
        || (isBox(left) && left->IsBoxFoot());
}

int GfxNetwork::DeleteOperand(int row, int column, bool allowBox)
{
    return deleteOperand(row, column, allowBox, true);
}

int GfxNetwork::deleteOperand(int row, int column, bool allowBox, bool record)
{
    if (!delOperand(GetCell(row, column)) || column >= kGridColumns - 1)
        return 0;
    const NetCell* box = GetCell(row, column + 1);
    // Only a logic box has as many inputs as it is given: the inputs of
    // other boxes are their pins and go with their box.
    const bool logicBox = delLogic(box);
    const auto recordAndDrop = [&] {
        if (record)
            recordChange();
        DeleteOperandLine(row, column);
        SetModified(ModifiedStructure);
    };
    const bool here = logicBox && IsStackedInput(row, column);
    const bool next = logicBox && IsStackedInput(row + 1, column);
    if (here && next) {
        // A middle input: its row goes.
        recordAndDrop();
        closeRow(row + 1);
        return 1;
    }
    if (here) {
        // The last input: the one above takes its place, and the box's last
        // row with its output moves up over the row above.
        recordAndDrop();
        NetCell::CopyFrom(GetCell(row, column), GetCell(row - 1, column));
        closeRow(row);
        return 1;
    }
    if (next) {
        // The first input: the one below takes its place.
        recordAndDrop();
        NetCell::CopyFrom(GetCell(row, column), GetCell(row + 1, column));
        closeRow(row + 1);
        return 1;
    }
    if (!allowBox || !isBox(box) || !logicBox)
        return 0;
    if (CanDeleteBox(row, column + 1) && CountBoxInputs(row, column + 1) < 2) {
        // The box's only input: the box goes.
        int top = row;
        int foot = row;
        if (!FindBox(top, column + 1, foot))
            return 0;
        return DeleteElement(top, column + 1);
    }
    const NetCell* above = GetCell(row - 1, column + 1);
    if (!isBox(above) || above->IsBoxFoot()) {
        // The box's first row: it goes, and the rows below that no input
        // feeds go up to the next input.
        recordAndDrop();
        closeRow(row + 1);
        int r = row;
        for (; r < kGridRows; ++r) {
            NetCell* cell = GetCell(r, column + 1);
            if (!isBox(cell) || cell->IsBoxFoot() || rowHasInput(r, column + 1))
                break;
            cell->Init();
        }
        if (NetCell* cell = GetCell(r, column + 1); isBox(cell))
            cell->kind = CellBox;
        return 1;
    }
    // An input further down. The box's last row carries its output: that
    // input stays (closing its row would take the output with it).
    if (isBox(box) && box->IsBoxFoot())
        return 0;
    recordAndDrop();
    GetCell(row, column)->Init();
    closeRow(row + 1);
    return 1;
}

int GfxNetwork::feedStartRow(int row, int column) const
{
    if (column < 0 || !GetCell(row, column))
        return 0;
    // Every step goes up or left, or ends the walk.
    while (true) {
        const NetCell* cell = GetCell(row, column);
        if (!cell || cell->IsOperand())
            return row;
        if (cell->IsBox()) {
            if (row == 0)
                return row;
            const NetCell* above = GetCell(row - 1, column);
            if (isBox(above) && !above->IsBoxFoot()) {
                --row;
                continue;
            }
            if (column > 0 && !IsCompareCode(cell->elementCode)) {
                --column;
                continue;
            }
            return row;
        }
        if (cell->IsLine()) {
            if (column == 0)
                return row;
            --column;
            continue;
        }
        return row + 1 < kGridRows ? row + 1 : row;
    }
}

void GfxNetwork::shiftLeftInRows(int column, int firstRow, int lastRow)
{
    if (column < 0 || column >= kGridColumns)
        return;
    MoveGridRect(firstRow, column + 1, lastRow, m_columns - 1, firstRow, column);
    for (int r = firstRow; r <= lastRow; ++r)
        if (NetCell* cell = GetCell(r, m_columns - 1); cell && m_columns - 1 >= column)
            cell->Init();
}

void GfxNetwork::moveLinksLeft(int column, int firstRow, int lastRow)
{
    if (column <= 0)
        return;
    for (int r = firstRow; r < lastRow; ++r) {
        const NetCell* here = GetCell(r, column);
        NetCell* left = GetCell(r, column - 1);
        if (here && left && here->HasLinkDown())
            left->flags |= FlagLinkDown;
    }
}

void GfxNetwork::dropRowInputs(int row, int column)
{
    // In place: the box's rows go as a whole, none closes here.
    NetCell* left = GetCell(row, column - 1);
    if (!delOperand(left))
        return;
    DeleteOperandLine(row, column - 1);
    left->Init();
}

void GfxNetwork::clearInputLogicLeft(int row, int column)
{
    // LAD: the contacts and lines of an input of the box, in its own row.
    for (int c = column - 1; c >= 0; --c) {
        NetCell* cell = GetCell(row, c);
        if (!cell || cell->IsEmpty())
            break;
        cell->Init();
    }
}

bool GfxNetwork::ladBoxInputsInOwnRows(int top, int bottom, int column) const
{
    // The inputs below the box's first row are runs of contacts and lines
    // in their own rows, without branches; rows without an input are empty
    // left of the box.
    for (int r = top; r <= bottom; ++r)
        for (int c = 0; c < column; ++c) {
            const NetCell* cell = GetCell(r, c);
            if (!cell)
                continue;
            if (cell->HasLinkDown())
                return false;
            const NetCell* box = GetCell(r, column);
            if (r > top && box && box->inputNumber == kNoInput && !cell->IsEmpty() && !cell->IsRlo())
                return false;
        }
    return true;
}

void GfxNetwork::handTreeOn(int first, int treeLast, int outputRow, int bottom, int column, int width)
{
    // The tree of rows first .. treeLast left of the column moves right by
    // the width and down so that its output lands on the output row, beside
    // the successor. The links of the cells it lands on, in its last
    // column, are carried into the tree first.
    const int down = std::max(outputRow - treeLast, 0);
    const int right = std::min(column + width - 1, kGridColumns - 1);
    for (int j = first + down; j <= treeLast + down && j < kGridRows; ++j)
        if (const NetCell* landing = GetCell(j, right); landing && landing->HasLinkDown())
            if (NetCell* from = GetOrCreateCell(j - down, column - 1))
                from->flags |= FlagLinkDown;
    MoveGridRect(first, 0, treeLast, column - 1, first + down, width);
    ClearRect(first, 0, std::min(first + down - 1, kGridRows - 1), right);
    ClearRect(first, 0, std::min(std::max(bottom, treeLast + down), kGridRows - 1), width - 1);
}

void GfxNetwork::closeLadColumn(int bottom, int column)
{
    // LAD: the column closes in the rungs up from the bottom row while it
    // holds nothing but lines there, then the rows that may go go.
    const int segmentFirst = FindGroupFirstRow(bottom);
    int b = bottom;
    while (b > 0 && b >= segmentFirst && IsColumnFreeInSegment(b, column)) {
        const int first = FindGroupFirstRow(b);
        const int last = FindGroupLastRow(b);
        moveLinksLeft(column, first, last);
        shiftLeftInRows(column, first, last);
        --b;
    }
    for (int c = column; c >= 0 && b < m_rows && CanRemoveRow(b); --c) {
        MoveGridBlock(b + 1, 0, b, 0);
        m_rows = std::max(m_rows - 1, 0);
        SetModified(ModifiedStructure);
    }
}

int GfxNetwork::DeleteElement(int row, int column)
{
    NetCell* cell = GetCell(row, column);
    if (!isBox(cell) || !CanDeleteBox(row, column))
        return 0;
    int top = row;
    int bottom = row;
    FindBox(top, column, bottom);
    const int code = GetCell(top, column)->elementCode;
    const bool lad = IsKop();
    int successorRow = row;
    int successorColumn = column;
    NetCell* successor = FindRightBox(successorRow, successorColumn);
    int predecessorRow = row;
    int predecessorColumn = column;
    const NetCell* predecessor = FindLeftBox(predecessorRow, predecessorColumn);
    const int successorCode = successor ? successor->elementCode : 0;
    const BoxTemplate* successorTemplate = successor ? successor->boxTemplate : nullptr;
    const int segmentFirst = FindGroupFirstRow(row);
    const int segmentLast = FindGroupLastRow(row);

    // LAD: a contact or box that is the only element of a rung of several
    // rows (its coils stacked) takes the rung with it as well: coils on
    // the rail alone are no rung.
    bool onlyElementOfRung = lad && !IsCoilCode(code);
    for (int r = segmentFirst; r <= segmentLast && onlyElementOfRung; ++r)
        for (int c = 0; c < m_columns && onlyElementOfRung; ++c)
            if (const NetCell* other = GetCell(r, c); isBox(other) && !delOutput(other) && !(c == column && r >= top && r <= bottom))
                onlyElementOfRung = false;

    const bool sole = IsSoleElement(row, column);
    if (onlyElementOfRung && !sole) {
        recordChange();
        ClearRect(segmentFirst, 0, segmentLast, kGridColumns - 1);
        Compact();
        SetModified(ModifiedStructure);
        return 1;
    }

    if (!IsCoilCode(code) && sole) {
        recordChange();
        if (lad) {
            // The run of elements and lines the element stands in goes
            // with the rung's row, the emptied columns closing.
            int first = column;
            while (first > 0 && (isBox(GetCell(row, first - 1)) || delLine(GetCell(row, first - 1))))
                --first;
            int last = column;
            while (last < kGridColumns - 1 && (isBox(GetCell(row, last + 1)) || delLine(GetCell(row, last + 1))))
                ++last;
            if (first > 0 && row > 0)
                delSetLink(GetCell(row - 1, first - 1), false);
            if (last > 0 && row > 0)
                delSetLink(GetCell(row - 1, last), false);
            ClearRect(row, first, row, last);
            for (int c = last; c >= first; --c)
                if (IsColumnFreeInSegment(row, c))
                    shiftLeftInRows(c, segmentFirst, segmentLast);
        } else {
            ClearRect(segmentFirst, 0, segmentLast, kGridColumns - 1);
        }
        Compact();
        SetModified(ModifiedStructure);
        return 1;
    }

    if (successor && predecessor && !IsCoilCode(code)) {
        if (lad && (delLogicCode(code) || IsMidlineCode(code))) {
            recordChange();
            delMakeLine(cell);
            if (IsColumnFreeInSegment(row, column)) {
                moveLinksLeft(column, segmentFirst, segmentLast);
                shiftLeftInRows(column, segmentFirst, segmentLast);
            }
            closeLadColumn(row, column);
            Compact();
            SetModified(ModifiedStructure);
            return 1;
        }
        if (column == 0 || (lad && !ladBoxInputsInOwnRows(top, bottom, column)))
            return 0;
        // The row of the box the successor reads: its output.
        int outputRow = successorRow;
        for (int r = top; r <= bottom; ++r)
            if (const NetCell* part = GetCell(r, column); part && part->outputMark == kOutputMark)
                outputRow = r;
        const int first = feedStartRow(top, column);
        const NetCell* topLeft = GetCell(top, column - 1);
        const bool fedAtTop = delLine(topLeft) || topLeft == predecessor;
        const int treeLast = fedAtTop ? top : predecessorRow;
        const bool timerOrCounter = IsTimerCode(code) || IsCounterCode(code);
        const NetCell* afterBox = GetCell(outputRow, column + 1);
        const int width = timerOrCounter && delLine(afterBox) ? 2 : 1;
        recordChange();
        for (int p = top; p <= bottom && bottom > top; ++p) {
            dropRowInputs(p, column);
            NetCell* part = GetCell(p, column);
            if (lad && p > top && part && part->inputNumber != kNoInput)
                clearInputLogicLeft(p, column);
            delResetKeepingLink(part);
        }
        handTreeOn(first, treeLast, outputRow, bottom, column, width);
        if (lad)
            closeLadColumn(bottom, column);
        Compact();
        SetModified(ModifiedStructure);
        return 1;
    }

    if (IsCoilCode(code)) {
        recordChange();
        if (IsStackedCoil(row, column)) {
            if (row < segmentLast) {
                // The outputs below move up by one row, the first taking
                // the place of the one deleted.
                const bool head = cell->IsBoxHead();
                MoveGridRect(row + 1, column, segmentLast, m_columns - 1, row, column);
                cell->flags = uint16_t(head ? cell->flags | FlagBoxHead : cell->flags & ~FlagBoxHead);
                ClearRect(segmentLast, column, segmentLast, kGridColumns - 1);
                int p = delOutput(GetCell(row - 1, column)) ? row - 1 : row;
                for (; p >= 0 && p < FindGroupLastRow(row) && p < kGridRows - 1; ++p) {
                    NetCell* left = GetCell(p, column - 1);
                    const NetCell* lower = GetCell(p + 1, column - 1);
                    if (left)
                        delSetLink(left, lower && lower->HasLinkDown());
                }
            } else {
                ClearRect(row, column, row, std::min(column + 1, kGridColumns - 1));
                delSetLink(GetCell(row - 1, column - 1), false);
            }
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

    if (!predecessor) {
        if (lad && delLogicCode(code)) {
            // A contact in front of a box input that must stay connected
            // stays.
            const BoxLibrary* boxes = m_library ? m_library->Boxes() : nullptr;
            if (delBoxElement(successor)
                && (!boxes || boxes->PinHasNoGroup(successor->elementCode, successor->boxTemplate, successor->inputNumber)))
                return 0;
            recordChange();
            delMakeLine(cell);
            if (IsColumnFreeInSegment(row, column))
                shiftLeftInRows(column, segmentFirst, segmentLast);
            removeDanglingRun(row, column, delBoxElement(successor));
        } else {
            recordChange();
            OperandSlot kept;
            bool negated = false;
            if (const NetCell* left = GetCell(top, column - 1); delOperand(left)) {
                kept = left->main;
                negated = left->IsNegated();
            }
            int inputRow = top;
            int inputColumn = column;
            if (delWholeBoxFamily(code)) {
                for (int p = top; p <= bottom; ++p) {
                    dropRowInputs(p, column);
                    if (NetCell* part = GetCell(p, column))
                        part->Init();
                }
                // The place left of the successor (the line behind a timer
                // or counter, else the box's own last row).
                inputRow = successor ? successorRow : bottom;
                inputColumn = successor ? successorColumn - 1 : column;
            } else {
                // The inputs go one after the other, the rows closing up.
                for (int n = bottom - top + 1; n > 0 && delOperand(GetCell(top, column - 1)); --n)
                    if (deleteOperand(top, column - 1, false, false) == 0)
                        break;
                if (NetCell* left = GetCell(top, column - 1); delOperand(left)) {
                    DeleteOperandLine(top, column - 1);
                    left->Init();
                }
            }
            if (!ownsNetworkLine(kept.GetLine()))
                kept.SetLine(nullptr);
            NetCell* input = GetCell(inputRow, inputColumn);
            if (!lad && input) {
                // It becomes an input of the successor, with the operand
                // that fed the box's first row.
                input->Init();
                input->kind = CellOperand;
                input->flags = uint16_t(FlagBoxHead | FlagMainSlot | (negated ? FlagNegated : 0));
                input->layerNr = uint16_t(-1);
                if (successor) {
                    input->elementCode = successorCode;
                    input->boxTemplate = successorTemplate;
                }
                input->main = kept;
            }
        }
        Compact();
        SetModified(ModifiedStructure);
        return 1;
    }

    // The last element: nothing follows it.
    recordChange();
    if (lad && delLogicCode(code)) {
        delMakeLine(cell);
        if (IsColumnFreeInSegment(row, column)) {
            moveLinksLeft(column, segmentFirst, segmentLast);
            shiftLeftInRows(column, segmentFirst, segmentLast);
        }
    } else {
        for (int p = top; p <= bottom; ++p) {
            dropRowInputs(p, column);
            NetCell* part = GetCell(p, column);
            if (lad && p > top && part && part->inputNumber != kNoInput)
                clearInputLogicLeft(p, column);
            if (part)
                part->Init();
        }
    }
    Compact();
    SetModified(ModifiedStructure);
    return 1;
}

void GfxNetwork::removeDanglingRun(int row, int column, bool successorIsBox)
{
    // The run of lines through the place goes when it is cut off on its
    // left (a branch that lost its first contact) or leads to nothing on
    // its right, or into a box input that may stay open.
    if (!delLine(GetCell(row, column)))
        return;
    int left = column;
    while (left > 0 && delLine(GetCell(row, left - 1)))
        --left;
    int right = column;
    while (right + 1 < m_columns && delLine(GetCell(row, right + 1)))
        ++right;
    const NetCell* before = left > 0 ? GetCell(row, left - 1) : nullptr;
    const NetCell* after = right + 1 < kGridColumns ? GetCell(row, right + 1) : nullptr;
    const bool cutOffLeft = left > 0 && !delLine(before) && !isBox(before);
    const bool endsNowhere = !after || after->IsEmpty() || after->IsRlo();
    const bool endsInBox = successorIsBox && isBox(after);
    if (!cutOffLeft && !endsNowhere && !endsInBox)
        return;
    if (row > 0)
        delSetLink(GetCell(row - 1, right), false);
    for (int c = right; c >= left; --c)
        if (NetCell* cell = GetCell(row, c))
            cell->Init();
    if (row > 0 && left > 0)
        delSetLink(GetCell(row - 1, left - 1), false);
}

int GfxNetwork::FupDeleteElement(int row, int column)
{
    if (!IsFbd())
        return 0;
    const NetCell* cell = GetCell(row, column);
    if (delOperand(cell))
        return DeleteOperand(row, column, true);
    if (isBox(cell))
        return DeleteElement(row, column);
    return 0;
}

int GfxNetwork::KopDeleteElement(int row, int column)
{
    if (!IsKop() || !isBox(GetCell(row, column)))
        return 0;
    return DeleteElement(row, column);
}

} // namespace tarlon::graphic
