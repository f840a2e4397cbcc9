/*
 * Reads, changes and writes path files, which are runs of fixed-size records with the record count
 * in the first byte. A change reads the whole file through a PathFileStore, alters the image in
 * memory and writes it back whole, so records the count does not list survive as well. SaveRecord
 * creates a file, replaces a record or appends one; changeRecord carries the rename and the raw
 * write; deleteRecord works alone, as it may remove the file. readPathFile changes nothing and
 * reports damage beside the records. Record numbers start at 0 in calls and at 1 in messages.
 */
#include "buspath/PathFile.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/StoredPath.h"
#include "services/ProjectPaths.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tarlon::buspath {

namespace at = connection::record_at;
using connection::kRecordBytes;
using connection::ProjectFile;

namespace {

// A path file holds at most 255 records; anything much longer is no path
// file, and is not read into memory.
constexpr size_t kLongestFile = 1u << 20;

PathFileMessage message(uint32_t id, std::vector<std::string> args = {})
{
    return { id, std::move(args) };
}

std::filesystem::path hostPath(const std::string& path)
{
    return platform::resolveStoredPath(path);
}

// The records of the image: as many whole ones as record 0 counts (a count
// of 0 still names the first).
size_t listedRecords(const std::string& bytes)
{
    // The count is limited to what is there: 5 over three whole records gives 3, 0 gives 1, and a
    // file shorter than one record gives 0. The uint8_t cast keeps counts above 127 from turning
    // negative where char is signed.
    const size_t whole = bytes.size() / kRecordBytes;
    if (whole == 0)
        return 0;
    return std::min<size_t>(std::max<size_t>(1, uint8_t(bytes[0])), whole);
}

// There is no bounds check here: n must be below the number of whole records, which callers ensure
// by testing it against the listed ones.
PathRecordBytes recordAt(const std::string& bytes, size_t n)
{
    PathRecordBytes r;
    std::memcpy(r.data(), bytes.data() + n * kRecordBytes, kRecordBytes);
    return r;
}

// Overwrites a record that is already in the image; it cannot append one.
void putRecord(std::string& bytes, size_t n, const PathRecordBytes& r)
{
    std::copy(r.begin(), r.end(), bytes.begin() + std::ptrdiff_t(n * kRecordBytes));
}

class DiskPathFiles final : public PathFileStore
{
public:
    // A missing file is no error: exists turns false and bytes stays as it was, so the caller can
    // go on to create the file. The size is checked before anything is read.
    std::optional<PathFileMessage> read(
        const std::string& path, size_t longest, bool& exists, std::string& bytes) override
    {
        const std::filesystem::path file = hostPath(path);
        std::error_code ec;
        exists = std::filesystem::exists(file, ec);
        if (!exists)
            return std::nullopt;
        const auto size = std::filesystem::file_size(file, ec);
        // On failure file_size returns the largest possible value, so without the test of ec an
        // unreadable size would be reported as kNotAPathFile.
        if (!ec && size > longest)
            return message(msg::kNotAPathFile, { path });
        if (ec || !platform::readWholeFile(file, bytes))
            return message(msg::kNotReadable, { path, ec ? ec.message() : std::string() });
        return std::nullopt;
    }

    std::optional<PathFileMessage> write(const std::string& path, const std::string& bytes) override
    {
        const platform::WriteResult w = platform::writeFileAtomically(hostPath(path), bytes);
        if (!w)
            return message(msg::kNotWritten, { path, w.error });
        return std::nullopt;
    }

