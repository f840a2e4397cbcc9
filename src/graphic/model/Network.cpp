/*
 * Holds the network's plain state and answers questions about it: where its statement lines lie,
 * which cell or template belongs to a place, and how pixels map to cells. The box library, the
 * layout and the line list are borrowed pointers set from outside. Without a library or a line
 * list the queries fall back to false, null, zero or nullopt. Loading, editing and drawing build
 * on these methods, so the row-major grid index and the used size must stay consistent with them.
 */
#include "graphic/model/Network.h"

#include "graphic/model/BoxLibrary.h"
#include "graphic/model/ElementLibrary.h"
#include "graphic/model/Layout.h"

#include <algorithm>

namespace tarlon::graphic {

bool GfxQuietLoad = false;

std::optional<ElementImage> ElementImageOf(int code, bool lad)
{
    // The picture table of the box library, its strips by their part.
    const ElementPicture picture = PictureOfCode(code, !lad);
    using S = ImageStrip;
    // 501 and 531 share the Logic strip; a number not listed yields no picture.
    switch (picture.colouredStrip) {
    case 501: case 531: return ElementImage { S::Logic, picture.index };
    case 527: return ElementImage { S::Coil, picture.index };
    case 509: return ElementImage { S::WordOperation, picture.index };
    case 518: return ElementImage { S::Timer, picture.index };
    case 524: return ElementImage { S::Counter, picture.index };
    case 521: return ElementImage { S::Compare, picture.index };
    case 506: return ElementImage { S::Call, picture.index };
    case 515: return ElementImage { S::Statement, picture.index };
    case 503: return ElementImage { S::Arithmetic, picture.index };
    default: return std::nullopt;
    }
}

// For n of 0 or 1 the head of the list is returned, header lines included, unlike
// GfxNetwork::FindNetworkStart, which skips them. The comparison with >= lets a missing number
// find the next higher network.
stl::LinePos FindNetworkLine(stl::LineList& list, unsigned n)
{
    auto position = list.begin();
    if (n > 1)
        position = std::find_if(list.begin(), list.end(),
            [n](const stl::TextLine& line) { return stl::IsNetworkLineType(line.lineType) && line.network >= n; });
    if (position != list.end() && std::next(position) == list.end())
        return list.end();
    return position;
}

GfxNetwork::GfxNetwork() : m_grid(size_t(kGridRows) * kGridColumns) {}

GfxNetwork::~GfxNetwork() = default;

// False without a library, as is IsFbd, so a false answer here does not prove FBD.
bool GfxNetwork::IsKop() const
{
    return m_library && m_library->IsKop();
}

bool GfxNetwork::IsFbd() const
{
    return m_library && m_library->IsFbd();
}

std::optional<stl::LinePos> GfxNetwork::FindNetworkStart(unsigned n) const
{
    if (!m_lines || m_lines->empty())
        return std::nullopt;
    stl::LineList& list = *m_lines;
    auto position = list.begin();
    // The block's header lines come before the first network.
    if (!stl::IsNetworkLineType(position->lineType))
        position = std::find_if(list.begin(), list.end(), [](const stl::TextLine& line) {
            return stl::IsNetworkLineType(line.lineType) || stl::IsInstructionLineType(line.lineType);
        });
    if (n > 1)
        position = std::find_if(position, list.end(),
            [n](const stl::TextLine& line) { return stl::IsNetworkLineType(line.lineType) && line.network >= n; });
    // The list's last line does not count as the start of a network.
    if (position == list.end() || std::next(position) == list.end())
        return std::nullopt;
    return position;
}

unsigned GfxNetwork::GetNetworkCount() const
{
    if (!m_lines || m_lines->size() < 2)
        return 0;
    // Reads the number from the last line but one, so it relies on the networks standing in
    // ascending order.
    return std::prev(m_lines->end(), 2)->network;
}

NetCell* GfxNetwork::GetOrCreateCell(int row, int column)
{
    if (!inGridPlace(row, column))
        return nullptr;
    // Row-major: with 32 columns, row 2, column 3 is slot 67.
    return m_grid[size_t(row) * kGridColumns + size_t(column)].GetOrCreate();
}


void GfxNetwork::SetUsedSize(int rows, int columns)
{
    m_rows = std::clamp(rows, 0, kGridRows);
    m_columns = std::clamp(columns, 0, kGridColumns);
}

const BoxTemplate* GfxNetwork::GetTemplate(int elementCode) const
{
    return m_library ? m_library->GetTemplate(elementCode) : nullptr;
}

// The cell's own template wins; a null cell or one without a template gets the library's default.
const BoxTemplate* GfxNetwork::GetCellTemplate(const NetCell* cell) const
{
    if (cell && cell->boxTemplate)
        return cell->boxTemplate;
    return m_library ? m_library->DefaultTemplate() : nullptr;
}

void GfxNetwork::SetCursor(int column, int row)
{
    m_cursorColumn = column;
    m_cursorRow = row;
}

void GfxNetwork::GetCursor(int& column, int& row) const
{
    column = m_cursorColumn;
    row = m_cursorRow;
}

void GfxNetwork::SetSelectionStart(int column, int row)
{
    m_selectionStartColumn = column;
    m_selectionStartRow = row;
}

void GfxNetwork::SetSelectionEnd(int column, int row)
{
    m_selectionEndColumn = column;
    m_selectionEndRow = row;
}

void GfxNetwork::GetSelection(int& startColumn, int& startRow, int& endColumn, int& endRow) const
{
    startColumn = m_selectionStartColumn;
    startRow = m_selectionStartRow;
    endColumn = m_selectionEndColumn;
    endRow = m_selectionEndRow;
}

// Each corner is limited on its own; start and end are not put in order.
void GfxNetwork::ClampSelection()
{
    for (int* column : { &m_selectionStartColumn, &m_selectionEndColumn })
        *column = std::clamp(*column, 0, kGridColumns - 1);
    for (int* row : { &m_selectionStartRow, &m_selectionEndRow })
        *row = std::clamp(*row, 0, kGridRows - 1);
}

// Flags accumulate: 1 followed by 2 leaves 3. Only 0 clears them.
void GfxNetwork::SetModified(uint16_t flags)
{
    if (flags == 0)
        m_modifiedFlags = 0;
    else
        m_modifiedFlags |= flags;
}

void GfxNetwork::PointToCell(int& row, int& column, int x, int y) const
{
    const GfxLayout& layout = layoutOrDefault();
    // The minimum of 1 prevents a division by zero. The result is not limited to the grid, so
    // callers must expect places outside it.
    row = (y - layout.originY) / std::max(layout.cellHeight, 1);
    column = (x - layout.originX) / std::max(layout.cellWidth, 1);
}

int GfxNetwork::IsLowerHalf(int x, int y) const
{
    (void)x;
    const GfxLayout& layout = layoutOrDefault();
    const int height = std::max(layout.cellHeight, 1);
    return (y - layout.originY) % height >= height / 2 ? 1 : 0;
}

int GfxNetwork::TextLinesPerCell() const
{
    return IsKop() ? 3 : 2;
}

int GfxNetwork::GetPinOffset(int code) const
{
    // The code may come as a digit character or as a number: '4' and 4 mean the same.
    if (code >= '0' && code <= '6')
        code -= '0';
    const int h = layoutOrDefault().cellHeight;
    const int n = TextLinesPerCell();
    const bool lad = IsKop();
    // With a cell height of 48, codes 1 to 6 give 16, 32, 24, 24, 16, 8 in LAD and 24, 24, 12, 36,
    // 0, 24 otherwise. Code 4 is the height WireLevel draws wires at.
    switch (code) {
    case 0:
        return 0;
    case 1:
        return h / n;
    case 2:
        return h - h / n;
    case 3:
        return lad ? h - h / 2 : h / (2 * n);
    case 4:
        return lad ? h / 2 : h - h / (2 * n);
    case 5:
        return lad ? h / n : 0;
    case 6:
        return lad ? h / 6 : h / n;
    default:
        return 0;
    }
}

std::string GfxNetwork::SaveGridText() const
{
    Layer layer;
    layer.AllocCells(m_rows, m_columns);
    CopyToLayer(layer, 0, 0, m_columns - 1, m_rows - 1);
    // The clip ends are inclusive indices, so 4 rows give 3; SetUsedSize allows 0, which must not
    // become -1 here.
    layer.ClipEndeZeile = std::max(m_rows - 1, 0);
    layer.ClipEndeSpalte = std::max(m_columns - 1, 0);
    return layer.SaveText();
}

} // namespace tarlon::graphic
