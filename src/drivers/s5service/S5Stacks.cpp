/*
 * Completes interrupt stack levels in place by matching the addresses they hold against the PLC's
 * block address lists. The lists come through the driver's readDirectory and are kept for the
 * length of one call, so all levels share them. A data block must match exactly, while a code
 * block is the one starting nearest at or below the interrupted address.
 */
#include "drivers/s5service/S5Stacks.h"

#include "drivers/s5service/S5Service.h"

#include <algorithm>
#include <vector>

namespace tarlon::s5 {

namespace {

uint16_t wordAt(const uint8_t* p)
{
    uint16_t w;
    std::memcpy(&w, p, 2);
    return w;
}

void putWord(uint8_t* p, uint16_t w)
{
    std::memcpy(p, &w, 2);
}

// The block address list of a type, read once per stack job.
struct TypeList
{
    bool read = false;
    bool ok = false;
    std::vector<uint16_t> words;
};

bool typeList(S7& ag, int type, TypeList& list, ReadDirectory readDirectory)
{
    if (!list.read) {
        // Set before the read, so a failed list is remembered as well and not requested again for
        // the next level.
        list.read = true;
        list.words.assign(addressListEntries(ag.Sys, type), 0);
        list.ok = readDirectory(&ag, type, list.words.data(), nullptr) != 0;
    }
    return list.ok;
}

} // namespace

bool locateStackBlocks(S7& ag, uint8_t* levels, uint16_t count, ReadDirectory readDirectory)
{
    const uint16_t step = wordStep(ag.Sys);
    TypeList lists[6];
    for (uint16_t e = 0; e < count; ++e) {
        uint8_t* entry = levels + e * kUstackEntry;
        const uint16_t db = wordAt(entry + 20);
        if (db != 0) {
            if (!typeList(ag, 0, lists[0], readDirectory))
                return true;
            const uint32_t n = std::min<uint32_t>(uint32_t(lists[0].words.size()), ag.Sys.LaengeDerBstListe[0] / step);
            for (uint32_t k = 0; k < n; ++k) {
                if (lists[0].words[k] == db) {
                    entry[35] = uint8_t(k);
                    break;
                }
            }
        }
        const uint16_t interrupted = wordAt(entry + 24);
        uint16_t best = 0xFFFF;
        for (int type = 1; type <= 5; ++type) {
            if (ag.Sys.LaengeDerBstListe[type] == 0)
                continue;
            if (!typeList(ag, type, lists[type], readDirectory))
                return false;
            const std::vector<uint16_t>& words = lists[type].words;
            for (uint32_t k = 0; k < words.size(); ++k) {
                // Absent blocks (address 0) hold no code.
                const uint16_t start = words[k];
                // Skipping later starts also keeps the subtraction below from wrapping.
                if (start == 0 || start > interrupted)
                    continue;
                const uint16_t distance = uint16_t(interrupted - start);
                // For an interrupted address 0x1234, starts 0x1000 and 0x1200 give distances 0x234
                // and 0x34, so the second wins. On a tie the earlier find stays.
                if (distance < best) {
                    putWord(entry + 36, uint16_t(type));
                    entry[34] = uint8_t(k);
                    putWord(entry + 32, start);
                    best = distance;
                }
            }
        }
        putWord(entry + 38, best);
        entry[18] &= 7;
    }
    return true;
}

} // namespace tarlon::s5
