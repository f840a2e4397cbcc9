/*
 * Writes the bus path of a PLC connection into a fixed-size record, driven by tables. The type
 * code already in the record selects a row of kTypes; layoutFor turns the row's path string into
 * segments with record offsets, and buildType copies their template bytes, adjusts a few that
 * depend on the neighbouring segment or the code, and puts the parsed hop texts in place.
 * fillBusPath is the way in: it clears the old path and tries the eight builders, which differ
 * just in the codes they accept. checkPathTypeTable tests that the tables agree with each other.
 */
#include "connection/PathRecord.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>

namespace tarlon::connection {

namespace {

// The fixed hop segments: their bytes and where their parameters go.
struct Segment
{
    // The key by which a path string in kTypes names the segment.
    char letter;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> stations; // offsets of the station bytes, in order
};

// Built once and kept, so the pointers segmentOf hands out stay valid. H lists no station offsets
// because its parameters are longer than one byte; placesOf puts them at kH1Address and kH1Tsap
// instead. A parameter that a row gives no level for keeps the byte written here.
const std::vector<Segment>& segments()
{
    static const std::vector<Segment> s = {
        { 'P', { 0x02, 0x00, 0x01, 0x00 }, { 3 } },
        { 'Q', { 0x04, 0x00, 0x01, 0x00 }, { 3 } },
        { 'H',
            { 0x00, 0x01, 0x2A, 0x01, 0x01, 0x01, 0x1E, 'S', '5', 'P', 'G', 'C', 'O', 'N', 'N', 0x01, 0, 0, 0, 0, 0, 0, 0, 0,
                0, 0x01, 0x00, 'S', '5', 'P', 'G', 'C', 'O', 'N', 'N', 0x02, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0 },
            {} },
        { 'M', { 0x00, 0x04, 0x05, 0x01, 0x02, 0x01, 0x03, 0x80 }, { 7 } },
        { 'E', { 0x00, 0x02, 0x07, 0x01, 0x03, 0x01, 0x03, 0xFF, 0x02, 0x02 }, {} },
        { 'X', { 0x00, 0x02, 0x08, 0x01, 0x04, 0x01, 0x04, 0x04, 0x78, 0x02, 0x02 }, { 7, 8 } },
        { 'R', { 0x00, 0xE0, 0x06, 0x01, 0x04, 0x00, 0x3B, 0x00, 0x3B }, { 7 } },
        { 'F', { 0x00, 0x20, 0x06, 0x01, 0x04, 0x00, 0x3B, 0x00, 0x3B, 0x00, 0x60, 0x02, 0x03, 0x00 }, { 7 } },
        { 'G', { 0x00, 0x20, 0x06, 0x01, 0x04, 0x00, 0x3B, 0x00, 0x3B, 0x00, 0x80, 0x03, 0x02, 0x01, 0x00 }, { 7, 14 } },
        { 'I', { 0x00, 0x08, 0x01, 0x00 }, { 3 } },
        { 'J', { 0x08, 0x00, 0x02, 0x01, 0x00 }, { 4 } },
        { 'K', { 0x00, 0x10, 0x02, 0x01, 0x00 }, { 4 } },
    };
    return s;
}

// Offsets within segment H, which is 45 bytes long: the address fills bytes 19 to 24 and the TSAP
// bytes 37 to 44, the last of the segment.
constexpr size_t kH1Address = 19;
constexpr size_t kH1Tsap = 37;

// The path types: the codes that share all values, the path class, the
// network mask and the segments, each with the levels whose column-A text
// gives its parameters (for H the level of the address and the TSAP).
struct TypeRow
{
    std::vector<uint8_t> codes;
    uint8_t pathClass;
    uint8_t mask;
    const char* path; // "P2 H3 E M5 G6,7": segment letters, parameter levels
};

// Class and mask can be compared with the segments' leading bytes. Type 18, "P2 Q3 J4", has the
// first bytes 02, 04 and 08 and the class 0E; type 24, "H2 E I4 K5", has the second bytes 01, 02,
// 08 and 10 and the mask 1B. They are stored, not computed, so a new row needs them written out.
const TypeRow kTypes[] = {
    { { 4 }, 0, 0x00, "" },
    { { 5 }, 0, 0xE0, "F2 R3" },
    { { 6 }, 2, 0x00, "P" },
    { { 8, 11, 27 }, 2, 0x00, "P2" },
    { { 9, 10 }, 0, 0x00, "" },
    { { 12, 50 }, 0, 0x01, "H2" },
    { { 13 }, 2, 0xE0, "P2 F3 R4" },
    { { 14 }, 0, 0x05, "H2 M" },
    { { 15 }, 4, 0x00, "Q2" },
    { { 16 }, 0x0C, 0x00, "Q2 J3" },
    { { 17 }, 6, 0x00, "P2 Q3" },
    { { 18 }, 0x0E, 0x00, "P2 Q3 J4" },
    { { 19, 21 }, 0, 0x03, "H2 E" },
    { { 20, 22 }, 0, 0x05, "H2 M4" },
    { { 23 }, 0, 0x0B, "H2 E I4" },
    { { 24 }, 0, 0x1B, "H2 E I4 K5" },
    { { 25 }, 0, 0x0D, "H2 M4 I5" },
    { { 26 }, 0, 0x1D, "H2 M4 I5 K6" },
    { { 28, 51 }, 2, 0x01, "P2 H3" },
    { { 29 }, 0, 0xE3, "H2 E F4 R5" },
    { { 30 }, 2, 0x05, "P2 H3 M" },
    { { 31 }, 2, 0x03, "P2 H3 E" },
    { { 32 }, 2, 0x05, "P2 H3 M5" },
    { { 33 }, 2, 0xE3, "P2 H3 E F5 R6" },
    { { 34 }, 0, 0xE5, "H2 M4 F5 R6" },
    { { 35 }, 2, 0x0B, "P2 H3 E I5" },
    { { 36 }, 2, 0x0D, "P2 H3 M5 I6" },
    { { 37 }, 1, 0x00, "" },
    { { 38, 49 }, 1, 0x01, "H2" },
    { { 39 }, 2, 0xE5, "P2 H3 M5 F6 R7" },
    { { 40 }, 1, 0x05, "H2 M" },
    { { 41, 43 }, 1, 0x03, "H2 E" },
    { { 42, 44 }, 1, 0x05, "H2 M3" },
    { { 45 }, 1, 0x0B, "H2 E I3" },
    { { 46 }, 1, 0x1B, "H2 E I3 K4" },
    { { 47 }, 1, 0x0D, "H2 M3 I4" },
    { { 48 }, 1, 0x1D, "H2 M3 I4 K5" },
    { { 52 }, 0, 0x20, "R2" },
    { { 53 }, 0, 0x60, "F2" },
    { { 54 }, 0, 0x68, "F2 I3" },
    { { 55 }, 0, 0x80, "G2" },
    { { 56 }, 0, 0x80, "G2,3" },
    { { 57 }, 0, 0x88, "G2,3 I4" },
    { { 58 }, 0, 0xA0, "F2 F3" },
    { { 59 }, 0, 0xC0, "F2 G3,4" },
    { { 60 }, 2, 0x20, "P2 R3" },
    { { 61 }, 2, 0x60, "P2 F3" },
    { { 62 }, 2, 0x68, "P2 F3 I4" },
    { { 63 }, 2, 0x80, "P2 G3" },
    { { 64 }, 2, 0x80, "P2 G3,4" },
    { { 65 }, 2, 0x88, "P2 G3,4 I5" },
    { { 66 }, 2, 0xA0, "P2 F3 F4" },
    { { 67 }, 2, 0xC0, "P2 F3 G4,5" },
    { { 68 }, 0, 0x23, "H2 E R4" },
    { { 69 }, 0, 0x63, "H2 E F4" },
    { { 70 }, 0, 0x6B, "H2 E F4 I5" },
    { { 71 }, 0, 0x83, "H2 E G4" },
    { { 72 }, 0, 0x83, "H2 E G4,5" },
    { { 73 }, 0, 0x8B, "H2 E G4,5 I6" },
    { { 74 }, 0, 0xA3, "H2 E F4 F5" },
    { { 75 }, 0, 0xC3, "H2 E F4 G5,6" },
    { { 76 }, 2, 0x23, "P2 H3 E R5" },
    { { 77 }, 2, 0x63, "P2 H3 E F5" },
    { { 78 }, 2, 0x6B, "P2 H3 E F5 I6" },
    { { 79, 80 }, 2, 0x83, "P2 H3 E G5,6" },
    { { 81 }, 2, 0x8B, "P2 H3 E G5,6 I7" },
    { { 82 }, 2, 0xA3, "P2 H3 E F5 F6" },
    { { 83 }, 2, 0xC3, "P2 H3 E F5 G6,7" },
    { { 84 }, 0, 0x25, "H2 M4 R5" },
    { { 85 }, 0, 0x65, "H2 M4 F5" },
    { { 86 }, 0, 0x6D, "H2 M4 F5 I6" },
    { { 87 }, 0, 0x85, "H2 M4 G5" },
    { { 88 }, 0, 0x85, "H2 M4 G5,6" },
    { { 89 }, 0, 0x8D, "H2 M4 G5,6 I7" },
    { { 90 }, 0, 0xA5, "H2 M4 F5 F6" },
    { { 91 }, 0, 0xC5, "H2 M4 F5 G6,7" },
    { { 92 }, 2, 0x25, "P2 H3 M5 R6" },
    { { 93 }, 2, 0x65, "P2 H3 M5 F6" },
    { { 94 }, 2, 0x6D, "P2 H3 M5 F6 I7" },
    { { 95 }, 2, 0xA5, "P2 H3 M5 F6 F7" },
    { { 96 }, 1, 0x25, "H2 M3 R4" },
    { { 97 }, 1, 0x65, "H2 M3 F4" },
    { { 98 }, 1, 0x6D, "H2 M3 F4 I5" },
    { { 99 }, 1, 0x85, "H2 M3 G4" },
    { { 100 }, 1, 0x85, "H2 M3 G4,5" },
    { { 101 }, 1, 0x8D, "H2 M3 G4,5 I6" },
    { { 102 }, 1, 0xA5, "H2 M3 F4 F5" },
    { { 103 }, 1, 0xC5, "H2 M3 F4 G5,6" },
    { { 104 }, 1, 0x23, "H2 E R3" },
    { { 105 }, 1, 0x63, "H2 E F3" },
    { { 106 }, 1, 0x6B, "H2 E F3 I4" },
    { { 107 }, 1, 0x83, "H2 E G3" },
    { { 108 }, 1, 0x83, "H2 E G3,4" },
    { { 109 }, 1, 0x8B, "H2 E G3,4 I5" },
    { { 110 }, 1, 0xA3, "H2 E F3 F4" },
    { { 111 }, 1, 0xC3, "H2 E F3 G4,5" },
    { { 112 }, 0x81, 0x20, "R2" },
    { { 113 }, 0x81, 0x60, "F2" },
    { { 114 }, 0x81, 0x68, "F2 I3" },
    { { 115 }, 0x81, 0x80, "G2" },
    { { 116 }, 0x81, 0x80, "G2,3" },
    { { 117 }, 0x81, 0x88, "G2,3 I4" },
    { { 118 }, 0x81, 0xA0, "F2 F3" },
    { { 119 }, 0x81, 0xC0, "F2 G3,4" },
    { { 120 }, 1, 0xE5, "H2 M3 F4 R5" },
    { { 121 }, 1, 0xE3, "H2 E F3 R4" },
    { { 122 }, 0x81, 0xE0, "F2 R3" },
    { { 126 }, 0x81, 0x00, "" },
    { { 127 }, 0x81, 0x20, "R2" },
    { { 130 }, 2, 0xA3, "H2" },
    { { 131 }, 1, 0x03, "H2 X3" },
    { { 132 }, 1, 0x03, "H2 X3,4" },
};

// Which builder knows which codes.
const std::vector<uint8_t> kBuilders[8] = {
    { 4, 37, 126 },
    { 6, 9, 10, 38, 49, 52, 112, 127 },
    { 5, 8, 11, 12, 15, 16, 27, 40, 41, 43, 50, 53, 54, 55, 60, 104, 113, 114, 115, 122, 130 },
    { 13, 14, 17, 18, 19, 21, 28, 42, 44, 45, 46, 51, 56, 57, 58, 59, 61, 62, 63, 68, 96, 105, 106, 107, 116, 117, 118,
        119, 121, 131, 132 },
    { 20, 22, 23, 24, 29, 30, 31, 35, 47, 48, 64, 65, 66, 67, 69, 70, 71, 76, 84, 97, 98, 99, 108, 109, 110, 111, 120 },
    { 25, 26, 32, 33, 34, 36, 72, 73, 74, 75, 77, 78, 79, 85, 86, 87, 92, 100, 101, 102, 103 },
    { 39, 80, 81, 82, 83, 88, 89, 90, 91, 93, 94 },
    { 95 },
};

// One segment of a type's path as placed in a record.
struct PlacedSegment
{
    // Null when the path string names a letter that segments() lacks; checkPathTypeTable reports
    // such a row.
    const Segment* segment;
    size_t at; // record offset
    std::vector<int> levels; // the levels of its parameters
};

// A row worked out for one code, with record offsets in place of letters.
struct TypeLayout
{
    uint8_t pathClass = 0;
    uint8_t mask = 0;
    // Kept because codes that share a segment may still need different bytes in it, as 131 and 132
    // do in X.
    uint8_t code = 0;
    std::vector<PlacedSegment> placed;
    size_t end = record_at::BusPath; // the end byte's offset
};

const Segment* segmentOf(char letter)
{
    for (const Segment& s : segments())
        if (s.letter == letter)
            return &s;
    return nullptr;
}

// Walks the path string and lays the segments end to end from BusPath. For "P2 H3", P takes 4
// bytes and H 45, so H starts at BusPath + 4 and the end byte lands at BusPath + 49.
TypeLayout layoutFor(const TypeRow& row, uint8_t code)
{
    TypeLayout l;
    l.pathClass = row.pathClass;
    l.mask = row.mask;
    l.code = code;
    size_t at = record_at::BusPath;
    for (const char* p = row.path; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        PlacedSegment ps { segmentOf(*p++), at, {} };
        // One digit is one level, so a level above 9 cannot be written; a comma separates the
        // levels of a single segment.
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            ps.levels.push_back(*p++ - '0');
            if (*p == ',')
                ++p;
        }
        // An unknown segment takes no room but stays in the list, so that the table check can find
        // it.
        at += ps.segment ? ps.segment->bytes.size() : 0;
        l.placed.push_back(std::move(ps));
    }
    l.end = at;
    return l;
}

// Worked out at the first call and unchanged afterwards, which keeps the pointers from layoutOf
// valid. If a code stood in two rows, the first row would win.
const std::map<uint8_t, TypeLayout>& layouts()
{
    static const std::map<uint8_t, TypeLayout> m = [] {
        std::map<uint8_t, TypeLayout> out;
        for (const TypeRow& row : kTypes)
            for (uint8_t code : row.codes)
                out.emplace(code, layoutFor(row, code));
        return out;
    }();
    return m;
}

const TypeLayout* layoutOf(uint8_t code)
{
    const auto it = layouts().find(code);
    return it == layouts().end() ? nullptr : &it->second;
}

// Lists where the hop values go. Levels are paired with the segment's station offsets in order
// until either runs out: in type 55, "G2", level 2 goes to offset 7 of G, and offset 14 keeps its
// template byte.
std::vector<HopPlace> placesOf(const TypeLayout& l)
{
    std::vector<HopPlace> places;
    for (const PlacedSegment& ps : l.placed) {
        if (!ps.segment)
            continue;
        if (ps.segment->letter == 'H') {
            // One level of H yields two places, the address from column A and the TSAP from column
            // B. In "P2 H3" they lie at BusPath + 23 and BusPath + 41.
            if (!ps.levels.empty()) {
                places.push_back({ ps.levels[0], false, HopValue::StationAddress, ps.at + kH1Address });
                places.push_back({ ps.levels[0], true, HopValue::Tsap, ps.at + kH1Tsap });
            }
            continue;
        }
        for (size_t i = 0; i < ps.levels.size() && i < ps.segment->stations.size(); ++i)
            places.push_back({ ps.levels[i], false, ps.segment->letter == 'M' ? HopValue::StationOr80 : HopValue::Station,
                ps.at + ps.segment->stations[i] });
    }
    return places;
}

// Needs the type code in the record beforehand. An unknown code, or a path that leaves no room for
// the end byte, is turned down before anything is written.
bool buildType(PathRecordBytes& record, const HopTexts& texts, std::string_view stationFormat)
{
    const TypeLayout* l = layoutOf(record[record_at::TypeCode]);
    if (!l || l->end >= kRecordBytes)
        return false;
    record[record_at::PathClass] = l->pathClass;
    record[record_at::NetworkMask] = l->mask;
    record[record_at::NetworkMask + 1] = 0;
    char previous = 0;
    // Templates go in first and parameters afterwards, since the copy would overwrite stations
    // already placed. The segment pointer is used unchecked and relies on the letters in kTypes
    // being known ones.
    for (const PlacedSegment& ps : l->placed) {
        const Segment& s = *ps.segment;
        std::copy(s.bytes.begin(), s.bytes.end(), record.begin() + std::ptrdiff_t(ps.at));
        // Routing segments tell whether they follow another one.
        if (s.letter == 'R' && previous != 'F')
            record[ps.at + 1] = 0x20;
        // The templates of F and G are made for the first routing hop. In type 58, "F2 F3", the
        // first F keeps 0x20 and 0x60 while the second gets 0xE0 and 0xA0; a G after an F gets
        // 0xE0 and 0xC0.
        if ((s.letter == 'F' || s.letter == 'G') && previous == 'F') {
            record[ps.at + 1] = 0xE0;
            record[ps.at + 10] = s.letter == 'F' ? 0xA0 : 0xC0;
        }
        // Type 132 fills both station bytes of X, whereas type 131 fills the first and leaves 0x78
        // in the second.
        if (s.letter == 'X' && l->code == 132)
            record[ps.at + 4] = 0x05;
        previous = s.letter;
    }
    record[l->end] = kBusPathEnd;
    // Levels count from 1 and the columns from 0. A level outside 1 to 8 reads as empty text,
    // which becomes station 0 or a zeroed address.
    auto text = [](const std::array<std::string, 8>& column, int level) -> std::string_view {
        return level >= 1 && level <= 8 ? std::string_view(column[size_t(level - 1)]) : std::string_view();
    };
    for (const HopPlace& p : placesOf(*l)) {
        switch (p.value) {
        case HopValue::Station: record[p.at] = parseStation(text(texts.a, p.level), stationFormat); break;
        // The top bit is set whatever the text says: station 5 is stored as 0x85, and empty text
        // gives 0x80, the same as the template.
        case HopValue::StationOr80: record[p.at] = uint8_t(parseStation(text(texts.a, p.level), stationFormat) | 0x80); break;
        case HopValue::StationAddress:
            // Writes both H values in one go; the TSAP lies 18 bytes behind the address, 37 less
            // 19.
            ParseEthernetAndTsap(text(texts.a, p.level), text(texts.b, p.level), record.data() + p.at,
                record.data() + p.at + (kH1Tsap - kH1Address));
            break;
        case HopValue::Tsap: break; // written with the address
        }
    }
    return true;
}

// The builder number counts from 1. False means either that the code belongs to another builder or
// that buildType turned it down; the caller cannot tell which.
bool buildOwn(int builder, PathRecordBytes& record, const HopTexts& texts, std::string_view stationFormat)
{
    const std::vector<uint8_t>& own = kBuilders[builder - 1];
    if (std::find(own.begin(), own.end(), record[record_at::TypeCode]) == own.end())
        return false;
    return buildType(record, texts, stationFormat);
}

} // namespace

