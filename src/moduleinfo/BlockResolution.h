#pragma once

// The blocks that an interrupt stack's addresses lie in, from the PLC's
// block address lists (one word per block number, its start address, 0 for
// no block): the data block whose start equals a level's DB address
// exactly, and the code block nearest below each return address, at most
// 0x7FFF away. The CPU 945 form has a search of its own without that limit.

#include "moduleinfo/StackRecords.h"

#include <cstdint>
#include <span>

namespace tarlon::moduleinfo {

// The order the lists are read in: DB and DX (exact match), then SB, PB,
// OB, FB, FX (nearest below); of equal distances the first found stays.
inline constexpr int kResolutionOrder[7] = { 0, 6, 1, 2, 4, 3, 5 };

// Entries of the list of a type: its length in the system data divided by
// a fifth of the block-header length. A header length below 5 counts as 10,
// as the drivers take a length of 0.
size_t ListEntries(const S7SYSDATEN& sys, int type);

void InitStackBlockRefs(std::span<StackBlockRef> refs);

// One type's list applied to the levels: types 0 and 6 match the DB
// address, the others the return addresses.
void ApplyBlockList(const StackLevels& levels, std::span<StackBlockRef> refs, int type, std::span<const uint16_t> list);

// The CPU 945 form's search.
struct Found945 {
    uint8_t dataNumber = 0;
    uint8_t codeType = 255;
    uint8_t codeNumber = 0;
    uint32_t distance = 0xFFFFFFFF;
};
// The first data block (lowest number) whose list value equals the DB word;
// 0 when none.
uint8_t MatchDataBlock945(uint16_t dbWord, std::span<const uint16_t> list);
void FindCodeBlock945(Found945& found, int type, uint32_t returnAddress, std::span<const uint16_t> list);

} // namespace tarlon::moduleinfo
