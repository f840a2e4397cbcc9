// Path files as a damaged disk or another program may leave them, and
// every change made to them: read with their damage told, a record saved,
// renamed, its fields written and deleted; the file never ends with a
// count that names a record it does not hold. The files stand in memory,
// so that a run writes nothing to the disk.

#include "buspath/PathFile.h"

#include "support/FuzzTarget.h"

#include <cstdlib>
#include <map>

using namespace tarlon;

namespace {

class MemoryPathFiles final : public buspath::PathFileStore
{
public:
    std::map<std::string, std::string> files;

    std::optional<buspath::PathFileMessage> read(
        const std::string& path, size_t longest, bool& exists, std::string& bytes) override
    {
        const auto found = files.find(path);
        exists = found != files.end();
        if (!exists)
            return std::nullopt;
        if (found->second.size() > longest)
            return buspath::PathFileMessage { buspath::msg::kNotAPathFile, { path } };
        bytes = found->second;
        return std::nullopt;
    }
    std::optional<buspath::PathFileMessage> write(const std::string& path, const std::string& bytes) override
    {
        files[path] = bytes;
        return std::nullopt;
    }
    std::optional<buspath::PathFileMessage> remove(const std::string& path) override
    {
        files.erase(path);
        return std::nullopt;
    }
};

} // namespace

TARLON_FUZZ_TARGET(path_file)(const uint8_t* data, size_t size)
{
    static MemoryPathFiles store;
    const std::string path = "C:\\FUZZ\\FUZZ@@AP.INI";
    store.files.clear();
    store.files[path].assign(reinterpret_cast<const char*>(data), size);
    buspath::PathFileMessage error;
    const auto image = buspath::readPathFile(path, &error, store);
    if (!image)
        return 0;
    const int records = int(image->records.size());
    buspath::SaveRequest q;
    q.path = path;
    q.name = "Fuzz";
    q.typeCode = size > 1 ? data[1] : 83;
    q.texts.a[1] = "08-00-06-01-02-03";
    q.texts.b[1] = "TSAP";
    buspath::SaveRecord(q, store);
    q.record = records / 2;
    buspath::SaveRecord(q, store);
    buspath::renameRecord(path, 0, "Anders", store);
    buspath::writeRecord(path, records, connection::PathRecordBytes {}, store);
    buspath::deleteRecord(path, 0, store);
    const auto after = buspath::readPathFile(path, &error, store);
    if (after && !after->bytes.empty() && after->bytes.size() >= 256 && uint8_t(after->bytes[0]) > after->bytes.size() / 256
        && image->bytes.size() / 256 >= uint8_t(image->bytes[0]))
        std::abort(); // a sound count turned into one that lies
    return 0;
}
