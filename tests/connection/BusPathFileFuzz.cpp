// Bus path files as a damaged disk or another program may leave them: the
// list of their paths, every record read, and each record shown in the
// rows of the bus path dialog.

#include "connection/BusPath.h"

#include "support/FuzzFiles.h"
#include "support/FuzzTarget.h"

using namespace tarlon;

TARLON_FUZZ_TARGET(bus_path_file)(const uint8_t* data, size_t size)
{
    const std::filesystem::path file = tarlon::test::fuzzFolder() / "PFADE.AP";
    tarlon::test::putFile(file, data, size);
    const connection::TextSource texts = [](uint32_t id) { return "%s " + std::to_string(id); };
    std::string name;
    const connection::PathFileList list = connection::loadPathFile(file.string(), name, texts);
    connection::BusPathRows rows(texts);
    for (int n = 0; n < int(list.names.size()) + 2 && n < 64; ++n) {
        if (const auto record = connection::readPathRecord(file.string(), n)) {
            connection::pathRecordName(*record);
            rows.parsePathRecord(*record);
        }
    }
    return 0;
}