// The enumerator's value serves as the index here and in the two tables below, so their order must
// follow ProjectFile.
size_t fileFieldOffset(ProjectFile f)
{
    return record_at::FileFields + size_t(f) * record_at::FileFieldLength;
}

std::string_view fileFieldTag(ProjectFile f)
{
    static constexpr std::string_view tags[] = { "AP", "ST", "Z0", "DR", "F1" };
    return tags[size_t(f)];
}

// The templates are 14 characters long, with the field's tag at characters 8 and 9 counted from 0.
// A change to a tag has to be made in both tables.
std::string_view fileFieldTemplate(ProjectFile f)
{
    static constexpr std::string_view templates[] = { " :@@@@@@AP.INI", " :      ST.S5D", " :      Z0.INI",
        " :      DR.INI", " :      F1.INI" };
    return templates[size_t(f)];
}

// None means an unknown type; an empty list means a known type without parameters, such as type 4.
std::optional<std::vector<HopPlace>> hopPlaces(uint8_t typeCode)
{
    const TypeLayout* l = layoutOf(typeCode);
    if (!l)
        return std::nullopt;
    return placesOf(*l);
}

// The builder's number from 1 to 8, or 0 when no builder has the code.
int builderOf(uint8_t typeCode)
{
    for (int b = 1; b <= 8; ++b)
        if (std::find(kBuilders[b - 1].begin(), kBuilders[b - 1].end(), typeCode) != kBuilders[b - 1].end())
            return b;
    return 0;
}

