// The editing tools on a function block grid: a logic box exchanged for the
// other kind (AND for OR and back), a further input added to a logic box,
// outputs exchanged in place, and inputs, boxes and outputs deleted with
// the rows closed behind them. Each tool records the undo snapshot before
// its first change and answers 0, with nothing changed or recorded, where
// it does not apply.

#include "graphic/model/Classify.h"
#include "graphic/model/Network.h"

#include <algorithm>

namespace tarlon::graphic {

namespace {

bool editLogicCode(int code)
{
    return code >= 1 && code <= 4;
}

bool editOutputCode(int code)
{
    return code >= 10 && code <= 12;
}

// The AND class (1, 3) and the OR class (2, 4) of the logic codes.
int editLogicClass(int code)
{
    return code == 1 || code == 3 ? 1 : 2;
}

bool editBoxCell(const NetCell* cell)
{
    return cell && cell->IsBox();
}

bool editOperandCell(const NetCell* cell)
{
    return cell && cell->IsOperand();
}

} // namespace

bool GfxNetwork::IsSameElementFamily(int a, int b)
{
    const auto family = [](int code) {
        if (editLogicCode(code))
            return 1;
        if (editOutputCode(code))
            return 2;
        if ((code >= 20 && code <= 24) || (code >= 150 && code <= 154))
            return 3;
        if (code == 35 || code == 36 || code == 155 || code == 156)
            return 4;
        if (code == 58 || code == 59)
            return 5;
        if (code >= 40 && code <= 57)
            return 6;
        if (IsCoilFormCode(code))
            return 7;
        if (code >= 127 && code <= 139)
            return 8;
        if (code == 14 || (code >= 106 && code <= 126))
            return 9;
        if (IsStatementBoxCode(code))
            return 10;
        return 0; // block calls and the midline output form no family
    };
    const int f = family(a);
    return f != 0 && f == family(b);
}

bool GfxNetwork::IsStackedInput(int row, int column) const
{
    if (row < 1 || row > kGridRows || column < 0 || column >= kGridColumns)
        return false;
    const NetCell* above = GetCell(row - 1, column + 1);
    return editOperandCell(GetCell(row, column)) && editOperandCell(GetCell(row - 1, column))
        && editBoxCell(GetCell(row, column + 1)) && editBoxCell(above) && !above->IsBoxFoot();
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
        if (IsKop() && editLogicCode(left->elementCode)) {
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
    return (editBoxCell(above) && editOutputCode(above->elementCode)) || (editBoxCell(below) && editOutputCode(below->elementCode));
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
    while (top > 0 && editBoxCell(GetCell(top - 1, column)) && !GetCell(top - 1, column)->IsBoxFoot())
        --top;
    NetCell* head = GetCell(top, column);
    if (!editBoxCell(head))
        return;
    head->kind = CellBox;
    head->flags |= FlagBoxHead;
    int foot = top;
    while (editBoxCell(GetCell(foot, column)) && !GetCell(foot, column)->IsBoxFoot() && editBoxCell(GetCell(foot + 1, column)))
        ++foot;
    NetCell* last = GetCell(foot, column);
    last->flags |= FlagBoxFoot;
    for (int r = top; r < foot; ++r)
        if (NetCell* cell = GetCell(r, column); cell && cell->outputMark == kOutputMark) {
            cell->outputMark = kNoOutputMark;
            last->outputMark = kOutputMark;
        }
}

int GfxNetwork::FupPlaceElement(int code, int row, int column)
{
    if (!IsFbd() || !inGridPlace(row, column))
        return 0;
    NetCell* cell = GetCell(row, column);
    if (!cell)
        return 0;
    if (editLogicCode(code)) {
        if (cell->IsBox() && editLogicCode(cell->elementCode) && editLogicClass(cell->elementCode) != editLogicClass(code)) {
            ReplaceElement(row, column, code);
            return 1;
        }
        const NetCell* right = column < kGridColumns - 1 ? GetCell(row, column + 1) : nullptr;
        if (cell->IsOperand() && editLogicCode(cell->elementCode) && editLogicClass(cell->elementCode) == editLogicClass(code)
            && right && IsSameElementFamily(right->elementCode, code)) {
            AddLogicInput(row, column);
            return 1;
        }
        return 0;
    }
    if ((cell->IsOperand() || cell->IsBox()) && cell->elementCode != code && IsSameElementFamily(cell->elementCode, code)) {
        ReplaceElement(row, column, code);
        return 1;
    }
    return 0;
}

int GfxNetwork::FupPlaceCoil(int code, int row, int column)
{
    if (!IsFbd() || !editOutputCode(code))
        return 0;
    const NetCell* cell = GetCell(row, column);
    if (!editBoxCell(cell) || !editOutputCode(cell->elementCode) || cell->elementCode == code)
        return 0;
    ReplaceElement(row, column, code);
    return 1;
}

void GfxNetwork::AddLogicInput(int row, int column)
{
    NetCell* box = GetCell(row, column + 1);
    if (!editBoxCell(box) || !editLogicCode(box->elementCode) || m_rows >= kGridRows)
        return;
    recordChange();
    const NetCell kept = *box;
    NetCell* input = nullptr;
    if (!kept.IsBoxFoot()) {
        // A row opens below the input; the box runs through it.
        InsertGridRow(row + 1);
        NetCell* part = GetOrCreateCell(row + 1, column + 1);
        NetCell::CopyFrom(part, &kept);
        part->kind = CellBox;
        part->flags = uint16_t(kept.flags & ~(FlagBoxHead | FlagBoxFoot | FlagLinkDown));
        part->outputMark = kNoOutputMark;
        input = GetOrCreateCell(row + 1, column);
    } else {
        // Below the last input: the box's foot, with the wire on its right,
        // moves one row down, the input stays on its row.
        InsertGridRow(row);
        NetCell::CopyFrom(GetOrCreateCell(row, column), GetCell(row + 1, column));
        NetCell* part = GetOrCreateCell(row, column + 1);
        NetCell::CopyFrom(part, &kept);
        part->flags = uint16_t(kept.flags & ~(FlagBoxFoot | FlagLinkDown));
        part->outputMark = kNoOutputMark;
        if (NetCell* foot = GetCell(row + 1, column + 1))
            foot->flags = uint16_t(foot->flags & ~FlagBoxHead);
        input = GetCell(row + 1, column);
    }
    if (!input)
        return;
    const bool link = input->HasLinkDown();
    input->Init();
    input->kind = CellOperand;
    input->flags = uint16_t(FlagBoxHead | FlagMainSlot | (link ? FlagLinkDown : 0));
    input->layerNr = uint16_t(-1);
    input->elementCode = kept.elementCode;
    input->boxTemplate = kept.boxTemplate;
    SetModified(ModifiedStructure);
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
    if (!editBoxCell(box) || !editLogicCode(box->elementCode) || !CanDeleteBox(row, column + 1)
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
    if (editOutputCode(code)) {
        recordChange();
        if (IsStackedCoil(row, column) && row < lastRow && editBoxCell(GetCell(row + 1, column))) {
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
                predecessor = editBoxCell(left);
                break;
            }
        }
    const NetCell* successor = nullptr;
    for (int r = top; r <= foot && !successor; ++r)
        for (int c = column + 1; c < m_columns; ++c) {
            const NetCell* right = GetCell(r, c);
            if (!right || !right->IsLine()) {
                successor = editBoxCell(right) ? right : nullptr;
                break;
            }
        }
    if (predecessor || (successor && !editOutputCode(successor->elementCode)))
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
    if (editOperandCell(cell))
        return DeleteOperand(row, column, true);
    if (editBoxCell(cell))
        return DeleteElement(row, column);
    return 0;
}

} // namespace tarlon::graphic
