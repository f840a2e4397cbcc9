// Hardware tables of a project folder as another tool or a damaged disk may
// leave them: the input is a table file (its length in the first two bytes,
// low byte first) and its memo file, standing as every table the station
// readers open. Loading the station reads them without reading past them.

#include "tessik/model/StationProject.h"
#include "support/FuzzTarget.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <span>

using namespace tarlon::tessik;
namespace fs = std::filesystem;

namespace {

struct Folder
{
    fs::path path = fs::temp_directory_path() / ("tessik-station-fuzz-" + std::to_string(::getpid()));
    Folder() { fs::create_directories(path / "HOMSAVE7" / "S7HK31AX"); }
    ~Folder()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void put(const fs::path& path, std::span<const uint8_t> bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace

TARLON_FUZZ_TARGET(tessik_station)(const uint8_t* data, size_t size)
{
    static const Folder folder;
    if (size < 2)
        return 0;
    const std::span<const uint8_t> input(data + 2, size - 2);
    const size_t split = std::min<size_t>(size_t(data[0] | data[1] << 8), input.size());
    const fs::path hw = folder.path / "HOMSAVE7" / "S7HK31AX";
    for (const char* table : {"HOBJECT1", "HATTRIB1", "HATTRME1"}) {
        put(hw / (std::string(table) + ".DBF"), input.first(split));
        put(hw / (std::string(table) + ".DBT"), input.subspan(split));
    }

    CToolBoxReadAndSave station;
    station.SerializeDatei(0, folder.path / "FUZZ.S7P");
    TessikCPU cpu = sTessikCPUDefault();
    HWKatGetCPUInfo(folder.path, 0x141383, cpu);
    TessikEA ea;
    HWKatGetEAInfo(folder.path, 4, 0, ea);
    return 0;
}
