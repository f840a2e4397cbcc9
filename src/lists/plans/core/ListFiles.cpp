/*
 * Common helpers of the list files and the clipboard: progress in percent, whole-file writing and
 * reading, and the joining of formatted lines into one text.
 */
#include "lists/plans/core/ListFiles.h"

#include "platform/AtomicFile.h"
#include "platform/ResourceStrings.h"
#include "platform/TextFormat.h"

#include <algorithm>
#include <cstdio>

namespace tarlon::lists {

void ShowListProgress(ListHost& host, uint32_t text, size_t done, size_t count)
{
    // An empty list would divide by zero below. From 200 records on the step is count / 100: with
    // 1250 records every 12th is shown, and the last one although 1250 is no multiple of 12.
    if (count == 0 || (count >= 200 && done % (count / 100) != 0 && done != count))
        return;
    char percent[16];
    std::snprintf(percent, sizeof percent, "%.0f", 100.0 * double(done) / double(count));
    host.showProgressText(platform::formatWithString(platform::LoadResString(text), percent));
}

bool WriteListFile(const std::string& path, const std::string& bytes)
{
    // The view carries the length, so zero bytes within the records are written too.
    return bool(platform::writeFileAtomically(path, std::string_view(bytes)));
}

bool ReadListFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::string text;
    // On failure the caller's bytes stay as they were.
    if (!platform::readWholeFile(path, text))
        return false;
    bytes.assign(text.begin(), text.end());
    return true;
}

std::string ListClipboardText(int from, int to, int lineCount, const std::function<std::string(int)>& line)
{
    std::string out;
    // Both ends are clamped to the list; for an empty one last is -1 and the text stays empty.
    const int first = std::max(0, std::min(from, to));
    const int last = std::min(lineCount - 1, std::max(from, to));
    for (int i = first; i <= last; ++i) {
        std::string text = line(i);
        text.resize(80, ' ');
        out += text;
        out += " \r\n";
    }
    return out;
}

} // namespace tarlon::lists
