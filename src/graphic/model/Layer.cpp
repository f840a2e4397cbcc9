/*
 * Keeps a piece of a network as a row-major vector of Hoehe x Breite cell slots, and scans,
 * shifts, copies, saves and reloads it. Cell access goes through GetSlot or GetCell, which give
 * null outside the matrix, so scans and shifts can ask for a neighbour past the edge. Hoehe,
 * Breite and m_cells describe one another and have to change together, as they do in AllocCells
 * and Compact. LoadText reads a text into local cells first, replaces the layer once all of it has
 * been accepted, and then recreates the statement lines of the call boxes through rebuildCallLines
 * and BuildCallLines.
 */
#include "graphic/model/Layer.h"

#include "graphic/model/CellMatrix.h"
#include "graphic/model/CellTexts.h"
#include "graphic/model/HexFields.h"

#include "platform/TextFormat.h"
#include "stl/Engine.h"
#include "stl/LineAssembly.h"
#include "stl/LineEdits.h"
#include "stl/LineTypes.h"

#include <algorithm>

namespace tarlon::graphic {

namespace {

using matrix::isEmptyOrRlo;

bool isBoxCell(const NetCell* cell)
{
    return matrix::isBox(cell);
}

bool isCoilCell(const NetCell* cell)
{
    return isBoxCell(cell) && Layer::IsCoilCode(cell->elementCode);
}

} // namespace

bool IsCallBoxCode(int code)
{
    return code >= 60 && code <= 63;
}

// Negative sizes count as 0. The clear before the resize matters: a resize alone would keep the
// old slots, and under another width they would turn up at other rows and columns.
void Layer::AllocCells(int rows, int columns)
{
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    m_cells.clear();
    m_cells.resize(size_t(rows) * size_t(columns));
    Hoehe = rows;
    Breite = columns;
}

void Layer::Clear()
{
    FreeCells();
    FreeLines();
    LayerNr = kNoLayerNr;
    AnfangsPos.reset();
    EndePos.reset();
    Hoehe = 0;
    Breite = 0;
    ClipAnfangZeile = 0;
    ClipAnfangSpalte = 0;
    ClipEndeZeile = 0;
    ClipEndeSpalte = 0;
    Parameternummer = 0;
    Flags = 0;
}

// The slot index is row * Breite + column: with Breite 6, row 2 and column 3 give slot 15. The
// pointer is stale once AllocCells, FreeCells or Compact has replaced the slots.
CellSlot* Layer::GetSlot(int row, int column)
{
    if (row < 0 || column < 0 || row >= Hoehe || column >= Breite)
        return nullptr;
    return &m_cells[size_t(row) * size_t(Breite) + size_t(column)];
}

// Null means a position outside the matrix. An empty slot inside it gets a cell here, so code that
// only looks should use GetCell.
NetCell* Layer::GetOrCreateCell(int row, int column)
{
    CellSlot* slot = GetSlot(row, column);
    return slot ? slot->GetOrCreate() : nullptr;
}

// Leaves Hoehe and Breite as they are, so the caller has to set them before the next cell access:
// Clear zeroes them, LoadText goes on to AllocCells.
void Layer::FreeCells()
{
    m_cells.clear();
    m_cells.shrink_to_fit();
}

void Layer::FreeLines()
{
    lines.clear();
}

// The scan runs to kGridRows, not to Hoehe, and rows below the matrix count as empty. A full
// matrix of 3 rows therefore gives 3, a row that has no slots yet; -1 comes back only when all 512
// rows are in use.
int Layer::FirstEmptyRow() const
{
    for (int row = 0; row < kGridRows; ++row) {
        bool empty = true;
        for (int column = 0; column < Breite && empty; ++column) {
            const NetCell* cell = GetCell(row, column);
            empty = !cell || cell->IsEmpty();
        }
        if (empty)
            return row;
    }
    return -1;
}

// Searches from the right, so the first column with content ends it. Cells that isEmptyOrRlo
// accepts do not count as content, and a matrix without content gives -1, not 0.
int Layer::UsedColumnCount() const
{
    for (int column = std::min(Breite, kGridColumns) - 1; column >= 0; --column)
        for (int row = 0; row < Hoehe; ++row)
            if (!isEmptyOrRlo(GetCell(row, column)))
                return column + 1;
    return -1;
}

// A row without content of its own still counts as used when a cell above links down, because
// removing the row would cut that vertical connection.
bool Layer::IsRowEmpty(int row) const
{
    for (int column = 0; column < Breite; ++column) {
        if (!isEmptyOrRlo(GetCell(row, column)))
            return false;
        const NetCell* above = GetCell(row - 1, column);
        if (above && above->HasLinkDown())
            return false;
    }
    return true;
}

// The column to the left of a box whose code is in BlocksRowRemoval is never empty, even when its
// own cells are.
bool Layer::IsColumnEmpty(int column) const
{
    for (int row = 0; row < Hoehe; ++row) {
        if (!isEmptyOrRlo(GetCell(row, column)))
            return false;
        const NetCell* next = GetCell(row, column + 1);
        if (isBoxCell(next) && BlocksRowRemoval(next->elementCode))
            return false;
    }
    return true;
}

bool Layer::StartsSegment(int row) const
{
    return matrix::startsSegment(*this, row, Breite, [this](int r) { return IsRowEmpty(r); });
}

bool Layer::BlocksRowRemoval(int code)
{
    return code == 14 || (code >= 20 && code <= 24) || code == 35 || code == 36 || (code >= 40 && code <= 57)
        || IsCallBoxCode(code) || (code >= 106 && code <= 139) || (code >= 150 && code <= 156);
}

bool Layer::IsCoilCode(int code)
{
    return code >= 10 && code <= 12;
}

// One coil directly above or below in the same column is enough: of two coils in rows 3 and 4 both
// give true, a lone coil gives false.
bool Layer::IsStackedCoil(int row, int column) const
{
    return isCoilCell(GetCell(row, column))
        && (isCoilCell(GetCell(row - 1, column)) || isCoilCell(GetCell(row + 1, column)));
}

NetCell* Layer::FindBoxFromTop(int row, int column, int& footRow) const
{
    return matrix::findBoxFromTop(*this, row, column, footRow);
}

NetCell* Layer::FindBox(int& row, int column, int& footRow) const
{
    return matrix::findBox(*this, row, column, footRow);
}

void Layer::copySlot(const NetCell* source, CellSlot& target)
{
    if (!source) {
        target.Release();
        return;
    }
    NetCell::CopyFrom(target.GetOrCreate(), source);
}

// Cuts empty rows at the bottom and empty columns at the right; empty ones between or before used
// cells stay. Slots are moved to new indexes because the row width changes: going from 6 to 4
// columns, row 1, column 2 moves from slot 8 to slot 6.
void Layer::Compact()
{
    const int columns = std::max(UsedColumnCount(), 0);
    int rows = 0;
    for (int row = Hoehe - 1; row >= 0; --row)
        if (!IsRowEmpty(row)) {
            rows = row + 1;
            break;
        }
    std::vector<CellSlot> cells(size_t(rows) * size_t(columns));
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            cells[size_t(row) * size_t(columns) + size_t(column)] = std::move(*GetSlot(row, column));
    // The sizes change only after the moves, since GetSlot still needs the old Breite to find the
    // source slots.
    m_cells = std::move(cells);
    Hoehe = rows;
    Breite = columns;
}

void Layer::ShiftRowsRight(int firstRow, int count)
{
    // Columns are filled from the right so that each source is read before it is overwritten. With
    // Breite 5 and count 2, column 4 takes column 2, column 3 takes 1, column 2 takes 0, and
    // columns 1 and 0 are released.
    for (int row = std::max(firstRow, 0); row < Hoehe; ++row)
        for (int column = Breite - 1; column >= 0; --column) {
            CellSlot* slot = GetSlot(row, column);
            if (CellSlot* from = GetSlot(row, column - count))
                *slot = std::move(*from);
            else
                slot->Release();
        }
}

void Layer::ShiftCells(int direction, int count)
{
    // dr and dc point to the neighbour a slot takes its cell from, against the direction of
    // movement: for 'L' each slot takes the cell on its right. An unknown direction changes
    // nothing.
    int dr = 0;
    int dc = 0;
    switch (direction) {
    case 'L':
        dc = 1;
        break;
    case 'R':
        dc = -1;
        break;
    case 'O':
        dr = 1;
        break;
    case 'U':
        dr = -1;
        break;
    default:
        return;
    }
    // Each step moves the matrix by one cell, drops what passes the edge and releases the slots
    // left behind on the opposite side.
    for (int step = 0; step < count; ++step) {
        // Walk from the side the cells move to, so that every neighbour is
        // taken before it is overwritten.
        for (int i = 0; i < Hoehe; ++i) {
            const int row = dr < 0 ? Hoehe - 1 - i : i;
            for (int j = 0; j < Breite; ++j) {
                const int column = dc < 0 ? Breite - 1 - j : j;
                CellSlot* slot = GetSlot(row, column);
                CellSlot* neighbour = GetSlot(row + dr, column + dc);
                if (neighbour)
                    *slot = std::move(*neighbour);
                else
                    slot->Release();
            }
        }
    }
}

// The rectangle lands at row 0, column 0 of this layer. An empty source cell releases its target,
// but targets whose source lies past the bottom or right edge of the source keep what they hold.
void Layer::CopyRect(const Layer& source, int row, int column, int rows, int columns)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            CellSlot* target = GetSlot(r, c);
            if (target && row + r < source.Hoehe && column + c < source.Breite)
                copySlot(source.GetCell(row + r, column + c), *target);
        }
}

