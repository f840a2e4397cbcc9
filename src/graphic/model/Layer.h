#pragma once

// A layer: a rectangular matrix of network cells with a header, a piece of
// a network built, moved or stored as a unit. The conversions build a
// network as a tree of layers and cut it back into layers; the grid moves
// rectangles through a temporary layer.
//
// Its text form carries undo snapshots and the clipboard of the graphic
// editor: the layer header keyword, ten header fields of four upper-case
// hexadecimal digits (number, rows, columns, clip start row and column, clip
// end row and column, input number, reserve, flags) followed by CR LF, then
// rows x columns cells in row order in their text form (Cell.h). The reader
// checks everything (any program may put text on the clipboard): a text it
// did not write is refused and leaves the layer as it was.

#include "graphic/model/Cell.h"

#include "stl/TextLine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::stl {
class BlockSource;
}

namespace tarlon::graphic {

constexpr int kGridRows = 512;
constexpr int kGridColumns = 32;
constexpr uint16_t kNoLayerNr = 0xFFFF;

class Layer
{
public:
    Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    uint16_t LayerNr = kNoLayerNr;
    uint16_t ParentNr = 0;
    std::optional<stl::LinePos> AnfangsPos;
    std::optional<stl::LinePos> EndePos;
    stl::LineList lines; // owned statement lines
    int32_t Hoehe = 0;
    int32_t Breite = 0;
    int32_t ClipAnfangZeile = 0;
    int32_t ClipAnfangSpalte = 0;
    int32_t ClipEndeZeile = 0;
    int32_t ClipEndeSpalte = 0;
    uint8_t Parameternummer = 0;
    uint8_t Reserve = 0;
    uint16_t Flags = 0;

    int IsMarked() const { return (Flags & 1) ? 1 : 0; }
    // Whether the layer has its matrix (a converted layer has).
    bool HasMatrix() const { return !m_cells.empty(); }

    // A zero-filled matrix of rows x columns empty slots (the old one freed).
    void AllocCells(int rows, int columns);
    void Clear();
    NetCell* GetOrCreateCell(int row, int column);
    NetCell* GetCell(int row, int column) const
    {
        if (row < 0 || column < 0 || row >= Hoehe || column >= Breite)
            return nullptr;
        return m_cells[size_t(row) * size_t(Breite) + size_t(column)].Get();
    }
    CellSlot* GetSlot(int row, int column);
    void FreeCells();
    void FreeLines();

    int FirstEmptyRow() const;
    int UsedColumnCount() const;
    bool IsRowEmpty(int row) const;
    bool IsColumnEmpty(int column) const;
    bool StartsSegment(int row) const;
    static bool BlocksRowRemoval(int code);
    static bool IsCoilCode(int code);
    bool IsStackedCoil(int row, int column) const;
    NetCell* FindBoxFromTop(int row, int column, int& footRow) const;
    NetCell* FindBox(int& row, int column, int& footRow) const;

    void Compact();
    // Directions 'L', 'R', 'O' (up) and 'U' (down).
    void ShiftCells(int direction, int count);
    // The cells of the rows from the row on move right; those pushed past
    // the last column go.
    void ShiftRowsRight(int firstRow, int count);
    void CopyRect(const Layer& source, int row, int column, int rows, int columns);
    void PasteAt(const Layer& source, int row, int column);
    void MoveBlock(int row, int column, int toRow, int toColumn);
    void OpenRow(int row, int firstParameterColumn, int fromColumn);

    void SaveText(std::string& text) const;
    std::string SaveText() const;
    // Rebuilds the layer from a text form: true when the text was read;
    // false (the layer unchanged) for a text that is not a layer text this
    // program writes.
    bool LoadText(stl::BlockSource* document, std::string_view text);
    // The statement lines of a block call box into the list.
    static void BuildCallLines(stl::BlockSource* document, stl::LineList& list, std::string_view operandText,
        int elementCode);

private:
    // Copies a slot field by field: a source without a cell releases the
    // target cell.
    static void copySlot(const NetCell* source, CellSlot& target);
    void rebuildCallLines(stl::BlockSource* document);

    std::vector<CellSlot> m_cells;
};

// True for the codes of block call boxes (60 to 63).
bool IsCallBoxCode(int code);

} // namespace tarlon::graphic