// Takes the leading digits of the text after blanks and tabs, in the base that the station format
// prints. "1F" gives 31 with "%02X" but 1 with "%d", where F ends the number. Empty text or a
// leading sign gives 0.
uint8_t parseStation(std::string_view text, std::string_view stationFormat)
{
    // The conversion of the format decides the base.
    bool hex = false;
    for (size_t i = stationFormat.find('%'); i != std::string_view::npos && i < stationFormat.size();
         i = stationFormat.find('%', i + 1)) {
        // Steps over flags and width to the conversion letter, so "%02X" is recognised by its X. A
        // format without a conversion leaves the base decimal.
        size_t j = i + 1;
        while (j < stationFormat.size() && (std::isdigit(static_cast<unsigned char>(stationFormat[j])) || stationFormat[j] == '-'))
            ++j;
        if (j < stationFormat.size() && stationFormat[j] != '%') {
            hex = stationFormat[j] == 'x' || stationFormat[j] == 'X';
            break;
        }
    }
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    unsigned value = 0;
    for (; i < text.size(); ++i) {
        const int c = std::toupper(static_cast<unsigned char>(text[i]));
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        // Held to 16 bits so that long input cannot overflow. The low byte is what remains:
        // decimal 300 is 0x12C and returns 0x2C, or 44.
        value = (value * (hex ? 16u : 10u) + unsigned(digit)) & 0xFFFFu;
    }
    return uint8_t(value & 0xFF);
}