// Empty source cells overwrite too, so the whole rectangle is replaced. Cells that would land
// outside this layer are dropped.
void Layer::PasteAt(const Layer& source, int row, int column)
{
    for (int r = 0; r < source.Hoehe; ++r)
        for (int c = 0; c < source.Breite; ++c)
            if (CellSlot* target = GetSlot(row + r, column + c))
                copySlot(source.GetCell(r, c), *target);
}

// The block reaches from the given cell to the bottom right corner. It goes through a temporary
// layer because the old and new places may overlap, and a direct copy could read cells it had
// already written. Old positions the paste does not reach keep their cells.
void Layer::MoveBlock(int row, int column, int toRow, int toColumn)
{
    const int rows = Hoehe - row;
    const int columns = Breite - column;
    if (rows <= 0 || columns <= 0)
        return;
    Layer block;
    block.AllocCells(rows, columns);
    block.CopyRect(*this, row, column, rows, columns);
    PasteAt(block, toRow, toColumn);
}

void Layer::OpenRow(int row, int firstParameterColumn, int fromColumn)
{
    matrix::cleanOpenedRow(*this, row, firstParameterColumn, fromColumn, Breite, IsCoilCode);
}

void Layer::SaveText(std::string& text) const
{
    text += CellText(TextLayerHeader);
    // LoadText takes these fields apart by position, so a change of order or number here needs the
    // same change there.
    for (uint32_t field : { uint32_t(LayerNr), uint32_t(Hoehe), uint32_t(Breite), uint32_t(ClipAnfangZeile),
             uint32_t(ClipAnfangSpalte), uint32_t(ClipEndeZeile), uint32_t(ClipEndeSpalte), uint32_t(Parameternummer),
             uint32_t(Reserve), uint32_t(Flags) })
        appendHex(text, field, 4);
    text += "\r\n";
    // Empty slots are written as an empty cell, because the reader finds a cell's place only by
    // counting rows * columns cells.
    static const NetCell kEmpty;
    for (const CellSlot& slot : m_cells)
        (slot.Get() ? *slot.Get() : kEmpty).SaveText(text);
}

