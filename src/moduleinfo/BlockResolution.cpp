/*
 * Finds the blocks that stack addresses belong to by scanning the address list of one block type
 * per call. Results build up in the refs, or in a Found945: a later list replaces a code block
 * only when its own lies closer. The refs must therefore be initialised once before the first list
 * and not between lists. The index in a list is the block number.
 */
#include "moduleinfo/BlockResolution.h"

#include <algorithm>

namespace tarlon::moduleinfo {

namespace {

// Small enough for the 16-bit distance fields, so the cast in ApplyBlockList loses nothing.
constexpr uint32_t kMaxDistance = 0x7FFF;
constexpr uint16_t kDefaultHeaderLength = 10;

bool isDataType(int type)
{
    return type == 0 || type == 6;
}

// A wide return address takes two words, the low one first: 0x2345 followed by 0x0001 gives
// 0x12345.
uint32_t returnAddressOf(const LevelLayout& layout, std::span<const uint8_t> level, int k)
{
    const size_t at = layout.returnAddress[k];
    if (!layout.wide)
        return WordAt(level, at);
    return (uint32_t(WordAt(level, at + 2)) << 16) | WordAt(level, at);
}

} // namespace

size_t ListEntries(const S7SYSDATEN& sys, int type)
{
    if (type < 0 || type > 6)
        return 0;
    // Replacing lengths below 5 keeps header / 5 from becoming 0 as a divisor. A header length of
    // 10 and a list length of 512 give 256 entries.
    const uint16_t header = sys.BstKopfLaenge < 5 ? kDefaultHeaderLength : sys.BstKopfLaenge;
    return sys.LaengeDerBstListe[type] / (header / 5);
}

void InitStackBlockRefs(std::span<StackBlockRef> refs)
{
    std::fill(refs.begin(), refs.end(), StackBlockRef {});
}

void ApplyBlockList(const StackLevels& levels, std::span<StackBlockRef> refs, int type, std::span<const uint16_t> list)
{
    const LevelLayout& layout = LayoutOf(levels.family);
    const int count = std::min<int>(levels.count, int(refs.size()));
    for (int i = 0; i < count; ++i) {
        const std::span<const uint8_t> level = levels.level(i);
        StackBlockRef& ref = refs[size_t(i)];
        if (isDataType(type)) {
            const uint16_t db = WordAt(level, layout.dbAddress);
            for (size_t j = 0; j < list.size(); ++j) {
                // The scan goes on after a match, so of several entries with the same start the
                // highest number stays.
                if (list[j] != 0 && list[j] == db) {
                    ref.dataType = uint8_t(type);
                    ref.dataNumber = uint8_t(j);
                }
            }
            continue;
        }
        for (int k = 0; k < layout.returnCount; ++k) {
            const uint32_t a = returnAddressOf(layout, level, k);
            // The first return address and the other one have separate result fields, so each
            // keeps its own nearest block.
            uint16_t& distance = k == 0 ? ref.distance : ref.distance2;
            uint8_t& foundType = k == 0 ? ref.codeType : ref.code2Type;
            uint8_t& foundNumber = k == 0 ? ref.codeNumber : ref.code2Number;
            for (size_t j = 0; j < list.size(); ++j) {
                if (list[j] == 0)
                    continue;
                // Wide lists hold starts in steps of 16: entry 0x1234 means 0x12340, and a return
                // address of 0x12350 lies 0x10 above it.
                const uint32_t s = layout.wide ? uint32_t(list[j]) * 16 : list[j];
                // Starts above the address must go before the subtraction, which would wrap to a
                // huge unsigned distance.
                if (s > a)
                    continue;
                const uint32_t d = a - s;
                if (d < distance && d <= kMaxDistance) {
                    distance = uint16_t(d);
                    foundType = uint8_t(type);
                    foundNumber = uint8_t(j);
                }
            }
        }
    }
}

uint8_t MatchDataBlock945(uint16_t dbWord, std::span<const uint16_t> list)
{
    for (size_t j = 0; j < list.size(); ++j)
        if (list[j] != 0 && list[j] == dbWord)
            return uint8_t(j);
    return 0;
}

// The distance carries over from list to list, so a Found945 serves one return address; the next
// address needs a fresh one.
void FindCodeBlock945(Found945& found, int type, uint32_t returnAddress, std::span<const uint16_t> list)
{
    for (size_t j = 0; j < list.size(); ++j) {
        if (list[j] == 0)
            continue;
        const uint32_t s = uint32_t(list[j]) * 16;
        if (s <= returnAddress && returnAddress - s < found.distance) {
            found.distance = returnAddress - s;
            found.codeType = uint8_t(type);
            found.codeNumber = uint8_t(j);
        }
    }
}

} // namespace tarlon::moduleinfo
