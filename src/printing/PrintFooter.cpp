// Page footers and their files.

#include "printing/PrintFooter.h"

#include "blocks/AppContext.h"
#include "platform/AtomicFile.h"
#include "platform/Codepage.h"
#include "platform/StoredPath.h"
#include "services/ResourceTextFile.h"

#include <algorithm>
#include <fstream>

namespace tarlon::lists {

namespace {

// Eight rows of 80 columns, the size of a narrow footer's file.
constexpr size_t kSmallSize = 640;

std::filesystem::path hostPath(const std::string& path)
{
    return platform::resolveStoredPath(path);
}

} // namespace

// The buffer needs room for kTextSize characters. It is written only when the result is Loaded;
// after a failure it holds what it held before.
int32_t CPrintFooter::Load(const std::string& path, char* buffer, bool dosUmlauts)
{
    if (path.empty())
        return NoPath;
    std::ifstream file(hostPath(path), std::ios::binary);
    if (!file)
        return CannotOpen;
    // One byte more than a footer takes tells a longer file from a full one.
    std::array<char, kTextSize> bytes {};
    file.read(bytes.data(), std::streamsize(bytes.size()));
    // A short read is no error here: the count alone decides whether the file is a footer.
    const size_t count = size_t(file.gcount());
    if (count != kTextSize && count != kSmallSize)
        return WrongSize;
    if (dosUmlauts)
        for (size_t i = 0; i < count; ++i)
            bytes[i] = platform::dosToWindowsChar(bytes[i]);
    std::copy_n(bytes.data(), count, buffer);
    return Loaded;
}

// Returns 1 only when the file was written. An empty path or another width gives 0 without a
// message.
int32_t CPrintFooter::Save(const std::string& path, char* buffer, int width, bool askOverwrite, bool dosUmlauts)
{
    if (path.empty() || (width != 80 && width != 132))
        return 0;
    const std::filesystem::path target = hostPath(path);
    std::error_code error;
    if (askOverwrite && std::filesystem::exists(target, error)
        && appContext().AskOkCancelId(footer_msg::kOverwrite) != 2)
        return 0;
    const size_t size = size_t(width) * kRows;
    // The caller's buffer itself is converted for the write, so it must be writable.
    if (dosUmlauts)
        for (size_t i = 0; i < size; ++i)
            buffer[i] = platform::windowsToDosChar(buffer[i]);
    const platform::WriteResult written = platform::writeFileAtomically(target, std::string_view(buffer, size));
    // Converted back before the result is checked, so the buffer holds Windows characters after a
    // failed write too.
    if (dosUmlauts)
        for (size_t i = 0; i < size; ++i)
            buffer[i] = platform::dosToWindowsChar(buffer[i]);
    if (!written) {
        appContext().ShowMessageIdStr(footer_msg::kCannotWrite, path + ": " + written.error);
        return 0;
    }
    return 1;
}

// Measures from the first '+' through the next one and ignores what follows: 78 dashes between
// them give 80, but "+---+---+" counts 5 and gives -1.
int32_t CPrintFooter::CheckFrameLine(std::string_view row)
{
    if (row.empty() || row[0] != '+')
        return -1;
    size_t i = 1;
    while (i < row.size() && row[i] == '-')
        ++i;
    if (i >= row.size() || row[i] != '+')
        return -1;
    const int32_t count = int32_t(i + 1);
    return count == 80 || count == 132 ? count : -1;
}

// With another width or a form that does not open, the buffer stays as it is. A form of fewer than
// eight lines leaves the remaining rows unchanged.
void CPrintFooter::LoadTemplate(char* buffer, int width)
{
    if (width != 80 && width != 132)
        return;
    shell::ResourceTextFile form;
    if (!form.Open(width == 80 ? "SFUSS80.TXT" : "SFUSS132.TXT"))
        return;
    std::array<char, 265> line {};
    for (int r = 0; r < kRows; ++r) {
        const char* end = form.ReadLine(line.data(), 264);
        if (!end)
            break;
        // The row is the line without its line end, blank-padded.
        size_t length = size_t(end - line.data());
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
            --length;
        // Rows follow each other without line ends or NULs, so row r starts at r * width; a longer
        // line is cut there.
        char* out = buffer + r * width;
        std::fill_n(out, width, ' ');
        std::copy_n(line.data(), std::min(length, size_t(width)), out);
    }
    form.Close();
}

// 0 means that there is nothing to report. A file of the wrong size gets the same message as one
// without a valid frame.
int32_t CPrintFooter::LoadMessage(int32_t loadResult, int32_t frameWidth)
{
    switch (loadResult) {
    case Loaded:
        return frameWidth == -1 ? footer_msg::kNoFooter : 0;
    case CannotOpen:
        return footer_msg::kCannotOpen;
    case NoPath:
        return footer_msg::kNoName;
    default:
        return footer_msg::kNoFooter;
    }
}

} // namespace tarlon::lists
