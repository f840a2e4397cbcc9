#pragma once

// The STEP 5 path file of a project ("xxxxxxAP.INI"): its records read
// with what is damaged told apart from what is whole, and the operations
// that change it (a record saved, renamed, deleted, its project file
// fields written). Every change writes the whole new file next to the old
// one and renames it over, so a failed write leaves the old file as it
// was; the count in byte 0 only ever names records the file holds.

#include "connection/PathRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarlon::buspath {

using connection::PathRecordBytes;

namespace msg {
inline constexpr uint32_t kNotReadable = 21120; // %s the file, %s the reason
inline constexpr uint32_t kNotWritten = 21121; // %s the file, %s the reason
inline constexpr uint32_t kFull = 21122; // %s the file
inline constexpr uint32_t kDamaged = 21123; // %s the file, %s what is damaged
inline constexpr uint32_t kCountLies = 21124; // %d the count, %d the whole records
inline constexpr uint32_t kCutRecord = 21125; // %d the record cut off
inline constexpr uint32_t kNameNotPadded = 21126; // %d the record
inline constexpr uint32_t kNoSuchRecord = 21127; // %d the record, %s the file
inline constexpr uint32_t kNotDeleted = 21128; // %s the file, %s the reason
inline constexpr uint32_t kNotAPathFile = 21129; // %s the file
} // namespace msg

// A message of the resource packs with its arguments, in order.
struct PathFileMessage
{
    uint32_t id = 0;
    std::vector<std::string> args;
};

// The text of a message: each conversion of the format (%s, %d) takes the
// next argument.
std::string messageText(const PathFileMessage& m, const std::string& format);

// Where the path file operations find a file's bytes: the disk (every
// caller of the program) or another place that keeps them whole, memory say.
class PathFileStore
{
public:
    virtual ~PathFileStore() = default;
    // The file's bytes into bytes, exists false when it is not there; a file
    // that cannot be read, or is longer than longest, is the error.
    virtual std::optional<PathFileMessage> read(const std::string& path, size_t longest, bool& exists, std::string& bytes)
        = 0;
    // The whole file replaced by bytes; the old one stays until they are complete.
    virtual std::optional<PathFileMessage> write(const std::string& path, const std::string& bytes) = 0;
    virtual std::optional<PathFileMessage> remove(const std::string& path) = 0;
};

// The files on the disk, the paths as the program stores them.
PathFileStore& diskPathFiles();

// What a path file holds.
struct PathFileImage
{
    bool exists = false;
    std::string bytes; // the file as read, damaged parts and all
    std::vector<PathRecordBytes> records; // the whole records record 0 counts
    std::vector<PathFileMessage> damage; // empty when the file is sound
};

// Reads a path file; a file that is not there is an empty image, a file
// that cannot be read (or is far too long for a path file) an error.
std::optional<PathFileImage> readPathFile(
    const std::string& path, PathFileMessage* error, PathFileStore& store = diskPathFiles());

// The files the reference settings name after a save: "Referenzdatei",
// "Referenzsymbolik", "Referenzschriftfuss", "Referenzdrucker"; empty
// where the record names no file.
struct ReferenceFiles
{
    std::string program;
    std::string symbols;
    std::string footer;
    std::string printer;
};
// From a record's file-name fields, in the folder of the path file.
ReferenceFiles referenceFilesOf(const PathRecordBytes& record, const std::string& pathFile);

// What a save hands in: the path file, the record (none: a new one at the
// end), its name, the path type and the typed hop texts.
struct SaveRequest
{
    std::string path;
    std::optional<int> record;
    std::string name;
    uint8_t typeCode = 0;
    connection::HopTexts texts;
    std::string stationFormat = "%d";
    // How a new file's typed path becomes its name (the project file name
    // for a path of 12 characters or more, a file in the program folder for
    // a shorter one); unset keeps the path as typed.
    std::string (*normalise)(const std::string& path) = nullptr;
};

struct SaveOutcome
{
    bool written = false;
    std::string path; // the file written (normalised when it was created)
    int record = -1; // the record's position in the file
    PathRecordBytes bytes {}; // the record as written
    std::optional<ReferenceFiles> references; // only when written
    std::optional<PathFileMessage> error;
};

// Creates the file, updates an existing record in place or appends a new
// one; nothing happens for an empty path or name. A 256th record, a record
// number the file does not hold and every file error are refused with
// their message, and the file stays as it was.
SaveOutcome SaveRecord(const SaveRequest& request, PathFileStore& store = diskPathFiles());

// Renames record n (the first 30 characters of the name; an empty name
// keeps the old one).
std::optional<PathFileMessage> renameRecord(
    const std::string& path, int n, const std::string& name, PathFileStore& store = diskPathFiles());
// Deletes record n: its successors move up; deleting the last record
// deletes the file.
std::optional<PathFileMessage> deleteRecord(const std::string& path, int n, PathFileStore& store = diskPathFiles());
// Writes record n as given, keeping byte 0 (the count) as the file holds it.
std::optional<PathFileMessage> writeRecord(
    const std::string& path, int n, const PathRecordBytes& record, PathFileStore& store = diskPathFiles());

// The normalising of a new file's path that the program uses.
std::string normaliseNewPathFile(const std::string& path);

} // namespace tarlon::buspath
