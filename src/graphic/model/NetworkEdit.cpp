// Editing a ladder network with the tools: a line or a branch toggled, a
// contact made normally open or closed, contacts and coils placed into a
// rung, and the grid snapshots that undo and redo bring back.
//
// A rung is a segment of rows: contacts in series along a row, a branch a
// further row joined by vertical links (the link-down flag of the cell left
// of a junction), coils behind the last contact, stacked coils below each
// other in one column.

#include "graphic/model/CellMatrix.h"
#include "graphic/model/Classify.h"
#include "graphic/model/Network.h"

#include <algorithm>

namespace tarlon::graphic {

namespace {

using matrix::isBox;
using matrix::isEmptyOrRlo;

bool isLogic(const NetCell* cell)
{
    return isBox(cell) && GetContactFamily(cell->elementCode) != 0;
}

bool isCoil(const NetCell* cell)
{
    return isBox(cell) && IsCoilCode(cell->elementCode);
}

bool isLine(const NetCell* cell)
{
    return cell && cell->IsLine();
}

} // namespace

bool GfxNetwork::isFreeRow(int row) const
{
    for (int column = 0; column < kGridColumns; ++column) {
        const NetCell* cell = GetCell(row, column);
        const NetCell* above = GetCell(row - 1, column);
        if (!isEmptyOrRlo(cell) || (cell && cell->HasLinkDown()) || (above && above->HasLinkDown()))
            return false;
    }
    return true;
}

void GfxNetwork::recordChange()
{
    if (m_recorder)
        m_recorder();
}

void GfxNetwork::growUsedSize(int row, int column)
{
    if (row >= m_rows)
        m_rows = row + 1;
    if (column >= m_columns)
        m_columns = column + 1;
}

bool GfxNetwork::IsColumnFreeInSegment(int row, int column) const
{
    if (!IsKop())
        return false;
    const int first = FindGroupFirstRow(row);
    const int last = FindGroupLastRow(row);
    for (int r = first; r <= last; ++r) {
        const NetCell* cell = GetCell(r, column);
        if (!isEmptyOrRlo(cell) && !cell->IsLine())
            return false;
    }
    return true;
}

void GfxNetwork::shiftSegmentLeft(int row, int column)
{
    const int first = FindGroupFirstRow(row);
    const int last = FindGroupLastRow(row);
    for (int r = first; r <= last; ++r) {
        // A junction right of the column moves with it to the cell left.
        NetCell* here = GetCell(r, column);
        NetCell* left = GetCell(r, column - 1);
        if (column > 0 && here && left && here->HasLinkDown())
            left->flags |= FlagLinkDown;
    }
    MoveGridRect(first, column + 1, last, m_columns - 1, first, column);
    for (int r = first; r <= last; ++r)
        if (NetCell* cell = GetCell(r, m_columns - 1))
            cell->Init();
}

void GfxNetwork::openSegmentColumn(int row, int column)
{
    const int first = FindGroupFirstRow(row);
    const int last = FindGroupLastRow(row);
    if (m_columns >= kGridColumns)
        return;
    ++m_columns;
    MoveGridRect(first, column, last, m_columns - 2, first, column + 1);
    // The new column carries the rung on where a line or a contact leads
    // into it; the junctions right of the cells left of it move right of
    // the new cells.
    for (int r = first; r <= last; ++r) {
        NetCell* cell = GetOrCreateCell(r, column);
        NetCell* left = GetCell(r, column - 1);
        cell->Init();
        if (column > 0 && (isLine(left) || isLogic(left)))
            cell->kind = CellLine;
        if (column > 0 && left && left->HasLinkDown()) {
            left->flags &= uint16_t(~FlagLinkDown);
            cell->flags |= FlagLinkDown;
        }
    }
}

void GfxNetwork::InsertGridRow(int row)
{
    if (row < 0 || m_rows >= kGridRows)
        return;
    ++m_rows;
    MoveGridRows(row, 0, row + 1, 0, m_rows - 1);
    // The new row is empty; vertical links run through it.
    for (int column = 0; column < m_columns; ++column) {
        NetCell* cell = GetCell(row, column);
        if (!cell)
            continue;
        cell->Init();
        if (const NetCell* above = GetCell(row - 1, column); above && above->HasLinkDown())
            cell->flags |= FlagLinkDown;
    }
}

int GfxNetwork::ToggleLine(int row, int column)
{
    NetCell* cell = GetOrCreateCell(row, column);
    if (!cell)
        return 0;
    recordChange();
    const bool wasLine = cell->IsLine();
    const bool link = cell->HasLinkDown();
    cell->Init();
    if (!wasLine)
        cell->kind = CellLine;
    if (link)
        cell->flags |= FlagLinkDown;
    growUsedSize(row, column);
    SetModified(ModifiedStructure);
    return 1;
}

int GfxNetwork::KopToggleBranch(int row, int column)
{
    if (!IsKop())
        return 0;
    NetCell* cell = GetOrCreateCell(row, column);
    if (!cell)
        return 0;
    recordChange();
    cell->flags ^= FlagLinkDown;
    // OR contacts beside and below the junction become AND contacts.
    for (const auto& [r, c] : { std::pair { row, column + 1 }, { row + 1, column }, { row + 1, column + 1 } }) {
        NetCell* next = GetCell(r, c);
        if (!isBox(next))
            continue;
        if (next->elementCode == 2 || next->elementCode == 4) {
            next->elementCode -= 1;
            next->boxTemplate = GetTemplate(next->elementCode);
        }
    }
    growUsedSize(row, column);
    SetModified(ModifiedStructure);
    return 1;
}

int GfxNetwork::ToggleNegation(int row, int column)
{
    NetCell* cell = GetCell(row, column);
    if (IsKop()) {
        if (!isLogic(cell))
            return 0;
        recordChange();
        // Normally open and normally closed exchange: 1 and 3, 2 and 4.
        static constexpr int kOther[] = { 0, 3, 4, 1, 2 };
        cell->elementCode = kOther[cell->elementCode];
        cell->boxTemplate = GetTemplate(cell->elementCode);
    } else {
        if (!cell || !cell->IsOperand())
            return 0;
        recordChange();
        cell->flags ^= FlagNegated;
    }
    SetModified(ModifiedStructure);
    return 1;
}

void GfxNetwork::ReplaceElement(int row, int column, int code)
{
    recordChange();
    int foot = 0;
    int top = row;
    if (!FindBox(top, column, foot))
        return;
    const BoxTemplate* tmpl = GetTemplate(code);
    for (int r = top; r <= foot; ++r) {
        NetCell* cell = GetOrCreateCell(r, column);
        cell->elementCode = code;
        cell->boxTemplate = tmpl;
        if (NetCell* left = GetCell(r, column - 1); column > 0 && left && left->IsOperand()) {
            left->elementCode = code;
            left->boxTemplate = tmpl;
        }
    }
    SetModified(ModifiedStructure);
}

int GfxNetwork::KopPlaceElement(int code, int row, int column)
{
    if (!IsKop() || !inGridPlace(row, column))
        return 0;
    // A box of the element's family takes the element in place; anything
    // else (a contact on a contact included) inserts it.
    const NetCell* cell = GetCell(row, column);
    if (isBox(cell) && IsSameElementFamily(cell->elementCode, code) && GetContactFamily(code) == 0
        && cell->elementCode != code) {
        ReplaceElement(row, column, code);
        return 1;
    }
    return InsertElement(row, column, code, nullptr);
}

int GfxNetwork::KopPlaceCoil(int code, int row, int column)
{
    if (!IsKop() || !IsCoilCode(code) || !inGridPlace(row, column))
        return 0;
    NetCell* cell = GetCell(row, column);
    if (isCoil(cell) && cell->elementCode != code) {
        // Assign, set and reset exchange in place.
        ReplaceElement(row, column, code);
        return 1;
    }
    return InsertElement(row, column, code, nullptr);
}

int GfxNetwork::SetElementOperand(int row, int column, std::string_view operand, int code)
{
    NetCell* cell = GetCell(row, column);
    if (cell && cell->IsOperand()) {
        // An input or output operand of a function block box: the box's
        // code stays.
        recordChange();
        stl::TextLine* line = cell->main.GetLine();
        cell->main.Parse(m_document, operand);
        cell->main.SetLine(line);
        cell->flags |= FlagMainSlot;
        SetModified(ModifiedStructure);
        return 1;
    }
    if (!isBox(cell))
        return 0;
    recordChange();
    stl::TextLine* line = cell->main.GetLine();
    cell->main.Parse(m_document, operand);
    cell->main.SetLine(line);
    cell->flags |= FlagMainSlot;
    cell->elementCode = code;
    cell->boxTemplate = GetTemplate(code);
    SetModified(ModifiedStructure);
    return 1;
}

bool GfxNetwork::RestoreGridText(std::string_view text)
{
    Layer layer;
    if (!layer.LoadText(m_document, text))
        return false;
    ClearGrid();
    CopyFromLayer(layer, 0, 0);
    for (int row = 0; row < layer.Hoehe; ++row)
        for (int column = 0; column < layer.Breite; ++column)
            if (NetCell* cell = GetCell(row, column); cell && cell->elementCode != 0)
                cell->boxTemplate = GetTemplate(cell->elementCode);
    SetUsedSize(layer.Hoehe, layer.Breite);
    relinkOperandLines();
    SetModified(ModifiedStructure);
    return true;
}

void GfxNetwork::relinkOperandLines()
{
    // An operand read from the text knows no statement line: it takes the
    // first statement of the shown network with that operand which no
    // other took, so that the statement's comment stays when it is stored.
    if (!m_lines)
        return;
    const std::optional<stl::LinePos> start = FindNetworkStart(m_networkNo);
    if (!start)
        return;
    const std::optional<stl::LinePos> next = FindNetworkStart(m_networkNo + 1);
    std::vector<std::pair<std::string, stl::TextLine*>> statements;
    for (stl::LinePos it = *start; it != (next ? *next : m_lines->end()); ++it) {
        OperandSlot slot;
        slot.Parse(m_document, OperandText(*it));
        if (!slot.IsEmpty())
            statements.emplace_back(slot.GetText(), &*it);
    }
    for (int row = 0; row < m_rows; ++row)
        for (int column = 0; column < m_columns; ++column) {
            NetCell* cell = GetCell(row, column);
            if (!cell || cell->main.IsEmpty())
                continue;
            const std::string text = cell->main.GetText();
            const auto found = std::find_if(
                statements.begin(), statements.end(), [&](const auto& s) { return s.first == text; });
            if (found == statements.end())
                continue;
            cell->main.SetLine(found->second);
            statements.erase(found);
        }
}

std::optional<std::string> GfxNetwork::CopySelection() const
{
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
    if (!selectedRect(firstRow, firstColumn, lastRow, lastColumn))
        return std::nullopt;
    Layer layer;
    layer.LayerNr = 0;
    layer.AllocCells(lastRow - firstRow + 1, lastColumn - firstColumn + 1);
    CopyToLayer(layer, firstColumn, firstRow, lastColumn, lastRow);
    layer.ClipEndeZeile = layer.Hoehe - 1;
    layer.ClipEndeSpalte = layer.Breite - 1;
    return layer.SaveText();
}

bool GfxNetwork::selectedRect(int& firstRow, int& firstColumn, int& lastRow, int& lastColumn) const
{
    // The selection's corners in the used part of the grid.
    firstRow = std::max(std::min(m_selectionStartRow, m_selectionEndRow), 0);
    firstColumn = std::max(std::min(m_selectionStartColumn, m_selectionEndColumn), 0);
    lastRow = std::min(std::max(m_selectionStartRow, m_selectionEndRow), m_rows - 1);
    lastColumn = std::min(std::max(m_selectionStartColumn, m_selectionEndColumn), m_columns - 1);
    return m_selectionShown && firstRow <= lastRow && firstColumn <= lastColumn
        && IsBlockSelectable(firstRow, firstColumn, lastRow, lastColumn);
}

int GfxNetwork::ClearSelection()
{
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
    if (!selectedRect(firstRow, firstColumn, lastRow, lastColumn))
        return 0;
    recordChange();
    ClearRect(firstRow, firstColumn, lastRow, lastColumn);
    m_selectionShown = false;
    Compact();
    SetModified(ModifiedStructure);
    return 1;
}

int GfxNetwork::PasteAtCursor(std::string_view text)
{
    Layer layer;
    if (!layer.LoadText(m_document, text) || layer.Hoehe <= 0 || layer.Breite <= 0)
        return 0;
    const int row = m_cursorRow;
    const int column = m_cursorColumn;
    recordChange();
    CopyFromLayer(layer, row, column);
    // What lies beyond the grid's edge is not pasted; the used size stays
    // inside the grid.
    const int rows = std::min(row + layer.Hoehe, kGridRows);
    const int columns = std::min(column + layer.Breite, kGridColumns);
    for (int r = row; r < rows; ++r)
        for (int c = column; c < columns; ++c)
            if (NetCell* cell = GetCell(r, c); cell && cell->elementCode != 0)
                cell->boxTemplate = GetTemplate(cell->elementCode);
    SetUsedSize(std::max(m_rows, rows), std::max(m_columns, columns));
    SetModified(ModifiedStructure);
    return 1;
}

} // namespace tarlon::graphic
