#pragma once

// Reads tables with the independent reader (python3-dbfread) and with the
// store's engine into one text form, field by field, so that a test can
// compare the two. The independent reader is optional: tests skip when it
// is not installed.
//
// Beside it, tables and link files read and written straight from their
// bytes as the formats lay them out, without the store's engine, for
// fixtures as other programs write them and for checks of what the store
// wrote.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::test {

// True when /usr/bin/python3 with the dbfread module is there.
bool independentReaderAvailable();

// The dump of the independent reader; empty with `error` set when it failed.
std::string dumpWithIndependentReader(const std::vector<std::filesystem::path>& tables, std::string& error);

// The same dump made by the store's own engine, with the reader's rules for
// the field types (text cut at trailing blanks and zero bytes, numbers,
// logicals, memos by their block number).
std::string dumpWithEngine(const std::vector<std::filesystem::path>& tables);

// A dBASE table read from its bytes: the field names and, for every record
// that is not marked deleted, the fields' texts as stored.
struct RawTable
{
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> records;

    // The text of a record's field; empty when the table has no such field.
    std::string field(size_t record, std::string_view name) const;
};
RawTable readRawTable(const std::filesystem::path& path);

struct RawField
{
    std::string name; // at most 10 characters
    char type; // 'C', 'N', 'L', 'M'
    uint8_t length;
};
using RawRecord = std::map<std::string, std::string>;
// A table as dBASE lays one out, without memo or index file: header (type
// 0x03), one descriptor per field, 0x0D, the records (flag 0x20, each field
// blank-padded or cut to its length; fields a record does not name are
// blank), 0x1A.
void writeRawTable(const std::filesystem::path& path, const std::vector<RawField>& fields,
    const std::vector<RawRecord>& records);

// The entries of a link file by page, read from its bytes: every page in
// file order but those on the chain of free pages.
using RawLinkEntry = std::array<uint32_t, 6>;
std::vector<std::vector<RawLinkEntry>> readRawLinkPages(const std::filesystem::path& path);

} // namespace tarlon::test
