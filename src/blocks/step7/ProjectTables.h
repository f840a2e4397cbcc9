#pragma once

// The tables of a STEP 7 project folder as the store writes them: field
// lists, index tags and the small helpers that format their values. Every
// table is a dBASE table (CDBASEDatei); numeric fields hold right-aligned
// decimal text, character fields fixed-width text.

#include "blocks/step7/DBASEDatei.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::step7 {

struct FieldDef
{
    const char* name;
    char type;
    uint16_t length;
};

struct TagDef
{
    const char* name;
    char type;
    bool unique;
    const char* expression;
    uint16_t keyLength;
};

struct TableDef
{
    const char* fileName;
    std::span<const FieldDef> fields;
    std::span<const TagDef> tags;
    bool memo;
};

// HRS\S7RESOFF.DBF, HRS\S7RESONL.DBF, OMBSTX\OFFLINE\BSTCNTOF.DBF
extern const TableDef kS7ResOffTable;
extern const TableDef kS7ResOnlTable;
extern const TableDef kBstCntOfTable;
// BAUSTEIN.DBF and SUBBLK.DBF of an offline block container
extern const TableDef kBausteinTable;
extern const TableDef kSubblkTable;
// SDB\S0112001.DBF, SDB\{s}\LINK\{s}.DBF, SDB\{s}\LIST\{s}.DBF (the last two
// named after the container)
extern const TableDef kSdbObjectTable;
extern const TableDef kSdbLinkTable;
extern const TableDef kSdbListTable;
// YDBs\{id}\SYMLIST.DBF, YDBs\YLNKLIST.DBF, YDBs\SYMLISTS.DBF
extern const TableDef kSymlistTable;
extern const TableDef kYlnklistTable;
extern const TableDef kSymlistsTable;

// Creates a table with its fields, memo file, index file and tags; the file
// name is the caller's (tables named after their container). 1 on success.
int createTable(CDBASEDatei& table, const std::filesystem::path& path, const TableDef& def);

// How a table was opened for writing.
enum class TableOpen {
    Opened, // existed and opened
    Created, // did not exist and was created
    Failed, // could be neither opened nor created; the table keeps the message
};
// Opens a table, or creates it when the file does not exist. A table that
// exists but cannot be read is not replaced.
TableOpen openOrCreate(CDBASEDatei& table, const std::filesystem::path& path, const TableDef& def);

// The field number of a field name of a table; the table's own field list
// decides (tables of other writers may order their fields differently).
uint16_t fieldNumber(const CDBASEDatei& table, std::string_view name);

// The block number field of a sub-block table: "BLKNUMBER" as STEP 7 names
// it; tables of our own older writers name it "BLKNUMMER", and are read and
// written under that name.
constexpr const char* kBlockNumberField = "BLKNUMBER";
uint16_t blockNumberField(const CDBASEDatei& table);
const char* blockNumberFieldName(const CDBASEDatei& table);

// Field values of one record, by field name; fields left out keep the bytes
// of the record. Writes each named field at its full width.
struct FieldValue
{
    const char* name;
    std::string value;
};
bool writeFields(CDBASEDatei& table, const std::vector<FieldValue>& values);
// The values that differ from what a record holds: numeric fields by their
// value (another writer may align them its own way), the others byte for
// byte. A field the table lacks counts as differing (the write then says so).
std::vector<FieldValue> changedFields(const CDBASEDatei& table, uint32_t record, const std::vector<FieldValue>& values);

// Value formats.
std::string rightAligned(long long value, int width); // "%*lld"
std::string zeroFilled(long long value, int width); // "%0*lld"
std::string blanks(size_t n);
std::string zeroBytes(size_t n);
std::string paddedText(std::string_view text, size_t width); // blanks behind

// Text helpers of the readers: "255" -> "000000FF"; blanks to zeros; trailing
// blanks cut (the first character always stays).
std::string FormatHex8(std::string_view decimalText);
std::string BlanksToZeros(std::string text);
std::string TrimTrailingBlanks(std::string text);

} // namespace tarlon::step7
