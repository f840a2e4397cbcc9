// The block directory's rows: filter, order and cell texts.

#include "directory/core/DirectoryRows.h"

#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "document/CS5Doc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>

namespace tarlon::directory {

namespace {

// Turns the document's key list into the directory's rows and makes their cell texts. A row is
// only a position in that key list, so the rows must be rebuilt after the list changes, before
// anything else uses them. The selection lives in the keys and not in the rows: sorting leaves it
// alone, while a rebuild clears it for keys the filter hides. A rebuild ends by applying the
// current sort, which reorders the positions and never the key list itself.
std::string fixedWidth(const char* text, size_t size)
{
    // strnlen stops at the field's end, as a full field may have no terminating zero. The resize
    // then does two jobs: it pads short text with blanks and cuts longer text to 9 characters.
    std::string out(text, strnlen(text, size));
    out.resize(9, ' ');
    return out;
}

// A fixed field of a record without its trailing blanks.
std::string fieldText(const char* field, size_t size)
{
    std::string text(field, strnlen(field, size));
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string nameOf(const BlockKey& key)
{
    // A stored name wins; a key whose name begins with a zero byte gets the formatted one.
    if (key.name[0])
        return std::string(key.name, strnlen(key.name, sizeof key.name));
    return FormatBlockName(key);
}

// The part of a text before its first tab, or after it; a text without a
// tab is both parts.
std::string tabPart(const std::string& text, bool after)
{
    const size_t tab = text.find('\t');
    if (tab == std::string::npos)
        return text;
    // Only the first tab splits: "A\tB\tC" gives "A" before it and "B\tC" after it.
    return after ? text.substr(tab + 1) : text.substr(0, tab);
}

bool hasParameterInterface(uint8_t type)
{
    return type == BlockType::FB || type == BlockType::FC;
}

} // namespace

// Each group has its own bit, which toggleFilterBit flips. Bits 7, 8 and 13 are not in
// kDefaultFilter, so their types stay hidden until toggled on.
uint32_t FilterBitOfType(uint8_t type)
{
    switch (type) {
    case BlockType::DB:
        return 1u << 0;
    case BlockType::DX:
        return 1u << 1;
    case BlockType::FB:
        return 1u << 2;
    case BlockType::FX:
        return 1u << 3;
    case BlockType::OB:
        return 1u << 4;
    case BlockType::PB:
        return 1u << 5;
    case BlockType::SB:
        return 1u << 6;
    case 32: case 33: case 49: case 65: case 81: case 90: case 91: case 92: case 246: case 249: case 251: case 254:
        return 1u << 7;
    case 6: case 10: case 13: case 17: case 243: case 245: case 248: case 252: case 255:
        return 1u << 8;
    case BlockType::FC:
        return 1u << 9;
    case BlockType::SFC:
        return 1u << 10;
    case BlockType::SFB:
        return 1u << 11;
    case BlockType::SDB:
        return 1u << 12;
    default:
        if (type == 100 || (type >= 225 && type <= 237) || type == 242)
            return 1u << 13;
        return 0;
    }
}

std::string LengthText(const BlockKey& key)
{
    char text[24];
    // Named blocks show their length in bytes, the others in words. The number is right-aligned to
    // six places so that the column lines up.
    if (key.type == BlockType::Named)
        std::snprintf(text, sizeof text, "%6u B", unsigned(key.length));
    else
        std::snprintf(text, sizeof text, "%6u W", unsigned(WordsFor(key.length)));
    return text;
}

std::string LibraryNumberText(const BlockKey& key)
{
    const unsigned b5 = key.libNumber[0], b6 = key.libNumber[1], b7 = key.libNumber[2];
    // Bit 1 of the flags means a plain 24-bit number, high byte first: bytes 1, 2, 3 give 65536 +
    // 512 + 3 = 66051. It is tested first, so it also decides when both flag bits are set.
    if (key.libFlags & 2)
        return std::to_string(b5 * 65536u + b6 * 256u + b7);
    // With bit 0 alone the three bytes are packed fields written into a fixed template. Bytes
    // 0x8C, 0x44, 0xD2 give 'S' from the top bit, 0x04D2 = 1234 from the low 14 bits, 'B' from the
    // two bits above them and 12 from the rest of the first byte: "P71200-S 1234-B-12".
    if ((key.libFlags & 3) == 1) {
        std::string text = "P71200-      - -  ";
        text[7] = (b5 & 0x80) ? 'S' : 'B';
        const unsigned n = (b6 * 256u + b7) & 0x3FFF;
        text[9] = char('0' + (n / 1000) % 10);
        text[10] = char('0' + (n / 100) % 10);
        text[11] = char('0' + (n / 10) % 10);
        text[12] = char('0' + n % 10);
        text[14] = char('A' + ((b6 >> 6) & 3));
        const unsigned v = (b5 & 0x7F) % 100;
        text[16] = char('0' + v / 10);
        text[17] = char('0' + v % 10);
        return text;
    }
    return "     ";
}

DirectoryRows::DirectoryRows(CS5Doc& document, uint32_t filter)
    : m_document(document)
    , m_filter(filter)
{
}

bool DirectoryRows::isOnline() const { return m_document.IsOnline(); }
bool DirectoryRows::s7Mode() const { return m_document.s7Mode; }

void DirectoryRows::toggleFilterBit(int bit)
{
    m_filter ^= 1u << bit;
    RebuildRowList();
}

void DirectoryRows::RebuildRowList()
{
    m_rows.clear();
    std::vector<BlockKey>& keys = m_document.GetKeyList();
    m_rows.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const uint32_t bit = FilterBitOfType(keys[i].type);
        // This must come before the filter test, or a type of no group would fall into the else
        // branch and lose its selection.
        if (bit == 0)
            continue;
        if (m_filter & bit)
            m_rows.push_back(uint32_t(i));
        else
            keys[i].selected = 0;
    }
    // The loop leaves the rows in directory order; a chosen sort column has to be applied again to
    // the new positions.
    applySort();
}

BlockKey* DirectoryRows::GetRowKey(size_t row) const
{
    std::vector<BlockKey>& keys = m_document.GetKeyList();
    // The second test catches a position left over from a longer key list. The pointer returned
    // leads into the document's vector, so it must not be kept across a change of that list.
    if (row >= m_rows.size() || m_rows[row] >= keys.size())
        return nullptr;
    return &keys[m_rows[row]];
}

std::optional<size_t> DirectoryRows::GetRowOfKey(const BlockKey& key) const
{
    // The rows must match the key list here, because the result of GetRowKey is used without a
    // null test.
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (BlockKeyEquals(key, *GetRowKey(row)))
            return row;
    return std::nullopt;
}

std::string DirectoryRows::cellText(size_t row, Column column) const
{
    const BlockKey* key = GetRowKey(row);
    if (!key)
        return {};
    const bool online = isOnline();
    const bool s7 = s7Mode();
    const bool plcType = IsPlcBlockType(key->type, s7);
    auto text = [&](uint32_t id) { return options.text ? options.text(id).value_or(std::string()) : std::string(); };
    auto symbol = [&]() -> const stl::SymbolEntry* {
        // The symbol table is searched only when one of the two symbol options is on. The operand
        // is built from the type name, a blank and the number, and has to match the table's
        // spelling.
        if (!options.symbolic && !options.symbolComment)
            return nullptr;
        const std::string operand = BlockTypeName(key->type, s7) + " " + std::to_string(key->number);
        return m_document.findSymbolByOperand(operand);
    };
    switch (column) {
    case Column::Mark:
        return key->selected ? "\xBB" : " "; // "»" in Windows-1252
    case Column::Name:
        return fixedWidth(nameOf(*key).c_str(), 9);
    case Column::Length:
        return (!online || options.quickBlockInfo) ? LengthText(*key) : std::string(" ");
    case Column::Address: {
        // Only an online program outside S7 mode shows addresses, and only for PLC block types;
        // other cells stay empty.
        if (!online || s7 || !plcType)
            return {};
        const Block* block = m_document.GetProgramFile().FindBlock(*key);
        if (!block)
            return {};
        char address[16];
        // Five hexadecimal digits with leading zeros: 0x1A2 becomes "001A2".
        std::snprintf(address, sizeof address, "%05X", unsigned(block->plcAddress));
        return address;
    }
    case Column::Library:
        if ((online && !options.quickBlockInfo) || !plcType)
            return "     ";
        return LibraryNumberText(*key);
    case Column::BlockName: {
        std::string cell;
        if (s7) {
            // The text id is a base plus the block number, so SFB 5 reads text 14005. The part
            // before the tab is the name here; the Description column takes the part after it from
            // the same text.
            if (key->type == BlockType::SFB)
                cell = tabPart(text(14000 + key->number), false);
            else if (key->type == BlockType::SFC)
                cell = tabPart(text(13000 + key->number), false);
            else if (hasParameterInterface(key->type))
                cell = std::string(key->secondName, strnlen(key->secondName, sizeof key->secondName));
        } else if (!online || options.quickFbNames) {
            if (key->secondName[0])
                cell = fixedWidth(key->secondName, sizeof key->secondName);
        }
        // A symbol that is found replaces the name even when showSymbol is off, which leaves the
        // cell empty. Without a symbol the block's own name stays.
        if (options.symbolic)
            if (const stl::SymbolEntry* entry = symbol()) {
                cell.clear();
                if (options.showSymbol) {
                    // Only the first character of the text serves as the mark before the symbol; a
                    // missing text gives no mark.
                    cell = text(20367).substr(0, 1);
                    cell += fieldText(entry->symbol, sizeof entry->symbol);
                }
            }
        return cell;
    }
    case Column::Description: {
        std::string cell;
        if (s7) {
            if (key->type == BlockType::OB)
                cell = tabPart(text(12000 + key->number), true);
            else if (key->type == BlockType::SFB)
                cell = tabPart(text(14000 + key->number), true);
            else if (key->type == BlockType::SFC)
                cell = tabPart(text(13000 + key->number), true);
        }
        // Either symbol option is enough here, unlike in the BlockName column. A symbol found
        // overrides the system text, with an empty cell when showComment is off.
        if (const stl::SymbolEntry* entry = symbol())
            cell = options.showComment ? fieldText(entry->comment, sizeof entry->comment) : std::string();
        return cell;
    }
    }
    return {};
}

void DirectoryRows::toggleSelection(size_t row)
{
    if (BlockKey* key = GetRowKey(row))
        key->selected = key->selected ? 0 : 1;
}

void DirectoryRows::selectAll(bool selected)
{
    // Only rows in the list change; keys of a type without a group keep their selection.
    for (size_t row = 0; row < m_rows.size(); ++row)
        GetRowKey(row)->selected = selected ? 1 : 0;
}

size_t DirectoryRows::selectedCount() const
{
    size_t count = 0;
    for (size_t row = 0; row < m_rows.size(); ++row)
        count += GetRowKey(row)->selected ? 1 : 0;
    return count;
}

uint32_t DirectoryRows::selectedLength() const
{
    uint32_t total = 0;
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (const BlockKey* key = GetRowKey(row); key->selected)
            total += key->length;
    return total;
}

void DirectoryRows::sortBy(Column column, bool descending)
{
    m_sortColumn = column;
    m_descending = descending;
    applySort();
}

void DirectoryRows::sortByDirectory()
{
    m_sortColumn.reset();
    m_descending = false;
    // Rows are positions in the key list, so ascending numbers are the directory order and no
    // rebuild is needed.
    std::sort(m_rows.begin(), m_rows.end());
}

void DirectoryRows::applySort()
{
    if (!m_sortColumn)
        return;
    const std::vector<BlockKey>& keys = m_document.GetKeyList();
    // Starting from directory order lets the stable sort below settle ties that way, whatever
    // column was sorted before.
    std::sort(m_rows.begin(), m_rows.end());
    const Column column = *m_sortColumn;
    // The sort keys are computed once per row, not per comparison.
    struct Entry
    {
        uint32_t position;
        uint64_t number;
        std::string text;
    };
    std::vector<Entry> entries;
    entries.reserve(m_rows.size());
    // m_rows must stay unchanged during this loop, since cellText looks up its key through the row
    // number.
    for (size_t row = 0; row < m_rows.size(); ++row) {
        const BlockKey& key = keys[m_rows[row]];
        Entry entry { m_rows[row], 0, {} };
        switch (column) {
        case Column::Mark:
            // Selected rows get the smaller number and so come first in ascending order.
            entry.number = key.selected ? 0 : 1;
            break;
        case Column::Name:
            if (key.type == BlockType::Named)
                entry.text = nameOf(key);
            // The type fills the upper half, so it outweighs the number: type 1 number 300 comes
            // before type 2 number 1. For named blocks the text decides only when both are equal.
            entry.number = (uint64_t(key.type) << 32) | key.number;
            break;
        case Column::Length:
            entry.number = key.length;
            break;
        case Column::Address: {
            const Block* block = m_document.GetProgramFile().FindBlock(key);
            // A block the program does not hold sorts as address 0.
            entry.number = block ? block->plcAddress : 0;
            break;
        }
        case Column::Library:
            // The two flag bits stand above the three number bytes, so rows group by kind of
            // library number first; types that are not PLC blocks count as 0.
            entry.number = IsPlcBlockType(key.type, s7Mode()) ? ((uint64_t(key.libFlags & 3) << 24)
                                                                    | (uint64_t(key.libNumber[0]) << 16)
                                                                    | (uint64_t(key.libNumber[1]) << 8) | key.libNumber[2])
                                                              : 0;
            break;
        case Column::BlockName:
        case Column::Description:
            // These columns sort by the text shown, so the options affect the order; the number
            // stays 0 for all rows.
            entry.text = cellText(row, column);
            break;
        }
        entries.push_back(std::move(entry));
    }
    const bool descending = m_descending;
    std::stable_sort(entries.begin(), entries.end(), [descending](const Entry& a, const Entry& b) {
        const auto ka = std::tie(a.number, a.text);
        const auto kb = std::tie(b.number, b.text);
        // Descending swaps the operands instead of negating the result. Equal entries then still
        // compare as equal, which std::stable_sort requires, and keep their directory order.
        return descending ? kb < ka : ka < kb;
    });
    for (size_t row = 0; row < entries.size(); ++row)
        m_rows[row] = entries[row].position;
}

} // namespace tarlon::directory
