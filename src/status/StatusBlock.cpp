/*
 * Translates status table rows to and from the fixed five-byte entries of a block. Both directions
 * find operand codes in kCodes, while the formats have a table for reading and a switch for
 * writing. ReadStatusBlock gives texts from which rows can be built; WriteStatusBlock first marks
 * all entries empty, then fills them in row order until the rows, the data or the item limit run
 * out. Entry i always belongs to row i, so empty rows keep their place.
 */
#include "status/StatusBlock.h"

#include "platform/ByteOrder.h"
#include "status/StatusItems.h"

#include <array>

namespace tarlon::status {

namespace {

// Operand code and area code, in the block's code order.
struct Code
{
    uint8_t code;
    uint8_t area;
};
// Searched in both directions, so codes and areas each have to be unique. Codes not listed, such
// as 69 or 75, read as empty.
constexpr std::array<Code, 25> kCodes = { {
    { 0, area::kOutputBit }, { 3, area::kOutputByte }, { 6, area::kOutputDoubleWord }, { 9, area::kOutputWord },
    { 12, area::kDataBit }, { 15, area::kDbSelect }, { 18, area::kDataDoubleWord }, { 21, area::kDataHighByte },
    { 24, area::kDataLowByte }, { 27, area::kDataWord }, { 30, area::kDxSelect }, { 33, area::kInputBit },
    { 36, area::kInputByte }, { 39, area::kInputDoubleWord }, { 42, area::kInputWord }, { 45, area::kFlagBit },
    { 48, area::kFlagByte }, { 51, area::kFlagDoubleWord }, { 54, area::kFlagWord }, { 57, area::kSFlagBit },
    { 60, area::kSFlagByte }, { 63, area::kSFlagDoubleWord }, { 66, area::kSFlagWord }, { 72, area::kTimer },
    { 78, area::kCounter },
} };

// Block format code to row format code, and back.
constexpr std::array<uint8_t, 9> kFormatOfBlock = { 0, format::kKM, format::kKH, format::kKY, format::kKC,
    format::kKF, format::kKT, format::kKZ, format::kKG };

int areaOfCode(uint8_t code)
{
    for (const Code& c : kCodes) {
        if (c.code == code)
            return c.area;
    }
    return area::kNone;
}

uint8_t codeOfArea(int areaCode)
{
    for (const Code& c : kCodes) {
        if (c.area == areaCode)
            return c.code;
    }
    return kEmptyEntry;
}

uint8_t blockFormat(int formatCode)
{
    switch (formatCode) {
    case format::kKM:
        return 1;
    case format::kKH:
    // Two row formats share a code with another one and do not survive a round trip: a decimal
    // double word comes back as KH, a decimal byte as KF.
    case format::kDecimalDoubleWord:
        return 2;
    case format::kKY:
        return 3;
    case format::kKC:
        return 4;
    case format::kKF:
    case format::kDecimalByte:
        return 5;
    case format::kKT:
        return 6;
    case format::kKZ:
        return 7;
    case format::kKG:
        return 8;
    default:
        return 0;
    }
}

} // namespace

std::vector<BlockRowText> ReadStatusBlock(std::span<const uint8_t> data)
{
    std::vector<BlockRowText> out;
    for (int i = 0; i < kBlockEntries; ++i) {
        const size_t at = kBlockHeader + size_t(i) * kBlockEntrySize;
        // An entry has to fit completely. With 17 bytes of data the first entry (10 to 14) is
        // read, but the second would need bytes up to 19 and ends the loop.
        if (at + kBlockEntrySize > data.size())
            break;
        const uint8_t* e = data.data() + at;
        BlockRowText row;
        const int code = areaOfCode(e[0]);
        if (code != area::kNone) {
            const uint16_t number = loadLe16(e + 1);
            const bool select = code == area::kDbSelect || code == area::kDxSelect;
            // A select entry keeps its block number in the number field, so the value is passed as
            // the block and the operand number is 0.
            row.operand = FormatOperandText(uint16_t(code), select ? 0 : number, uint8_t(e[3] & 0xF),
                select ? number : 0, false);
            const uint8_t f = e[4] & 0xF;
            // Format codes 0 and 9 to 15 leave the format text empty; the check also keeps the
            // index within the table.
            if (f >= 1 && f <= 8)
                row.format = FormatNameOfCode(kFormatOfBlock[f]);
        }
        // Empty entries add an empty row, so that later rows keep their positions.
        out.push_back(row);
    }
    return out;
}

std::vector<uint8_t> NewStatusBlock()
{
    std::vector<uint8_t> data(kStatusBlockSize, 0);
    // Zero is the code of an output bit, so a zero-filled entry would not read as empty. The marks
    // go to offsets 10, 15 and so on up to 105.
    for (int i = 0; i < kBlockEntries; ++i)
        data[kBlockHeader + size_t(i) * kBlockEntrySize] = kEmptyEntry;
    return data;
}

BlockWriteResult WriteStatusBlock(const std::vector<std::unique_ptr<StatusVariable>>& rows, std::span<uint8_t> data)
{
    BlockWriteResult result;
    auto entry = [&](int i) -> uint8_t* {
        const size_t at = kBlockHeader + size_t(i) * kBlockEntrySize;
        return at + kBlockEntrySize <= data.size() ? data.data() + at : nullptr;
    };
    // Clears the old table first, so entries behind the last new row do not stay visible. Only the
    // code byte changes; the other four keep their old content.
    for (int i = 0; i < kBlockEntries; ++i) {
        if (uint8_t* e = entry(i))
            e[0] = kEmptyEntry;
    }
    int items = 0;
    const int n = std::min<int>(kBlockEntries, int(rows.size()));
    for (int i = 0; i < n; ++i) {
        uint8_t* e = entry(i);
        if (!e)
            break;
        const StatusVariable& row = *rows[size_t(i)];
        const int code = row.Area();
        const bool select = row.IsSelectRow();
        storeLe16(e + 1, select ? row.dbNumber : row.number);
        e[3] = row.IsBit() ? uint8_t(row.bit & 0xF) : 0;
        // A row without a storable operand is marked empty, yet its number and format are still
        // stored and it counts as written.
        e[0] = code == area::kNone || code > area::kLast ? kEmptyEntry : codeOfArea(code);
        e[4] = blockFormat(row.Format());
        items += ItemsOfArea(code);
        // The total is checked after the row is stored, so the crossing row is taken back: at 19
        // items, a row that needs 2 gives 21 and is blanked. Returning here leaves dropped at 0.
        if (items > kBlockItemLimit) {
            e[0] = kEmptyEntry;
            storeLe16(e + 1, 0);
            e[3] = 0;
            e[4] = 0;
            result.crossing = i;
            return result;
        }
        ++result.written;
    }
    // Counts only the rows beyond the 20th; rows cut off by short data show up as a lower written
    // count.
    result.dropped = std::max(0, int(rows.size()) - kBlockEntries);
    return result;
}

} // namespace tarlon::status
