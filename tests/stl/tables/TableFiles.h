#pragma once

// The instruction tables as the packs ship them, loaded line by line beside
// the raw text of each line, and the samples of the code space that a
// statement form covers.

#include "stl/InstrTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tarlon::stl::test {

enum class InstructionSet { S5, S7 };

struct TableFile
{
    const char* pack; // library name without ".dll"
    InstructionSet set;
    const char* language; // mnemonic language: "de" German, "en" international
};

// The six tables: S5 in the language packs, S7 in the instruction-set packs.
const std::vector<TableFile>& AllTableFiles();

struct LoadedTable
{
    TableFile file;
    InstrTable table;
    // Per record of the table, in its order: the line as it stands in the
    // file (comment included).
    std::vector<std::string> lines;
    std::string error; // empty when the table loaded
};

LoadedTable LoadTableFile(const TableFile& file);

// The table's comment marks a form that lists code the assembler writes in
// another form.
bool IsDecodeOnly(const LoadedTable& table, size_t record);
// The comment marks a form the assembler never takes (it has no ranges).
bool IsListedOnly(const LoadedTable& table, size_t record);

// Code samples of a record: its fixed bits with operand values at the ends
// and the middle of its ranges, a few more from a fixed pseudo-random
// sequence, and the kinds' own typical values. Every sample is exactly the
// record's code length. When the operand bits come to no more than 8, every
// combination is given.
std::vector<std::vector<uint8_t>> CodeSamples(const InstrDef& def);

// The value of operand `letter` (1 = A) in a code as the template places it.
uint32_t OperandValue(const InstrDef& def, const std::vector<uint8_t>& code, uint8_t letter);

// True when every fixed bit of the record's template matches the code.
bool MatchesFixedBits(const InstrDef& def, const std::vector<uint8_t>& code);

// The text a table of the one line gives for a code.
std::string RecordText(const InstrTable& oneLine, const std::vector<uint8_t>& code);

std::string Hex(const std::vector<uint8_t>& bytes);

// A test over the tables of several packs: the table of the parameter's
// pack, loaded before the test.
class PackTableTest : public ::testing::TestWithParam<TableFile>
{
protected:
    void SetUp() override
    {
        m_loaded = LoadTableFile(GetParam());
        ASSERT_TRUE(m_loaded.error.empty()) << m_loaded.error;
    }
    LoadedTable m_loaded;
};

// The name of a parameter's test: its pack.
std::string PackName(const ::testing::TestParamInfo<TableFile>& param);

} // namespace tarlon::stl::test