    // std::filesystem::remove also returns false for a file that is not there, so that case
    // reports kNotDeleted too.
    std::optional<PathFileMessage> remove(const std::string& path) override
    {
        std::error_code ec;
        if (!std::filesystem::remove(hostPath(path), ec))
            return message(msg::kNotDeleted, { path, ec.message() });
        return std::nullopt;
    }
};

// Drive letter and base name of the path file into the file-name fields.
void placePathFile(PathRecordBytes& r, const std::string& path)
{
    const platform::StoredPathParts parts = platform::splitStoredPathParts(path);
    // A path without a drive stores 0, which referenceFilesOf later reads as "use the drive of the
    // path file".
    const uint8_t drive = parts.drive.empty() ? 0 : uint8_t(std::toupper(static_cast<unsigned char>(parts.drive[0])));
    for (int f = 0; f < connection::kProjectFiles; ++f)
        r[connection::fileFieldOffset(ProjectFile(f))] = drive;
    const size_t ap = connection::fileFieldOffset(ProjectFile::Ap);
    // Exactly six characters are written, two bytes into the field: "AB" becomes "AB@@@@", and a
    // longer name is cut after its sixth character.
    for (size_t i = 0; i < 6; ++i)
        r[ap + 2 + i] = i < parts.name.size() ? uint8_t(parts.name[i]) : uint8_t('@');
}

PathRecordBytes newRecord(const SaveRequest& q, const std::string& filePath, uint8_t count)
{
    PathRecordBytes r {};
    r[at::Count] = count;
    r[at::Marker] = connection::kRecordMarker;
    connection::setRecordName(r, q.name);
    for (int f = 0; f < connection::kProjectFiles; ++f) {
        const std::string_view t = connection::fileFieldTemplate(ProjectFile(f));
        std::copy(t.begin(), t.end(), r.begin() + std::ptrdiff_t(connection::fileFieldOffset(ProjectFile(f))));
    }
    // Has to follow the templates, which are copied to the same offsets and would overwrite the
    // drive letters and the name.
    placePathFile(r, filePath);
    return r;
}

void fill(PathRecordBytes& r, const SaveRequest& q)
{
    r[at::TypeCode] = q.typeCode;
    connection::fillBusPath(r, q.texts, q.stationFormat);
}

// Can raise the count as well: 0 becomes 1, while 5 over three whole records becomes 3. The image
// must not be empty.
void lowerCount(std::string& bytes)
{
    bytes[0] = char(listedRecords(bytes));
}

} // namespace

// Both %s and %d take the next argument, which is text already: "%s: %d" with "A" and "3" gives
// "A: 3". A placeholder without an argument vanishes, surplus arguments are ignored, and other
// percent signs are copied.
std::string messageText(const PathFileMessage& m, const std::string& format)
{
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd')) {
            if (next < m.args.size())
                out += m.args[next++];
            ++i;
            continue;
        }
        out += format[i];
    }
    return out;
}

// The one object is made on the first call and lives until the program ends, so callers may keep
// the reference.
PathFileStore& diskPathFiles()
{
    static DiskPathFiles disk;
    return disk;
}

namespace {

// The file's bytes as a change reads them: no records copied out and no
// damage looked for, as the change keeps the bytes it does not touch.
struct FileBytes
{
    bool exists = false;
    std::string bytes;
    size_t listed = 0; // the records record 0 counts
};

// Returns nothing only when the store reports an error, which is copied out if error is not null.
// A missing file is a result too, with exists false.
std::optional<FileBytes> readBytes(const std::string& path, PathFileMessage* error, PathFileStore& store)
{
    FileBytes file;
    if (std::optional<PathFileMessage> e = store.read(path, kLongestFile, file.exists, file.bytes)) {
        if (error)
            *error = std::move(*e);
        return std::nullopt;
    }
    file.listed = listedRecords(file.bytes);
    return file;
}

} // namespace

std::optional<PathFileImage> readPathFile(const std::string& path, PathFileMessage* error, PathFileStore& store)
{
    std::optional<FileBytes> file = readBytes(path, error, store);
    if (!file)
        return std::nullopt;
    PathFileImage image;
    image.exists = file->exists;
    image.bytes = std::move(file->bytes);
    if (!image.exists)
        return image;
    const std::string& b = image.bytes;
    const size_t whole = b.size() / kRecordBytes;
    const size_t listed = file->listed;
    image.records.reserve(listed);
    for (size_t n = 0; n < listed; ++n)
        image.records.push_back(recordAt(b, n));
    // Compares with the whole records, not the limited number, so a count too high or too low both
    // show up. An empty file has no count byte and yields neither records nor damage.
    if (!b.empty() && uint8_t(b[0]) != whole)
        image.damage.push_back(message(msg::kCountLies, { std::to_string(uint8_t(b[0])), std::to_string(whole) }));
    // Two whole records and a remainder report record 3 as cut.
    if (b.size() % kRecordBytes)
        image.damage.push_back(message(msg::kCutRecord, { std::to_string(whole + 1) }));
    for (size_t n = 0; n < listed; ++n) {
        const PathRecordBytes& r = image.records[n];
        // A byte below 0x20 anywhere in the name field, zero included, counts as missing padding.
        if (std::any_of(r.begin() + at::Name, r.begin() + at::Name + at::NameLength, [](uint8_t c) { return c < 0x20; }))
            image.damage.push_back(message(msg::kNameNotPadded, { std::to_string(n + 1) }));
    }
    return image;
}

