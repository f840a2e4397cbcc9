#pragma once

// A station as the editor holds it: its project data and its racks in the
// order they were inserted, each rack with the module of every slot. A rack
// owns deep copies of its entries; nothing points into the catalogue. The
// catalogue's current selection has the shape of a rack: the entry chosen,
// with an empty slot array for a rack and the fixed parts for a C7 unit.

#include "tessik/model/KatalogEntry.h"
#include "tessik/model/Templates.h"

#include <memory>
#include <string>
#include <vector>

namespace tarlon::tessik {

struct CHWActRackEntry
{
    EntryPtr pEntry;
    // Index i is slot i + 1; a module that takes n slots stands in its
    // first slot only, the further n - 1 stay empty.
    std::vector<EntryPtr> cptrarrSlotEntries;

    // A deep copy of the source (which must have an entry); the slot count.
    size_t Copy(const CHWActRackEntry& source);
    std::unique_ptr<CHWActRackEntry> Clone() const;

    uint16_t family() const { return pEntry ? pEntry->m_zqdbEntry.m_usSystemFamilie : NotSet16; }
    // The module of slot number `slot` (1 to the slot count); null for an
    // empty or missing slot.
    CHWKatalogEntry* module(int slot) const;
};

// The selection made of a catalogue entry.
std::unique_ptr<CHWActRackEntry> MakeSelection(const CHWKatalogEntry& entry);

struct CHWActualConfig
{
    std::unique_ptr<CEinstAllgemeinProjekt> m_peinstAllgemeinProjekt = std::make_unique<CEinstAllgemeinProjekt>();
    std::vector<std::unique_ptr<CHWActRackEntry>> cptrarrRackEntries;
};

// Whether a module type number is a rack or a C7 unit (both open a tab).
inline bool IsRackType(uint16_t type)
{
    return type == BgRack || type == BgC7Unit;
}
bool IsCpuType(uint16_t type);

// The names of the CPUs in the station's first rack, in slot order (an
// empty slot counts with the rack's own entry): the targets an analog
// input module's interrupts may go to.
std::vector<std::string> CpuNamesOfFirstRack(const CHWActualConfig& config);

} // namespace tarlon::tessik
