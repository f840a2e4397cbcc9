// The editing tools on a function block grid: a logic box exchanged for the
// other kind (AND for OR and back), a further input added to a logic box and
// outputs exchanged in place. Each tool records the undo snapshot before its
// first change and answers 0, with nothing changed or recorded, where it
// does not apply.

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

int GfxNetwork::FupPlaceElement(int code, int row, int column)
{
    if (!IsFbd() || !inGridPlace(row, column))
        return 0;
    NetCell* cell = GetCell(row, column);
    if (cell && editLogicCode(code)) {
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
    } else if (cell && (cell->IsOperand() || cell->IsBox()) && IsSameElementFamily(cell->elementCode, code)) {
        ReplaceElement(row, column, code);
        return 1;
    }
    // Anywhere else the element is inserted.
    return InsertElement(row, column, code, nullptr);
}

int GfxNetwork::FupPlaceCoil(int code, int row, int column)
{
    if (!IsFbd() || !editOutputCode(code))
        return 0;
    const NetCell* cell = GetCell(row, column);
    if (editBoxCell(cell) && editOutputCode(cell->elementCode) && cell->elementCode != code) {
        ReplaceElement(row, column, code);
        return 1;
    }
    return InsertElement(row, column, code, nullptr);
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

} // namespace tarlon::graphic
