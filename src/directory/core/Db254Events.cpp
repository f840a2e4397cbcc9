/*
 * Turns the raw bytes of a DB 254 image into readable event entries. The entries are copied out of
 * the image, then each is compared with the definition lines, and the first match supplies its
 * description. The walk class holds only a position and an index, so its user must pair that index
 * with the entry list.
 */
#include "directory/core/Db254Events.h"

#include "platform/PrintFixed.h"
#include "services/ResourceTextFile.h"

#include <algorithm>

namespace tarlon::directory {

namespace {

constexpr size_t kPositionByte = 134;
constexpr size_t kLineLength = 511;
constexpr int kLastEntry = int(kDb254Entries) - 1;

// Two hex digits at a column equal to the value.
bool hexEquals(const std::string& line, size_t column, uint8_t value)
{
    // The caller makes sure that column + 1 lies within the line. A character that is no hex digit
    // matches nothing; "1A" gives 1 * 16 + 10 = 26.
    const int high = platform::hexDigitValue(line[column]);
    const int low = platform::hexDigitValue(line[column + 1]);
    return high >= 0 && low >= 0 && high * 16 + low == value;
}

bool matches(const std::string& line, const Db254Entry& e)
{
    // Six characters cover the code and both parameters, so the column reads below stay in range.
    if (line.size() < 6 || line[0] == ';')
        return false;
    return hexEquals(line, 0, e[1]) && (line[2] == 'X' || hexEquals(line, 2, e[2]))
        && (line[4] == 'X' || hexEquals(line, 4, e[3]));
}

std::string parameterOf(char letter, const Db254Entry& e)
{
    switch (letter) {
    case 'A':
        // 0xFF in byte 3 drops the part after the point: bytes 12, 3 and 7 give "[012.3 007]",
        // with 0xFF "[012 007]".
        return e[3] == 0xFF ? platform::printFixed("[%03d %03d]", e[2], e[5])
                            : platform::printFixed("[%03d.%01d %03d]", e[2], e[3], e[5]);
    case 'B': return platform::printFixed("[%03d]", e[3]);
    // High byte first: bytes 1 and 4 give 260.
    case 'C': return platform::printFixed("[DB1 DW %03d]", e[2] * 256 + e[3]);
    case 'D': return platform::printFixed("[FB %03d]", e[3]);
    default: return {};
    }
}

} // namespace

int Db254Position(std::span<const uint8_t> image)
{
    // An image too short for the position gives 0, which the walk opens at entry 15.
    if (image.size() < kPositionByte + 2)
        return 0;
    return image[kPositionByte] | (image[kPositionByte + 1] << 8);
}

std::vector<Db254Entry> Db254EntriesOf(std::span<const uint8_t> image)
{
    std::vector<Db254Entry> entries;
    for (size_t i = 0; i < kDb254Entries; ++i) {
        const size_t at = kDb254EntryTable + i * kDb254EntryBytes;
        // A cut image yields only its complete entries, so there may be fewer than 16.
        if (at + kDb254EntryBytes > image.size())
            break;
        Db254Entry& e = entries.emplace_back();
        std::copy_n(image.begin() + std::ptrdiff_t(at), kDb254EntryBytes, e.begin());
    }
    return entries;
}

std::string DescribeDb254Entry(const Db254Entry& e, std::span<const std::string> definitions)
{
    std::string text = platform::printFixed("%03d: ", e[1]);
    for (std::string line : definitions) {
        if (!matches(line, e))
            continue;
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Without its line end the line may be only six characters long, so columns 6 and 7 are
        // checked again.
        text += (line.size() > 7 ? line.substr(7) : std::string()) + " ";
        return text + parameterOf(line.size() > 6 ? line[6] : ' ', e);
    }
    return text;
}

Db254EntryText ShowDb254Entry(const Db254Entry& e, std::span<const std::string> definitions)
{
    static constexpr int kFlagBits[6] = { 7, 6, 0, 1, 2, 3 };
    Db254EntryText shown;
    for (size_t k = 0; k < shown.flags.size(); ++k)
        shown.flags[k] = (e[0] >> kFlagBits[k]) & 1;
    // Printed in hex, so that byte 0x12 shows as 12.
    shown.date = platform::printFixed("%02X.%02X", e[12], e[13]);
    shown.time = platform::printFixed("%02X:%02X", e[14], e[15]);
    shown.description = DescribeDb254Entry(e, definitions);
    return shown;
}

std::vector<std::string> LoadDb254Definitions()
{
    std::vector<std::string> lines;
    shell::ResourceTextFile file;
    if (!file.Open(kDb254Definitions))
        return lines;
    char line[kLineLength + 1];
    while (file.ReadLine(line, kLineLength))
        lines.emplace_back(line);
    file.Close();
    return lines;
}

// Position 5 opens entry 4; 0 and anything above 16 open entry 15.
Db254EntryWalk::Db254EntryWalk(int position)
    : m_position(position)
    , m_index(position == 0 ? kLastEntry : std::clamp(position - 1, 0, kLastEntry))
{
}

void Db254EntryWalk::setIndex(int typed)
{
    m_index = std::clamp(typed, 0, kLastEntry);
}

void Db254EntryWalk::previous()
{
    if (m_index > 0)
        --m_index;
}

void Db254EntryWalk::next()
{
    // For position 5 this stops at entry 4; for position 0 the bound is -1 and the index stays.
    if (m_index < std::min(m_position - 1, kLastEntry))
        ++m_index;
}

} // namespace tarlon::directory
