#pragma once

// The list files of the plan and the structure: fixed-size records one
// after the other, no header. A write builds the whole file and gives it
// the name only when it is complete; a read takes whole records and drops a
// short tail. The clipboard text of list lines.

#include "lists/plans/core/ListHost.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tarlon::lists {

// The percentage shown while a list is written or freed: after every record
// of a list below 200 records, else after every hundredth part of it.
void ShowListProgress(ListHost& host, uint32_t text, size_t done, size_t count);

bool WriteListFile(const std::string& path, const std::string& bytes);

// The records one after the other, with the progress after each.
template <typename Record, typename Encode>
std::string EncodeRecords(const std::vector<Record>& records, ListHost& host, uint32_t text, Encode encode)
{
    std::string bytes(records.size() * Record::kSize, '\0');
    for (size_t i = 0; i < records.size(); ++i) {
        encode(records[i],
            std::span<uint8_t, Record::kSize>(reinterpret_cast<uint8_t*>(bytes.data()) + i * Record::kSize,
                Record::kSize));
        ShowListProgress(host, text, i + 1, records.size());
    }
    return bytes;
}

// Calls take for each whole record until it answers false; a short tail is
// dropped.
template <size_t Size>
void ReadRecords(std::span<const uint8_t> bytes, const std::function<bool(std::span<const uint8_t, Size>)>& take)
{
    for (size_t at = 0; at + Size <= bytes.size(); at += Size)
        if (!take(std::span<const uint8_t, Size>(bytes.data() + at, Size)))
            break;
}

// A whole list file; false when it cannot be read.
bool ReadListFile(const std::string& path, std::vector<uint8_t>& bytes);

// Lines from to to (either order): each line's 80 characters, a blank, CR
// and LF.
std::string ListClipboardText(int from, int to, int lineCount, const std::function<std::string(int)>& line);

} // namespace tarlon::lists