// A field holds the drive in byte 0 and up to eight name characters from byte 2. With 'D' and
// "PLANTAST" the St file is "D:", the directory of the path file, then "PLANTAST.S5D". A name
// starting with a blank or zero gives an empty string.
ReferenceFiles referenceFilesOf(const PathRecordBytes& r, const std::string& pathFile)
{
    const platform::StoredPathParts parts = platform::splitStoredPathParts(pathFile);
    auto file = [&](ProjectFile f, const char* ext) -> std::string {
        const size_t o = connection::fileFieldOffset(f);
        if (r[o + 2] == ' ' || r[o + 2] == 0)
            return {};
        std::string name;
        for (size_t i = 2; i < 10 && r[o + i] != 0 && r[o + i] != ' '; ++i)
            name += char(r[o + i]);
        const bool letter = std::isalpha(r[o]) != 0;
        const std::string drive = letter ? std::string { char(r[o]), ':' } : parts.drive;
        return drive + parts.dir + name + ext;
    };
    return { file(ProjectFile::St, ".S5D"), file(ProjectFile::Z0, ".SEQ"), file(ProjectFile::F1, ".INI"),
        file(ProjectFile::Dr, ".INI") };
}

SaveOutcome SaveRecord(const SaveRequest& q, PathFileStore& store)
{
    SaveOutcome out;
    // Leaves without setting an error or written, so a caller has to look at written and not only
    // at error.
    if (q.path.empty() || q.name.empty())
        return out;
    PathFileMessage error;
    std::optional<FileBytes> image = readBytes(q.path, &error, store);
    if (!image) {
        out.error = error;
        return out;
    }
    std::string& bytes = image->bytes;
    const size_t listed = image->listed;
    std::string target = q.path;
    // Existence is tested with the path as typed. Only this branch changes target; the two others
    // write back to the file that was read.
    if (!image->exists) {
        // A new file: its name from the typed path.
        target = q.normalise ? q.normalise(q.path) : q.path;
        out.record = 0;
        out.bytes = newRecord(q, target, 1);
        fill(out.bytes, q);
        bytes.assign(out.bytes.begin(), out.bytes.end());
    } else if (q.record) {
        if (*q.record < 0 || size_t(*q.record) >= listed) {
            out.error = message(msg::kNoSuchRecord, { std::to_string(*q.record + 1), q.path });
            return out;
        }
        out.record = *q.record;
        // Starts from the stored record, so bytes that none of the following steps sets keep their
        // values; newRecord starts from zeros and the templates instead.
        out.bytes = recordAt(bytes, size_t(*q.record));
        out.bytes[at::Marker] = connection::kRecordMarker;
        connection::setRecordName(out.bytes, q.name);
        placePathFile(out.bytes, q.path);
        fill(out.bytes, q);
        putRecord(bytes, size_t(*q.record), out.bytes);
        lowerCount(bytes);
    } else {
        if (listed >= size_t(connection::kMaxRecords)) {
            out.error = message(msg::kFull, { q.path });
            return out;
        }
        // A file that counts 2 but holds four records gets the new one as its third and the count
        // 3; the two unlisted records move back and stay unlisted. If the file is too short for
        // one record, the new one becomes record 0.
        out.record = int(listed);
        out.bytes = newRecord(q, q.normalise ? q.normalise(q.path) : q.path, listed == 0 ? 1 : 0);
        fill(out.bytes, q);
        // Behind the records the file lists, before whatever else it holds.
        bytes.insert(listed * kRecordBytes, std::string(out.bytes.begin(), out.bytes.end()));
        bytes[0] = char(listed + 1);
    }
    if (std::optional<PathFileMessage> e = store.write(target, bytes)) {
        out.error = e;
        return out;
    }
    out.written = true;
    out.path = target;
    // The image is already written, so this only sets the returned record: record 0 shows the
    // count of the file, any other 0.
    out.bytes[at::Count] = uint8_t(bytes[0]);
    if (out.record != 0)
        out.bytes[at::Count] = 0;
    out.references = referenceFilesOf(out.bytes, target);
    return out;
}

