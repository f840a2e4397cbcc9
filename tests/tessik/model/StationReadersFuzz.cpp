// Hardware tables of a project folder as another tool or a damaged disk may
// leave them: the input is a table file (its length in the first two bytes,
// low byte first) and its memo file, standing as every table the station
// readers open. Loading the station reads them without reading past them.
// The tables are held in memory, so that a run touches no file.

#include "tessik/model/StationProject.h"
#include "support/FuzzTarget.h"

#include <span>

using namespace tarlon::tessik;

TARLON_FUZZ_TARGET(tessik_station)(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const std::span<const uint8_t> input(data + 2, size - 2);
    const size_t split = std::min<size_t>(size_t(data[0] | data[1] << 8), input.size());
    HardwareTableImages tables;
    for (const char* table : {"HOBJECT1", "HATTRIB1", "HATTRME1"}) {
        HardwareTableImage& image = tables[{"S7HK31AX", table}];
        image.table.assign(input.begin(), input.begin() + std::ptrdiff_t(split));
        image.memo.assign(input.begin() + std::ptrdiff_t(split), input.end());
    }

    CToolBoxReadAndSave station;
    station.ReadHardwareTables(tables);
    TessikCPU cpu = sTessikCPUDefault();
    HWKatGetCPUInfo(tables, 0x141383, cpu);
    TessikEA ea;
    HWKatGetEAInfo(tables, 4, 0, ea);
    return 0;
}
