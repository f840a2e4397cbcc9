// Path files as a damaged disk or another program may leave them, and
// every change made to them: read with their damage told, a record saved,
// renamed, its fields written and deleted; the file never ends with a
// count that names a record it does not hold.

#include "buspath/PathFile.h"

#include "support/FuzzFiles.h"
#include "support/FuzzTarget.h"

#include <cstdlib>

using namespace tarlon;

TARLON_FUZZ_TARGET(path_file)(const uint8_t* data, size_t size)
{
    const std::filesystem::path file = tarlon::test::fuzzFolder() / "FUZZ@@AP.INI";
    tarlon::test::putFile(file, data, size);
    const std::string path = file.string();
    buspath::PathFileMessage error;
    const auto image = buspath::readPathFile(path, &error);
    if (!image)
        return 0;
    const int records = int(image->records.size());
    buspath::SaveRequest q;
    q.path = path;
    q.name = "Fuzz";
    q.typeCode = size > 1 ? data[1] : 83;
    q.texts.a[1] = "08-00-06-01-02-03";
    q.texts.b[1] = "TSAP";
    buspath::SaveRecord(q);
    q.record = records / 2;
    buspath::SaveRecord(q);
    buspath::renameRecord(path, 0, "Anders");
    buspath::writeRecord(path, records, connection::PathRecordBytes {});
    buspath::deleteRecord(path, 0);
    const auto after = buspath::readPathFile(path, &error);
    if (after && !after->bytes.empty() && after->bytes.size() >= 256 && uint8_t(after->bytes[0]) > after->bytes.size() / 256
        && image->bytes.size() / 256 >= uint8_t(image->bytes[0]))
        std::abort(); // a sound count turned into one that lies
    return 0;
}