namespace {

// Reads the file, lets change work on the image once record n is known to
// be there, and writes the result.
template <typename Change>
std::optional<PathFileMessage> changeRecord(const std::string& path, int n, PathFileStore& store, Change change)
{
    PathFileMessage error;
    std::optional<FileBytes> image = readBytes(path, &error, store);
    if (!image)
        return error;
    if (n < 0 || size_t(n) >= image->listed)
        return message(msg::kNoSuchRecord, { std::to_string(n + 1), path });
    // A change that returns false ends the call without a write and without an error.
    if (!change(*image))
        return std::nullopt;
    // Runs after the change, because replacing record 0 also replaces the count byte.
    lowerCount(image->bytes);
    // Only record 0 carries the count, and a record passed in may bring its own first byte.
    if (n != 0)
        image->bytes[size_t(n) * kRecordBytes] = 0;
    return store.write(path, image->bytes);
}

} // namespace

// An empty name leaves the file as it is and reports no error, but a wrong record number is still
// reported, as it is tested first.
std::optional<PathFileMessage> renameRecord(
    const std::string& path, int n, const std::string& name, PathFileStore& store)
{
    return changeRecord(path, n, store, [&](FileBytes& image) {
        if (name.empty())
            return false;
        PathRecordBytes r = recordAt(image.bytes, size_t(n));
        connection::setRecordName(r, name);
        putRecord(image.bytes, size_t(n), r);
        return true;
    });
}

// For n 0 the first byte of record becomes the count of the file, so it must hold the number
// wanted; lowerCount only keeps it between 1 and the whole records.
std::optional<PathFileMessage> writeRecord(
    const std::string& path, int n, const PathRecordBytes& record, PathFileStore& store)
{
    return changeRecord(path, n, store, [&](FileBytes& image) {
        putRecord(image.bytes, size_t(n), record);
        return true;
    });
}

std::optional<PathFileMessage> deleteRecord(const std::string& path, int n, PathFileStore& store)
{
    PathFileMessage error;
    std::optional<FileBytes> image = readBytes(path, &error, store);
    if (!image)
        return error;
    const size_t listed = image->listed;
    if (n < 0 || size_t(n) >= listed)
        return message(msg::kNoSuchRecord, { std::to_string(n + 1), path });
    std::string& bytes = image->bytes;
    // Erasing record 0 makes the next record the first, whose first byte must then take the count.
    // With three listed the count becomes 2; with one listed and two unlisted behind it, those two
    // become listed.
    bytes.erase(size_t(n) * kRecordBytes, kRecordBytes);
    // When the last listed record goes and no whole one remains, the file is removed, along with
    // any cut remainder.
    if (listed == 1 && bytes.size() < kRecordBytes)
        return store.remove(path);
    // The records behind it move up; the count never drops below the
    // records the file still holds in whole.
    bytes[0] = char(std::max<size_t>(listed - 1, listed == 1 ? bytes.size() / kRecordBytes : 0));
    return store.write(path, bytes);
}

// Below twelve characters the path is placed in the program folder, so "PLANT.INI" with its nine
// lands there. An absolute path stays as it is, because the / operator then drops its left side.
std::string normaliseNewPathFile(const std::string& path)
{
    if (path.size() >= 12)
        return shell::MakeProjectFileName(path, shell::file_kind::kStep5Project);
    return (platform::programFolder() / path).string();
}

} // namespace tarlon::buspath
