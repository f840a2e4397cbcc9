/*
 * Builds deep copies of racks and answers questions about their slots and CPUs. Clone and
 * MakeSelection both return a rack that owns its entries, so changing it leaves the source alone.
 */
#include "tessik/app/Station.h"

#include "tessik/model/Catalogue.h"

namespace tarlon::tessik {

size_t CHWActRackEntry::Copy(const CHWActRackEntry& source)
{
    // The source must have an entry and be another rack: clearing the slots below would otherwise
    // empty the source too.
    pEntry = source.pEntry->Clone();
    cptrarrSlotEntries.clear();
    cptrarrSlotEntries.reserve(source.cptrarrSlotEntries.size());
    // Empty slots are copied as null, which keeps each module at its slot number.
    for (const EntryPtr& module : source.cptrarrSlotEntries)
        cptrarrSlotEntries.push_back(module ? module->Clone() : nullptr);
    return cptrarrSlotEntries.size();
}

std::unique_ptr<CHWActRackEntry> CHWActRackEntry::Clone() const
{
    auto copy = std::make_unique<CHWActRackEntry>();
    copy->Copy(*this);
    return copy;
}

CHWKatalogEntry* CHWActRackEntry::module(int slot) const
{
    // Slots count from 1, so slot 1 is index 0 and slot 0 is refused.
    if (slot < 1 || size_t(slot) > cptrarrSlotEntries.size())
        return nullptr;
    return cptrarrSlotEntries[size_t(slot - 1)].get();
}

std::unique_ptr<CHWActRackEntry> MakeSelection(const CHWKatalogEntry& entry)
{
    auto selection = std::make_unique<CHWActRackEntry>();
    selection->pEntry = entry.Clone();
    const CZQDB& z = entry.m_zqdbEntry;
    // The new slots are all null; an entry that is neither rack nor C7 unit gets no slots.
    if (z.m_usBGTyp == BgRack)
        selection->cptrarrSlotEntries.resize(z.m_usAnzVorhandeneSteckplaetze);
    else if (z.m_usBGTyp == BgC7Unit)
        selection->cptrarrSlotEntries = CToolBoxC7300::SetupRackEntries(z.m_ulHardwareCode);
    return selection;
}

bool IsCpuType(uint16_t type)
{
    return CToolBoxCPU300::IsCPUType(type) == 1 || CToolBoxCPU400::IsCPUType(type) == 1;
}

std::vector<std::string> CpuNamesOfFirstRack(const CHWActualConfig& config)
{
    std::vector<std::string> names;
    if (config.cptrarrRackEntries.empty() || !config.cptrarrRackEntries.front())
        return names;
    const CHWActRackEntry& rack = *config.cptrarrRackEntries.front();
    for (const EntryPtr& slot : rack.cptrarrSlotEntries) {
        // If the rack's own entry is a CPU, its name is added once for each empty slot.
        const CHWKatalogEntry* entry = slot ? slot.get() : rack.pEntry.get();
        if (entry && IsCPU(entry->m_zqdbEntry.m_ulHardwareCode) == 1)
            names.push_back(entry->m_zqdbEntry.m_cstrName);
    }
    return names;
}

} // namespace tarlon::tessik
