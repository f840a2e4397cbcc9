/*
 * Turns table rows into the flat item list of a status request, and the answered items back into
 * row values. FillStatusOperands notes in each row's itemIndex where its items begin, and
 * ComposeValue reads from there. Both the counting and the bounds check rely on ItemsOfArea, so
 * its numbers must match what FillStatusOperands appends for the same area.
 */
#include "status/StatusItems.h"

namespace tarlon::status {

namespace {

uint8_t byteAreaCode(int code)
{
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 17:
        return item_area::kInputs;
    case 4:
    case 5:
    case 6:
    case 18:
        return item_area::kOutputs;
    case 7:
    case 8:
    case 9:
    case 19:
        return item_area::kFlags;
    // Data, timer and counter rows are handled before this is called, so what remains here is a
    // byte-wise area.
    default:
        return item_area::kSFlags;
    }
}

StatusOperand item(uint8_t code, uint16_t address, uint8_t block = 0)
{
    StatusOperand op {};
    op.kind = code;
    op.dbNumber = block;
    op.address = address;
    return op;
}

} // namespace

int ItemsOfArea(int code)
{
    if (code == area::kNone || code == area::kDbSelect || code == area::kDxSelect || code > area::kLast)
        return 0;
    // Must stand before the data area test, which also holds for the double word and would answer
    // 1.
    if (code == area::kDataDoubleWord)
        return 2;
    if (IsDataArea(code) || code == area::kTimer || code == area::kCounter)
        return 1;
    if (IsDoubleWordArea(code))
        return 4;
    if (IsWordArea(code))
        return 2;
    return 1;
}

int CountStatusOperands(const RowList& rows)
{
    int n = 0;
    for (const auto& row : rows)
        n += ItemsOfArea(row->Area());
    return n;
}

int FillStatusOperands(RowList& rows, std::vector<StatusOperand>& items, int first, bool s7Mode)
{
    int index = first;
    uint16_t currentDb = 0;
    uint32_t currentDx = 0;
    for (auto& r : rows) {
        StatusVariable& row = *r;
        const int code = row.Area();
        // Select rows and empty rows keep -1, which tells ComposeValue that they have no value.
        row.itemIndex = -1;
        if (code == area::kDbSelect || code == area::kDxSelect) {
            currentDb = row.dbNumber;
            currentDx = code == area::kDxSelect ? 1 : 0;
            continue;
        }
        if (code == area::kNone || code > area::kLast)
            continue;
        row.itemIndex = int16_t(index);
        if (IsDataArea(code)) {
            // In S7 mode a row naming its own block also sets it for the rows below: after a row
            // with block 5, a row with block 0 reads block 5.
            if (s7Mode && row.dbNumber != 0)
                currentDb = row.dbNumber;
            row.dxFlag = currentDx;
            row.dbNumber = currentDb;
            const uint8_t c = currentDx ? item_area::kDxWord : item_area::kDataWord;
            items.push_back(item(c, row.number, uint8_t(currentDb)));
            ++index;
            if (code == area::kDataDoubleWord) {
                // The second word lies two bytes on in S7 mode, where addresses count bytes, and
                // one word on otherwise: after 10 comes 12 or 11.
                items.push_back(item(c, uint16_t(row.number + (s7Mode ? 2 : 1)), uint8_t(currentDb)));
                ++index;
            }
            continue;
        }
        if (code == area::kTimer || code == area::kCounter) {
            items.push_back(item(code == area::kTimer ? item_area::kTimer : item_area::kCounter, row.number));
            ++index;
            continue;
        }
        const int n = ItemsOfArea(code);
        for (int k = 0; k < n; ++k)
            items.push_back(item(byteAreaCode(code), uint16_t(row.number + k)));
        index += n;
    }
    return index;
}

std::optional<uint32_t> ComposeValue(const StatusVariable& row, const StatusOperand* items, int count)
{
    const int code = row.Area();
    const int n = ItemsOfArea(code);
    // Rows keep their itemIndex after the item list is cleared; with a count of 0 this test turns
    // them all away.
    if (row.itemIndex < 0 || n == 0 || code > 24 || int(row.itemIndex) + n > count)
        return std::nullopt;
    const StatusOperand* i = items + row.itemIndex;
    switch (code) {
    case 1:
    case 4:
    case 7:
    case 22:
        // The lower address holds the high byte: 0x12 and 0x34 give 0x1234.
        return uint32_t(uint16_t((i[0].value << 8) | i[1].value));
    case 2:
    case 5:
    case 8:
    case 23:
        return uint32_t(i[0].value);
    case 3:
    case 6:
    case 9:
    case 24:
        // The operand's bit moves to bit 0 and the higher bits stay above it: 0x0A at bit 1 gives
        // 5.
        return uint32_t(uint16_t(i[0].value >> row.bit));
    case 15:
        // S7: the word read at byte n holds byte n high; bits 0-7 of the
        // operand lie in byte n, 8-15 in the byte after it.
        if (row.S7())
            return uint32_t(uint16_t(i[0].value >> ((row.bit & 7) + (row.bit < 8 ? 8 : 0))));
        return uint32_t(uint16_t(i[0].value >> row.bit));
    case 10:
    case 11:
    case 12:
    case 14:
        return uint32_t(i[0].value);
    case 13:
        // Only the high byte of the word counts here: 0x1234 gives 0x12.
        return uint32_t(i[0].value >> 8);
    case 17:
    case 18:
    case 19:
    case 21:
        return (uint32_t(i[0].value) << 24) + (uint32_t(i[1].value) << 16) + (uint32_t(i[2].value) << 8)
            + uint32_t(i[3].value);
    case 20:
        return (uint32_t(i[0].value) << 16) | i[1].value;
    default:
        return std::nullopt;
    }
}

} // namespace tarlon::status