// station6 must have room for 6 bytes and tsap8 for 8; both are filled completely, with zeros
// where the text runs out.
void ParseEthernetAndTsap(std::string_view address, std::string_view tsap, uint8_t* station6, uint8_t* tsap8)
{
    std::string digits;
    // Separators are dropped before the digits are paired, so groups need two digits each:
    // "08-00-06" gives 08 00 06, but "8-0-6" becomes "806" and gives 80 and then zeros.
    for (char c : address)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += char(std::toupper(static_cast<unsigned char>(c)));
    for (size_t i = 0; i < 6; ++i) {
        station6[i] = 0;
        // A digit left without a partner is ignored and its byte stays 0; digits beyond the
        // twelfth are not read.
        if (2 * i + 1 < digits.size()) {
            auto value = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
            station6[i] = uint8_t(value(digits[2 * i]) * 16 + value(digits[2 * i + 1]));
        }
    }
    std::memset(tsap8, 0, 8);
    // The TSAP is taken as plain characters, cut at 8 and not terminated when it fills them.
    std::memcpy(tsap8, tsap.data(), std::min<size_t>(tsap.size(), 8));
}

HopFields hopFieldsOf(uint16_t kindWord)
{
    // The bits above the low eleven do not count: 0x0804 is treated like 4. The rest must equal
    // one of the listed values, so a combination such as 5 has no fields.
    switch (kindWord & 0x07FF) {
    case 4:
    case 32: return HopFields::StationAddress;
    case 1:
    case 2:
    case 8:
    case 16:
    case 64:
    case 128:
    case 256:
    case 512: return HopFields::Station;
    default: return HopFields::None;
    }
}

