/*
 * Walks a rack once in slot order and sorts its modules into two lists: CPUs, which ignore the
 * filters, and the address ranges of signal modules. An empty slot gives no row, nor does a signal
 * module without address settings.
 */
#include "tessik/app/AddressOverview.h"

namespace tarlon::tessik {

namespace {
constexpr int kCpuAddressSpace = 1023;

bool hasInputs(uint16_t type)
{
    return type == BgDigitalInput || type == BgDigitalInOut || type == BgAnalogInput || type == BgAnalogInOut;
}

bool hasOutputs(uint16_t type)
{
    return type == BgDigitalOutput || type == BgDigitalInOut || type == BgAnalogOutput || type == BgAnalogInOut;
}
} // namespace

AddressOverview SetupListBoxes(const CHWActRackEntry& rack, bool inputs, bool outputs)
{
    AddressOverview overview;
    for (size_t i = 0; i < rack.cptrarrSlotEntries.size(); ++i) {
        const CHWKatalogEntry* module = rack.cptrarrSlotEntries[i].get();
        if (!module)
            continue;
        const CZQDB& z = module->m_zqdbEntry;
        if (IsCpuType(z.m_usBGTyp)) {
            // The slot number is the index plus one: a CPU at index 1 is shown in slot 2.
            overview.cpus.push_back({ z.m_cstrName, int(i) + 1, kCpuAddressSpace });
            continue;
        }
        const CEinstAdressen* a = module->m_Properties.m_peinstAdressen.get();
        if (!a)
            continue;
        if (outputs && hasOutputs(z.m_usBGTyp))
            overview.io.push_back({ "A", a->m_iAusgAnfang, a->m_iAusgEnde, z.m_cstrName });
        if (inputs && hasInputs(z.m_usBGTyp))
            overview.io.push_back({ "E", a->m_iEingAnfang, a->m_iEingEnde, z.m_cstrName });
    }
    return overview;
}

} // namespace tarlon::tessik
