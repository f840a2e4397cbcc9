#pragma once

// Operations on lists of block keys, with which the block directory keeps
// and restores its selection. A key is selected while its selected flag is
// not 0.

#include "common/SharedTypes.h"

#include <cstdint>
#include <vector>

namespace tarlon::shell {

using BlockKeyList = std::vector<BlockKey>;

// Empties the target, then copies the selected keys of the source (every key
// with all set), in the source's order.
void CopyBlockKeyList(const BlockKeyList& source, BlockKeyList& target, bool all);
void FreeBlockKeyList(BlockKeyList& list);
// Walks both lists from their heads: every key of keys is deselected, and
// selected again when it equals the next saved key, which then moves on;
// so the selection comes back while both lists keep one order. An empty key
// list is left alone.
void RestoreKeySelection(const BlockKeyList& saved, BlockKeyList& keys);
// Sets the selected flag of every key of a PLC block type (or of a
// comment block type) to value.
void SelectPlcBlockKeys(BlockKeyList& list, uint8_t value, bool s7Mode);
void SelectCommentBlockKeys(BlockKeyList& list, uint8_t value, bool s7Mode);
// The index of the first key of the type, -1 when there is none.
int FindBlockTypeIndex(const BlockKeyList& list, uint8_t type);

// Modes of SumBlockKeyLengths.
namespace key_sum {
inline constexpr int kSelected = 0;
inline constexpr int kAll = 1;
inline constexpr int kPlcBlocks = 2;
} // namespace key_sum

// The bytes of the keys: a named block counts its length as stored, every
// other key its length rounded up to an even number; 0 for another mode.
int64_t SumBlockKeyLengths(const BlockKeyList& list, int mode, bool s7Mode);

} // namespace tarlon::shell
