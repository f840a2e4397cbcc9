#pragma once

// The list files of the plan and the structure: fixed-size records one
// after the other, no header. A write builds the whole file and gives it
// the name only when it is complete; a read takes whole records and drops a
// short tail. The clipboard text of list lines.

#include "lists/plans/core/ListHost.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tarlon::lists {

// The percentage shown while a list is written or freed: after every record
// of a list below 200 records, else after every hundredth part of it.
void ShowListProgress(ListHost& host, uint32_t text, size_t done, size_t count);

bool WriteListFile(const std::string& path, const std::string& bytes);

template <typename Record, typename Encode>
bool WriteRecordFile(const std::string& path, const std::vector<Record>& records, ListHost& host, uint32_t text,
    Encode encode)
{
    if (records.empty())
        return true; // an empty list leaves the old file alone
    std::string bytes(records.size() * Record::kSize, '\0');
    for (size_t i = 0; i < records.size(); ++i) {
        encode(records[i],
            std::span<uint8_t, Record::kSize>(reinterpret_cast<uint8_t*>(bytes.data()) + i * Record::kSize,
                Record::kSize));
        ShowListProgress(host, text, i + 1, records.size());
    }
    return WriteListFile(path, bytes);
}

// Calls take for each whole record until it answers false; false when the
// file cannot be opened.
template <size_t Size>
bool ReadRecordFile(const std::string& path, const std::function<bool(std::span<const uint8_t, Size>)>& take)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    uint8_t record[Size];
    while (in.read(reinterpret_cast<char*>(record), Size) && in.gcount() == std::streamsize(Size))
        if (!take(std::span<const uint8_t, Size>(record, Size)))
            break;
    return true;
}

// Lines from to to (either order): each line's 80 characters, a blank, CR
// and LF.
std::string ListClipboardText(int from, int to, int lineCount, const std::function<std::string(int)>& line);

} // namespace tarlon::lists
