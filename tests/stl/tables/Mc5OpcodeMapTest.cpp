// The S5 tables against the opcode map of the emulated S5 CPU: the CPU
// decodes the high byte of the instruction word through a table of 256 rows,
// 31 of them illegal; it reads a second word after the first for its
// two-word instructions. The map is written down here from the CPU's
// description, not taken from the emulator's code.

#include "TableFiles.h"

#include <gtest/gtest.h>

#include <set>

namespace tarlon::stl::test {
namespace {

const std::set<int> kIllegalOpcodes = { 0x18, 0x1A, 0x1B, 0x29, 0x31, 0x38, 0x39, 0x3A, 0x3B, 0x43, 0x47, 0x4F,
    0x56, 0x57, 0x5A, 0x5B, 0x5E, 0x5F, 0x60, 0x64, 0x67, 0x68, 0x6A, 0x6B, 0x6F, 0x71, 0x74, 0x77, 0x7F, 0xBE,
    0xFE };

// The instruction words after which the CPU reads a second word: the 16-bit
// constant loads, the addition of a 16-bit constant, the 0x78 group, and in
// the 0x70 group the long jump and the bit operations on words.
bool twoWordInstruction(uint16_t first)
{
    const int op = first >> 8;
    const int low = first & 0xFF;
    if (op == 0x30 || op == 0x58 || op == 0x78)
        return true;
    return op == 0x70 && (low == 0x0B || low == 0x15 || low == 0x25 || low == 0x46 || low == 0x57);
}

const uint16_t kSecondWords[] = { 0x0000, 0x0101, 0x4305, 0x8001, 0xC30A, 0x0999, 0x00FF, 0xFFFF };

class S5Table : public PackTableTest
{
};

TEST_P(S5Table, CoversEveryLegalOpcode)
{
    for (int op = 0; op < 256; ++op) {
        if (kIllegalOpcodes.count(op))
            continue;
        bool listed = false;
        for (int low = 0; low < 256 && !listed; ++low) {
            for (uint16_t second : kSecondWords) {
                const std::vector<uint8_t> code = { uint8_t(op), uint8_t(low), uint8_t(second >> 8), uint8_t(second) };
                std::string text;
                uint16_t flags = 0;
                uint32_t cls = 0;
                if (m_loaded.table.disassemble(code, text, flags, cls) != 0) {
                    listed = true;
                    break;
                }
            }
        }
        EXPECT_TRUE(listed) << GetParam().pack << ": no statement of opcode " << std::hex << op;
    }
}

TEST_P(S5Table, StatementLengthsAreTheCpusInstructionLengths)
{
    // A form that reads a legal instruction word with another length than
    // the CPU would put every statement after it out of step.
    for (size_t i = 0; i < m_loaded.table.size(); ++i) {
        const InstrDef& def = m_loaded.table.at(i);
        for (const std::vector<uint8_t>& code : CodeSamples(def)) {
            if (kIllegalOpcodes.count(code[0]))
                break;
            const uint16_t first = uint16_t(code[0] << 8 | code[1]);
            const int expected = twoWordInstruction(first) ? 4 : 2;
            if (def.codeLength != expected) {
                ADD_FAILURE() << GetParam().pack << ": " << Hex(code) << " is a " << expected
                              << "-byte instruction of the CPU; " << m_loaded.lines[i];
                break;
            }
        }
    }
}

// The tables derived from the German one, which say on each line what the
// German table says in the comment over its section of those forms.
class DerivedS5Table : public S5Table
{
};

TEST_P(DerivedS5Table, IllegalOpcodesStandOnlyAsFormsOfTheLargerCpus)
{
    int marked = 0;
    for (size_t i = 0; i < m_loaded.table.size(); ++i) {
        const InstrDef& def = m_loaded.table.at(i);
        const std::vector<std::vector<uint8_t>> codes = CodeSamples(def);
        if (codes.empty() || !kIllegalOpcodes.count(codes.front()[0]))
            continue;
        const std::string& line = m_loaded.lines[i];
        const size_t comment = line.find(';');
        const bool isMarked = comment != std::string::npos && line.find("larger CPUs", comment) != std::string::npos;
        EXPECT_TRUE(isMarked) << GetParam().pack << ": the emulated CPU does not know " << line;
        marked += isMarked;
    }
    EXPECT_GT(marked, 30);
}

const TableFile kS5Tables[] = {
    { "tarlonger", InstructionSet::S5, "de" },
    { "tarloneng", InstructionSet::S5, "en" },
    { "tarlonfra", InstructionSet::S5, "en" },
};

const TableFile kDerivedS5Tables[] = {
    { "tarloneng", InstructionSet::S5, "en" },
    { "tarlonfra", InstructionSet::S5, "en" },
};

INSTANTIATE_TEST_SUITE_P(Packs, S5Table, ::testing::ValuesIn(kS5Tables), PackName);
INSTANTIATE_TEST_SUITE_P(Packs, DerivedS5Table, ::testing::ValuesIn(kDerivedS5Tables), PackName);

} // namespace
} // namespace tarlon::stl::test
