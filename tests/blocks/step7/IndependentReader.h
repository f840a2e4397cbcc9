#pragma once

// Reads tables with the independent reader (python3-dbfread) and with the
// store's engine into one text form, field by field, so that a test can
// compare the two. The independent reader is optional: tests skip when it
// is not installed.

#include <filesystem>
#include <string>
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

} // namespace tarlon::test
