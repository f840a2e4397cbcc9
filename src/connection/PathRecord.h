#pragma once

// The 256-byte record of a bus path file ("xxxxxxAP.INI"): its fixed fields
// and the bus path it carries. A path type names the node of the bus path
// tree where the path ends; each type puts a path class, a network mask and
// a chain of fixed hop segments into the record, and the hop parameters the
// user typed go to fixed places in those segments. One table of the types
// serves both directions: building a record from the typed texts and
// showing a stored record's parameters level by level.

#include "common/BusPath.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::connection {

constexpr size_t kRecordBytes = 256;
using PathRecordBytes = std::array<uint8_t, kRecordBytes>;

namespace record_at {
constexpr size_t Count = 0; // record 0: the number of records
constexpr size_t TypeCode = 1;
constexpr size_t Marker = 2;
constexpr size_t Name = 3;
constexpr size_t NameLength = 30;
constexpr size_t PathClass = 33;
constexpr size_t NetworkMask = 34; // u16, little-endian
constexpr size_t FileFields = 36; // five fields of 14 characters
constexpr size_t FileFieldLength = 14;
constexpr size_t Reserved = 106;
constexpr size_t BusPath = 136;
constexpr size_t BusPathLength = 120;
} // namespace record_at

constexpr uint8_t kRecordMarker = 0x87;
constexpr uint8_t kBusPathEnd = 0x17;
constexpr int kMaxRecords = 255; // the count is one byte

// The five project file fields in record order.
enum class ProjectFile
{
    Ap, // the path file itself
    St, // program
    Z0, // symbols
    Dr, // printer settings
    F1, // page footer
};
constexpr int kProjectFiles = 5;
size_t fileFieldOffset(ProjectFile f);
// The field's two-letter tag and the template it starts from.
std::string_view fileFieldTag(ProjectFile f);
std::string_view fileFieldTemplate(ProjectFile f);

// What a parameter field of a level holds in a record.
enum class HopValue
{
    Station, // one byte
    StationOr80, // one byte, stored with bit 7 set
    StationAddress, // six bytes
    Tsap, // eight characters
};

struct HopPlace
{
    int level = 0; // 1-8
    bool columnB = false; // the TSAP column; otherwise column A
    HopValue value = HopValue::Station;
    size_t at = 0; // record offset
};

// The places a path type's parameters take in a record (empty for a type
// without parameters); none for a type that no row describes (0 among
// them: no path chosen).
std::optional<std::vector<HopPlace>> hopPlaces(uint8_t typeCode);
// The builder (1-8) that knows a type code, 0 none.
int builderOf(uint8_t typeCode);

// The typed texts of the eight levels, column A and column B.
struct HopTexts
{
    std::array<std::string, 8> a;
    std::array<std::string, 8> b;
};

// Reads a one-byte station text as the station format shows it (a hex
// format reads hex): leading blanks skipped, the digits up to the first
// other character; no digit at all reads 0. The low 8 bits count.
uint8_t parseStation(std::string_view text, std::string_view stationFormat);
// The station address from its text (the hex digits in order, every other
// character dropped, read in pairs; bytes no pair remains for stay 0) and
// the TSAP (its first eight characters, zero-padded).
void ParseEthernetAndTsap(std::string_view address, std::string_view tsap, uint8_t* station6, uint8_t* tsap8);

// What a hop of a kind word carries in its fields: the H1 kinds (4 and 32)
// a station address and a TSAP, the other kinds with fields one station
// byte; none for a word without a kind of a known hop.
enum class HopFields
{
    None,
    Station,
    StationAddress,
};
HopFields hopFieldsOf(uint16_t kindWord);

// A hop entry of the settings from the two texts of its level: for the H1
// kinds (4 and 32) the station address and the TSAP as above, for the
// other kinds the station byte; every byte the texts do not give is 0.
void ParseHop(BusPathEntry& hop, std::string_view columnA, std::string_view columnB, std::string_view stationFormat);

// Each builder writes the path class, the network mask and the bus path of
// its own type codes into a record whose type code is set, from the typed
// texts, and answers true; any other code leaves the record as it is.
bool BuildBusPath1(PathRecordBytes& record, const HopTexts& texts, std::string_view stationFormat);
bool BuildBusPath2(PathRecordBytes& record, const HopTexts& texts, std::string_view stationFormat);
bool BuildBusPath3(PathRecordBytes& record, const HopTexts& texts, std::string_view stationFormat);
bool BuildBusPath4(PathRecordBytes& record, const HopTexts& texts, std::string_view stationFormat);
bool BuildBusPath5(PathRecordBytes& record, const HopTexts& texts, std::string_view stationFormat);
bool BuildBusPath6(PathRecordBytes& record, const HopTexts& texts, std::string_view stationFormat);
bool BuildBusPath7(PathRecordBytes& record, const HopTexts& texts, std::string_view stationFormat);
bool BuildBusPath8(PathRecordBytes& record, const HopTexts& texts, std::string_view stationFormat);
// Clears bytes 106-255 and runs the builders in turn until one knows the
// record's type code; false when none does (the bus path stays zero, the
// class bytes as they were).
bool fillBusPath(PathRecordBytes& record, const HopTexts& texts, std::string_view stationFormat);

// The record's name: the 30 characters at offset 3 without their trailing
// blanks; a zero byte ends it early (a record another program wrote).
std::string recordName(const PathRecordBytes& record);
// The name field blank-filled and the name's first 30 characters copied in.
void setRecordName(PathRecordBytes& record, std::string_view name);

// Faults of the type table (a code in two rows, a builder list that names
// a code no row has, a bus path longer than its 120 bytes); empty when
// sound.
std::vector<std::string> checkPathTypeTable();

} // namespace tarlon::connection
