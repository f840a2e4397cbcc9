#pragma once

// The interrupt stack as both S5 drivers hand it to the caller (S5Ustack):
// up to eight levels of 40 bytes, each completed from the PLC's block
// address lists with the current data block and the code block that holds
// the interrupted address.

#include "common/SharedTypes.h"

#include <cstddef>
#include <cstdint>

namespace tarlon::s5 {

constexpr int kUstackLevels = 8;
constexpr size_t kUstackEntry = 40;
constexpr size_t kUstackBytes = kUstackLevels * kUstackEntry;

// The driver's own directory entry (S5RdDir).
using ReadDirectory = int32_t (*)(S7* ag, int32_t type, uint16_t* list, void* reserved);

// For every level: the list index of the current data block (byte 35, found
// by the block address at byte 20) and the code block nearest below the
// interrupted address at byte 24 (type at 36, list index at 34, start at
// 32, distance at 38; 0xFFFF when none); byte 18 keeps its low three bits.
// Each type's list is read once. False when a code block type's list
// cannot be read; a data block list that cannot be read ends the search
// with the levels completed so far (true).
bool locateStackBlocks(S7& ag, uint8_t* levels, uint16_t count, ReadDirectory readDirectory);

} // namespace tarlon::s5