// Fills one hop from its two texts; hop.type must be set first. Both arrays are cleared
// beforehand, so nothing of an earlier value survives when the new kind uses fewer bytes or none.
void ParseHop(BusPathEntry& hop, std::string_view columnA, std::string_view columnB, std::string_view stationFormat)
{
    hop.address.fill(0);
    hop.parameters.fill(0);
    switch (hopFieldsOf(hop.type)) {
    case HopFields::StationAddress: ParseEthernetAndTsap(columnA, columnB, hop.address.data(), hop.parameters.data()); break;
    case HopFields::Station: hop.address[0] = parseStation(columnA, stationFormat); break;
    case HopFields::None: break;
    }
}

// The eight builders share one signature so that fillBusPath can try them in turn. The number
// passed on picks the code list in kBuilders.
bool BuildBusPath1(PathRecordBytes& r, const HopTexts& t, std::string_view f) { return buildOwn(1, r, t, f); }
bool BuildBusPath2(PathRecordBytes& r, const HopTexts& t, std::string_view f) { return buildOwn(2, r, t, f); }
bool BuildBusPath3(PathRecordBytes& r, const HopTexts& t, std::string_view f) { return buildOwn(3, r, t, f); }
bool BuildBusPath4(PathRecordBytes& r, const HopTexts& t, std::string_view f) { return buildOwn(4, r, t, f); }
bool BuildBusPath5(PathRecordBytes& r, const HopTexts& t, std::string_view f) { return buildOwn(5, r, t, f); }
bool BuildBusPath6(PathRecordBytes& r, const HopTexts& t, std::string_view f) { return buildOwn(6, r, t, f); }
bool BuildBusPath7(PathRecordBytes& r, const HopTexts& t, std::string_view f) { return buildOwn(7, r, t, f); }
bool BuildBusPath8(PathRecordBytes& r, const HopTexts& t, std::string_view f) { return buildOwn(8, r, t, f); }