std::string Layer::SaveText() const
{
    std::string text;
    SaveText(text);
    return text;
}

bool Layer::LoadText(stl::BlockSource* document, std::string_view text)
{
    const std::string keyword = CellText(TextLayerHeader);
    if (keyword.empty())
        return false;
    HexFieldReader reader(text);
    reader.literal(keyword);
    uint32_t fields[10];
    for (uint32_t& field : fields)
        field = reader.field(4);
    reader.lineEnd();
    // Sizes may equal the grid limits, while clip positions are indexes and have to stay below
    // them: 512 rows pass, a clip row of 512 does not.
    const auto [number, rows, columns, clipRow, clipColumn, clipEndRow, clipEndColumn, input, reserve, flags] = fields;
    if (!reader.ok() || rows > uint32_t(kGridRows) || columns > uint32_t(kGridColumns)
        || clipRow >= uint32_t(kGridRows) || clipEndRow >= uint32_t(kGridRows) || clipColumn >= uint32_t(kGridColumns)
        || clipEndColumn >= uint32_t(kGridColumns) || input > 0xFF || reserve > 0xFF)
        return false;
    // Every cell takes at least 8 characters: a text too short for the
    // matrix is refused before anything is allocated.
    std::string_view rest = reader.rest();
    if (rest.size() / kEmptyCellTextLength < size_t(rows) * size_t(columns))
        return false;

    // The cells are read into a local vector so that a bad cell near the end can still refuse the
    // text with the layer unchanged.
    std::vector<NetCell> cells(size_t(rows) * size_t(columns));
    for (NetCell& cell : cells) {
        const auto next = cell.LoadText(rest);
        if (!next)
            return false;
        rest = *next;
    }
    // Nothing but line ends and terminators may follow the last cell.
    if (rest.find_first_not_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        return false;

    // Every refusal lies above this point; from here on the old content is gone.
    FreeCells();
    FreeLines();
    LayerNr = uint16_t(number);
    AllocCells(int(rows), int(columns));
    ClipAnfangZeile = int32_t(clipRow);
    ClipAnfangSpalte = int32_t(clipColumn);
    ClipEndeZeile = int32_t(clipEndRow);
    ClipEndeSpalte = int32_t(clipEndColumn);
    Parameternummer = uint8_t(input);
    Reserve = uint8_t(reserve);
    Flags = uint16_t(flags);
    for (size_t i = 0; i < cells.size(); ++i) {
        // An empty cell keeps its slot only to carry a vertical link down.
        if (cells[i].IsEmpty() && !cells[i].HasLinkDown())
            continue;
        *m_cells[i].GetOrCreate() = std::move(cells[i]);
    }
    // The call boxes need their cells in place, as their lines are built from the operand text of
    // the loaded cells. The line positions are reset below because they do not belong to the
    // loaded content.
    rebuildCallLines(document);
    ParentNr = 0;
    AnfangsPos.reset();
    EndePos.reset();
    return true;
}

// Gives each call box one statement list, shared by all its box cells from head to foot through a
// shared pointer, so a change to the list shows in every one of them.
void Layer::rebuildCallLines(stl::BlockSource* document)
{
    for (int row = 0; row < Hoehe; ++row)
        for (int column = 0; column < Breite; ++column) {
            NetCell* cell = GetCell(row, column);
            if (!isBoxCell(cell) || !IsCallBoxCode(cell->elementCode))
                continue;
            // A box cell above that is not a foot means this cell lies inside a box already
            // handled from its head. A foot above means a new box starts here, as with two boxes
            // stacked without a gap.
            const NetCell* above = GetCell(row - 1, column);
            if (row > 0 && isBoxCell(above) && !above->IsBoxFoot())
                continue;
            int foot = row;
            if (!FindBoxFromTop(row, column, foot))
                continue;
            auto list = std::make_shared<stl::LineList>();
            BuildCallLines(document, *list, cell->main.GetText(), cell->elementCode);
            for (int r = row; r <= foot; ++r)
                if (NetCell* part = GetCell(r, column); isBoxCell(part))
                    part->callLines = list;
        }
}

// Appends three lines, an opening frame line, the call and a closing line, and then lets
// BuildCallParamLines work on the call.
void Layer::BuildCallLines(stl::BlockSource* document, stl::LineList& list, std::string_view operandText,
    int elementCode)
{
    const bool s7 = stl::engine().settings.s7Mode;
    const int frameType = s7 ? stl::LtS7Statement : stl::LtFbStatement;
    // The number starts behind the first three characters: "FB 12" gives 12. Shorter or unreadable
    // text gives 0.
    const int number = operandText.size() > 3 ? platform::scanLong(operandText.substr(3)).value_or(0) : 0;

    stl::TextLine& first = list.emplace_back(stl::NewClearedLine());
    first.lineType = frameType;

    stl::TextLine& call = list.emplace_back(stl::NewClearedLine());
    call.lineType = stl::LtFbStatement;
    // Codes 60 and 62 are the FB calls, 61 and 63 the FX calls; the kind decides both the flag and
    // which code byte takes the block number.
    const bool fbCall = elementCode == 60 || elementCode == 62;
    call.stmtFlags = fbCall ? 32 : 512;
    call.code[fbCall ? 1 : 3] = uint8_t(number);
    static constexpr uint32_t kMnemonics[] = { TextCallFb, TextCallFx, TextCallFbConditional, TextCallFxConditional };
    // The range check keeps the index within the four entries: code 62 gives entry 2, the
    // conditional FB call.
    const uint32_t mnemonic = IsCallBoxCode(elementCode) ? kMnemonics[elementCode - 60] : uint32_t(TextCallFb);
    // The texts stop at the end of the line: nothing is written into the
    // fields behind it.
    const int opColumn = stl::GetOpCol(call.lineType);
    const int operandColumn = stl::GetOperandCol(call.lineType);
    stl::PutTextN(call, opColumn, CellText(mnemonic), stl::kLineWidth - opColumn);
    stl::PutTextN(call, operandColumn, operandText, stl::kLineWidth - operandColumn);
    // Taken while the call is still the last element, before the closing line is added.
    const stl::LinePos callPosition = std::prev(list.end());

    stl::TextLine& last = list.emplace_back(stl::NewClearedLine());
    last.lineType = frameType;
    stl::PutTextN(last, stl::GetOpCol(last.lineType), CellText(TextCallEnd),
        stl::kLineWidth - stl::GetOpCol(last.lineType));

    // The call line is assembled before the parameter lines are built from it, and the list is
    // renumbered only when that step reports success.
    stl::AssembleLine(*callPosition, document);
    if (stl::BuildCallParamLines(list, *callPosition, callPosition, document))
        stl::RenumberLines(list, list.front());
}

} // namespace tarlon::graphic
