/*
 * Filters, marks, searches and sums lists of block keys in single passes that keep the list order,
 * with the block type tests taken from BlockTypes.h and no state held between calls.
 */
#include "services/BlockKeyList.h"

#include "blocks/BlockTypes.h"
#include "document/CS5Doc.h"

namespace tarlon::shell {

void CopyBlockKeyList(const BlockKeyList& source, BlockKeyList& target, bool all)
{
    // The target is emptied before the source is read, so the two must be different lists.
    FreeBlockKeyList(target);
    for (const BlockKey& key : source) {
        if (all || key.selected)
            target.push_back(key);
    }
}

void FreeBlockKeyList(BlockKeyList& list)
{
    list.clear();
}

void RestoreKeySelection(const BlockKeyList& saved, BlockKeyList& keys)
{
    auto next = saved.begin();
    for (BlockKey& key : keys) {
        key.selected = 0;
        // Saved 2, 5 against keys 1, 2, 5 selects 2 and 5. A saved key missing from keys is never
        // passed, so those saved after it stay deselected.
        if (next != saved.end() && BlockKeyEquals(*next, key)) {
            key.selected = 1;
            ++next;
        }
    }
}

void SelectPlcBlockKeys(BlockKeyList& list, uint8_t value, bool s7Mode)
{
    for (BlockKey& key : list) {
        if (IsPlcBlockType(key.type, s7Mode))
            key.selected = value;
    }
}

void SelectCommentBlockKeys(BlockKeyList& list, uint8_t value, bool s7Mode)
{
    for (BlockKey& key : list) {
        if (IsCommentBlockType(key.type, s7Mode))
            key.selected = value;
    }
}

int FindBlockTypeIndex(const BlockKeyList& list, uint8_t type)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].type == type)
            return int(i);
    }
    return -1;
}

int64_t SumBlockKeyLengths(const BlockKeyList& list, int mode, bool s7Mode)
{
    if (mode != key_sum::kSelected && mode != key_sum::kAll && mode != key_sum::kPlcBlocks)
        return 0;
    int64_t sum = 0;
    for (const BlockKey& key : list) {
        const bool counted = mode == key_sum::kAll || (mode == key_sum::kSelected && key.selected)
            || (mode == key_sum::kPlcBlocks && IsPlcBlockType(key.type, s7Mode));
        if (!counted)
            continue;
        // Adding 1 and clearing the lowest bit rounds up to even: 5 gives 6, and 6 stays 6.
        sum += key.type == BlockType::Named ? key.length : (key.length + 1) & ~1;
    }
    return sum;
}

} // namespace tarlon::shell
