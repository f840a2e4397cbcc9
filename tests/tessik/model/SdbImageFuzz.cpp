// System data block images as a PLC or a damaged project may hand them
// over: every decoder reads any bytes in both forms without reading past
// them, and a refused image leaves the records as they were; an SDB 0 that
// checks out and is built on holds together.

#include "tessik/model/SdbImage.h"
#include "support/FuzzTarget.h"

#include <cstdlib>
#include <span>

using namespace tarlon::tessik;

TARLON_FUZZ_TARGET(tessik_sdb)(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> image(data, size);
    for (SdbForm form : {SdbForm::File, SdbForm::Plc}) {
        for (uint8_t slot = 0; slot <= 19; ++slot)
            (void)HWSDBGetRackHWCode(image, slot, 0, form);
        (void)HWSDBGetRackHWCode(image, 0xFF, 0xFF, form);

        TessikCPU cpu = sTessikCPUDefault();
        const SdbResult r = HWSDBGetCPUInfo(image, cpu, form);
        if (!r.ok() && cpu != sTessikCPUDefault())
            std::abort();
        for (const CpuBlock& b : TessikCpuBlocks) {
            if (cpu.block(b)[0] != b.length || cpu.block(b)[1] != b.code)
                std::abort();
        }

        std::array<std::array<HWEADef, 2>, StationSlots> table{};
        if (!HWSDBGetEAInfo(image, table, form).ok() && table != decltype(table){})
            std::abort();
    }
    if (CheckSdb0(image).ok()) {
        TessikCPU cpu = sTessikCPUDefault();
        (void)HWSDBGetCPUInfo(image, cpu, SdbForm::File);
        std::array<uint32_t, StationSlots> codes{};
        for (uint8_t slot = 1; slot <= StationSlots; ++slot)
            codes[slot - 1] = HWSDBGetRackHWCode(image, slot, 0, SdbForm::File);
        const std::vector<uint8_t> built = HWSDB0Define(cpu, codes, SdbForm::File, image);
        if (!built.empty() && !CheckSdb0(built).ok())
            std::abort();
        codes[1] = codes[1] ? 0 : 0x00141383;
        (void)HWSDB0Define(cpu, codes, SdbForm::File, image);
    }
    return 0;
}