bool fillBusPath(PathRecordBytes& record, const HopTexts& texts, std::string_view stationFormat)
{
    // Removes the old path, which may have been longer than the new one. The type code is read
    // after this, so it has to lie ahead of Reserved. If no builder accepts the code, the record
    // stays cleared from here on.
    std::fill(record.begin() + record_at::Reserved, record.end(), uint8_t(0));
    using Builder = bool (*)(PathRecordBytes&, const HopTexts&, std::string_view);
    // The order of trying does not matter as long as no code stands in two lists, which
    // checkPathTypeTable verifies.
    for (Builder b : { BuildBusPath1, BuildBusPath2, BuildBusPath3, BuildBusPath4, BuildBusPath5, BuildBusPath6,
             BuildBusPath7, BuildBusPath8 })
        if (b(record, texts, stationFormat))
            return true;
    return false;
}

// Reads up to a zero byte or the end of the field and drops the blanks that setRecordName pads
// with, so a name that itself ends in blanks comes back without them.
std::string recordName(const PathRecordBytes& record)
{
    std::string name;
    for (size_t i = record_at::Name; i < record_at::Name + record_at::NameLength && record[i] != 0; ++i)
        name += char(record[i]);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

// Cuts a longer name to the field and writes no zero after it; readers must respect the field's
// length.
void setRecordName(PathRecordBytes& record, std::string_view name)
{
    std::fill_n(record.begin() + record_at::Name, record_at::NameLength, uint8_t(' '));
    std::copy_n(name.begin(), std::min(name.size(), record_at::NameLength), record.begin() + record_at::Name);
}

// An empty result means that the rows, segments and builders fit together. Run it after a change
// to the tables, because buildType relies on what it checks.
std::vector<std::string> checkPathTypeTable()
{
    std::vector<std::string> faults;
    std::set<uint8_t> seen;
    for (const TypeRow& row : kTypes) {
        for (uint8_t code : row.codes) {
            if (!seen.insert(code).second)
                faults.push_back("type " + std::to_string(code) + " in two rows");
            // Worked out directly instead of taken from layouts(), where a second row for the same
            // code would be hidden.
            const TypeLayout l = layoutFor(row, code);
            for (const PlacedSegment& ps : l.placed)
                if (!ps.segment)
                    faults.push_back("type " + std::to_string(code) + ": an unknown segment");
            if (l.end >= kRecordBytes)
                faults.push_back("type " + std::to_string(code) + ": the bus path is longer than its bytes");
            if (builderOf(code) == 0)
                faults.push_back("type " + std::to_string(code) + ": no builder knows it");
        }
    }
    // The opposite direction: a code that a builder lists but no row describes would be accepted
    // by buildOwn and then fail in buildType.
    std::set<uint8_t> built;
    for (const std::vector<uint8_t>& own : kBuilders)
        for (uint8_t code : own) {
            if (!seen.count(code))
                faults.push_back("a builder knows type " + std::to_string(code) + ", which no row has");
            if (!built.insert(code).second)
                faults.push_back("type " + std::to_string(code) + " in two builders");
        }
    return faults;
}

} // namespace tarlon::connection
