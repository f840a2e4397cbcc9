#pragma once

// The event entries of DB 254 as its restart viewer steps through them: 16
// entries of 16 bytes from byte 138 of the block, the one written last
// before the entry position P (bytes 134 and 135, low byte first), each
// with its flags, date, time and a description from the definition text
// "DB254DEF.TXT" of the language pack.
//
// A line of the definition text: columns 0-1 the event code in hex, 2-3 and
// 4-5 the first and second parameter in hex or "X" (any), column 6 the
// parameter letter A-D of what is appended, column 7 on the text; ";" and
// empty lines are skipped.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarlon::directory {

inline constexpr size_t kDb254Entries = 16;
inline constexpr size_t kDb254EntryBytes = 16;
inline constexpr size_t kDb254EntryTable = 138;
// The bytes the restart viewer reads: up to the end of the entry table.
inline constexpr size_t kDb254EventBytes = kDb254EntryTable + kDb254Entries * kDb254EntryBytes;
inline constexpr const char* kDb254Definitions = "DB254DEF.TXT";

using Db254Entry = std::array<uint8_t, kDb254EntryBytes>;

// One entry as the viewer shows it.
struct Db254EntryText {
    std::array<int, 6> flags {}; // byte 0 bits 7, 6, 0, 1, 2, 3
    std::string date; // "%02X.%02X" of bytes 12, 13
    std::string time; // "%02X:%02X" of bytes 14, 15
    std::string description;
};

// The entry position P and the entries of an image of at least
// kDb254EventBytes bytes.
int Db254Position(std::span<const uint8_t> image);
std::vector<Db254Entry> Db254EntriesOf(std::span<const uint8_t> image);

// "%03d: " of the code, then the text of the first matching definition
// line and its parameter.
std::string DescribeDb254Entry(const Db254Entry& entry, std::span<const std::string> definitions);
Db254EntryText ShowDb254Entry(const Db254Entry& entry, std::span<const std::string> definitions);
// The lines of the pack's definition text; none when the pack has none.
std::vector<std::string> LoadDb254Definitions();

// The current entry: it opens on the one written last (P - 1, entry 15 for
// P = 0); previous goes down to 0, next up to P - 1; the index stays within
// the table whatever P or a typed index says.
class Db254EntryWalk {
public:
    explicit Db254EntryWalk(int position);
    int index() const { return m_index; }
    void setIndex(int typed);
    void previous();
    void next();

private:
    int m_position;
    int m_index;
};

} // namespace tarlon::directory
