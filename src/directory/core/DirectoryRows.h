#pragma once

// The rows of a program's block directory without a window: which keys of
// the document's directory the block-type filter lets through, in which
// order they stand, and the text of each of the seven cells of a row. The
// window asks only for the rows it shows; a cell is made from the key and,
// for the PLC address, from the block the program holds, so that drawing a
// row never lists or uploads a block.
//
// Rows refer to the document's key list by position: after the key list is
// rebuilt the rows are rebuilt too (RebuildRowList).

#include "common/SharedTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarlon {
class CS5Doc;
}

namespace tarlon::directory {

enum class Column : int { Mark = 0, Name, Length, Address, Library, BlockName, Description };
inline constexpr int kColumnCount = 7;

// The groups of the block-type filter, one bit each; 0 for a type of no
// group (neither shown nor deselected).
uint32_t FilterBitOfType(uint8_t type);
// "Bausteine im Buchhalter": bits 0-6 and 9-12.
inline constexpr uint32_t kDefaultFilter = 7807;

// What the cells depend on besides the key.
struct DirectoryOptions
{
    bool quickBlockInfo = false; // "QuickBuch BstInfo": lengths of an online program
    bool quickFbNames = false; // "QuickBuch FBNamen"
    bool symbolic = false; // symbolic display
    bool symbolComment = false; // symbol comments
    bool showSymbol = false; // "RMB symb.Operand" = 1
    bool showComment = false; // "RMB Kommentar" = 1
    // A text of the language pack (the names of OBs, SFCs and SFBs in S7
    // mode, the symbol mark 20367); none when there is no such text.
    std::function<std::optional<std::string>(uint32_t id)> text;
};

// The cell texts that depend on the key alone.
std::string LengthText(const BlockKey& key);
std::string LibraryNumberText(const BlockKey& key);

class DirectoryRows
{
public:
    explicit DirectoryRows(CS5Doc& document, uint32_t filter = kDefaultFilter);

    CS5Doc& document() const { return m_document; }
    DirectoryOptions options;

    uint32_t filter() const { return m_filter; }
    void setFilter(uint32_t mask) { m_filter = mask; }
    // Flips one group of the filter and rebuilds the rows.
    void toggleFilterBit(int bit);

    // The rows from the document's key list through the filter; keys the
    // filter hides lose their selection. The sort order stays.
    void RebuildRowList();
    size_t rowCount() const { return m_rows.size(); }
    // The key of a row (from 0); null past the last row.
    BlockKey* GetRowKey(size_t row) const;
    // The first row whose key is the same block; none when it is not shown.
    std::optional<size_t> GetRowOfKey(const BlockKey& key) const;

    std::string cellText(size_t row, Column column) const;

    void toggleSelection(size_t row);
    void selectAll(bool selected);
    size_t selectedCount() const;
    // The length in bytes of the selected rows.
    uint32_t selectedLength() const;

    // Sorting by a column (stable; equal rows keep the directory's order);
    // the mark column sorts the selected rows first. Directory order again
    // with sortByDirectory.
    void sortBy(Column column, bool descending = false);
    void sortByDirectory();
    std::optional<Column> sortColumn() const { return m_sortColumn; }
    bool sortDescending() const { return m_descending; }

private:
    void applySort();
    bool isOnline() const;
    bool s7Mode() const;

    CS5Doc& m_document;
    uint32_t m_filter;
    std::vector<uint32_t> m_rows; // positions in the document's key list
    std::optional<Column> m_sortColumn;
    bool m_descending = false;
};

} // namespace tarlon::directory
