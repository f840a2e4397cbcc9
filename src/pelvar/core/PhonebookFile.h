#pragma once

// The phone-book file (".tel"): a sequence of 200-byte records without a
// header or a count. Each record holds four fields of 50 bytes: name,
// company, area code with country code, number, each Windows-1252 text
// followed by a zero byte and zero-filled; a text of exactly 50 bytes fills
// its field without a zero byte. A trailing piece shorter than a record is
// ignored.

#include "platform/AtomicFile.h"
#include "platform/Result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::pelvar {

inline constexpr size_t kFieldSize = 50;
inline constexpr size_t kRecordSize = 4 * kFieldSize;
// Far beyond any phone book; a larger file is not one.
inline constexpr uintmax_t kMaxPhonebookFile = 16u << 20;

struct PhonebookRecord
{
    std::string name; // Windows-1252, as every field
    std::string company;
    std::string areaCode;
    std::string number;
    bool operator==(const PhonebookRecord&) const = default;
};

// Whether a text fits a field: at most 50 bytes and no zero byte.
bool fitsField(std::string_view text);

std::vector<PhonebookRecord> parsePhonebook(std::string_view bytes);
// The bytes of the records; a field that does not fit is cut to 50 bytes
// (fields that come from the entry dialog always fit).
std::string formatPhonebook(const std::vector<PhonebookRecord>& records);

Result<std::vector<PhonebookRecord>> readPhonebook(const std::filesystem::path& path);
// Writes beside the file and renames, so that a failed save keeps the old
// phone book.
platform::WriteResult writePhonebook(const std::filesystem::path& path, const std::vector<PhonebookRecord>& records);

} // namespace tarlon::pelvar
