/*
 * Converts between phone-book files and records by cutting the bytes into fixed-size pieces.
 * Reading checks the file's type and size before loading it; writing builds all bytes in memory
 * first. A file without one full record reads as an empty book, not as an error.
 */
#include "pelvar/core/PhonebookFile.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace tarlon::pelvar {

namespace {

std::string readField(std::string_view record, size_t index)
{
    const std::string_view field = record.substr(index * kFieldSize, kFieldSize);
    // Without a zero byte find gives npos, which min turns into the field's size, so a text of 50
    // bytes is read whole.
    return std::string(field.substr(0, std::min(field.find('\0'), field.size())));
}

void writeField(std::string& out, std::string_view text)
{
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    // Without this cut, a longer text would make the unsigned padding count below wrap round.
    text = text.substr(0, std::min(text.size(), kFieldSize));
    out.append(text);
    out.append(kFieldSize - text.size(), '\0');
}

} // namespace

bool fitsField(std::string_view text)
{
    return text.size() <= kFieldSize && text.find('\0') == std::string_view::npos;
}

std::vector<PhonebookRecord> parsePhonebook(std::string_view bytes)
{
    std::vector<PhonebookRecord> records;
    records.reserve(bytes.size() / kRecordSize);
    // With 450 bytes, records start at 0 and 200; 400 + 200 exceeds 450, so the last 50 bytes are
    // left out.
    for (size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
        const std::string_view record = bytes.substr(at, kRecordSize);
        records.push_back({ readField(record, 0), readField(record, 1), readField(record, 2), readField(record, 3) });
    }
    return records;
}

std::string formatPhonebook(const std::vector<PhonebookRecord>& records)
{
    std::string out;
    out.reserve(records.size() * kRecordSize);
    for (const PhonebookRecord& r : records) {
        // The order must match the indices 0 to 3 in parsePhonebook.
        writeField(out, r.name);
        writeField(out, r.company);
        writeField(out, r.areaCode);
        writeField(out, r.number);
    }
    return out;
}

Result<std::vector<PhonebookRecord>> readPhonebook(const std::filesystem::path& path)
{
    using R = Result<std::vector<PhonebookRecord>>;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return R::fail("not a file", Location { path.string(), {}, {} });
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxPhonebookFile)
        return R::fail("too large for a phone book", Location { path.string(), {}, {} });
    std::string bytes;
    if (!platform::readWholeFile(path, bytes))
        return R::fail("cannot be read", Location { path.string(), {}, {} });
    return parsePhonebook(bytes);
}

platform::WriteResult writePhonebook(const std::filesystem::path& path, const std::vector<PhonebookRecord>& records)
{
    return platform::writeFileAtomically(path, formatPhonebook(records));
}

} // namespace tarlon::pelvar
