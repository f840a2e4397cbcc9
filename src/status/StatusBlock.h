#pragma once

// Status tables stored in a block of type 100 of an S5 program: 10 bytes
// of block header, then 20 entries of five bytes, one per row:
//
//   offset size field
//        0    1 operand code (81: empty)
//        1    2 number, low byte first; a select row's block number
//        3    1 low four bits: the bit number of a bit operand
//        4    1 low four bits: the display format (1 KM, 2 KH, 3 KY,
//               4 KC, 5 KF, 6 KT, 7 KZ, 8 KG; 0 none)
//
// Values and comments are not stored. A table's rows need at most 20
// status items; the row that crosses the limit and all after it stay
// empty. A block whose data is shorter than 110 bytes is read and written
// only within its data.

#include "status/StatusVariable.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tarlon::status {

inline constexpr int kBlockEntries = 20;
inline constexpr size_t kBlockHeader = 10;
inline constexpr size_t kBlockEntrySize = 5;
inline constexpr size_t kStatusBlockSize = kBlockHeader + kBlockEntries * kBlockEntrySize;
inline constexpr int kBlockItemLimit = 20;
inline constexpr uint8_t kEmptyEntry = 81;

// What reading an entry gives: the texts the row is built from.
struct BlockRowText
{
    std::string operand;
    std::string format;
};

// The entries of a block's data (up to 20, as far as the data reaches).
std::vector<BlockRowText> ReadStatusBlock(std::span<const uint8_t> data);

// The data of a new status table block: 20 empty entries.
std::vector<uint8_t> NewStatusBlock();

struct BlockWriteResult
{
    int written = 0; // rows written
    int crossing = -1; // the row that crossed the item limit, or -1
    int dropped = 0; // rows beyond the 20 a block holds
};

// Writes the rows into the entries; the header and what lies beyond the
// data stay as they are.
BlockWriteResult WriteStatusBlock(
    const std::vector<std::unique_ptr<StatusVariable>>& rows, std::span<uint8_t> data);

} // namespace tarlon::status
