// The instruction patterns, lengths and the code walk of the diagnosis, and
// the reading of operand texts and CPU classes.

#include "blocks/BlockTypes.h"
#include "diagnostics/Diagnosis.h"
#include "diagnostics/Mc5Patterns.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::diagnostics;

// The same word can hit or miss depending on the range: 0xD000 has no entry under kReading but
// gives 60 under kWriting. The entry number is not counted from the start of the range, since the
// negated scan 0xE102 gives 50 under kNegatedScans.
TEST(Mc5Patterns, WordsFindTheirEntryWithinTheRange)
{
    struct Row
    {
        const char* what;
        // The operand sits inside the word, so a lookup has to ignore those bits. In 0xC305 the
        // high byte carries bit 3 and the low byte is byte 5; 0x80 in the low byte turns it into
        // the output scan 0xC385, which has its own entry.
        uint16_t word;
        uint16_t range;
        uint16_t entry;
    } rows[] = {
        { "input bit scan, bit 3 of byte 5", 0xC305, op_range::kReading, 0 },
        { "output bit scan", 0xC385, op_range::kReading, 2 },
        { "set input is no reading instruction", 0xD000, op_range::kReading, kNoEntry },
        { "set input among the writers", 0xD000, op_range::kWriting, 60 },
        { "assign output", 0xD884, op_range::kWriting, 65 },
        { "closing bracket among the brackets", 0xBF00, op_range::kBrackets, 13 },
        { "a bit scan is no bracket", 0xC000, op_range::kBrackets, kNoEntry },
        { "negated input scan", 0xE102, op_range::kNegatedScans, 50 },
        { "block call of an FB", 0x3D05, op_range::kAll, 101 },
        { "word transfer to an output word", 0x5384, op_range::kAll, 113 },
        { "constant load", 0x3004, op_range::kAll, 30 },
        { "block end is in no entry", 0x6500, op_range::kAll, kNoEntry },
    };
    for (const Row& r : rows)
        EXPECT_EQ(FindOpEntry(r.word, r.range), r.entry) << r.what;
    // The table ends at 120 entries, and every accumulator operation has
    // its name for the result lines.
    EXPECT_EQ(Mc5Patterns().size(), 120u);
    // 36 to 49 are the accumulator entries; 35 just below has no name, and 50 is already the
    // negated input scan of the rows above.
    for (uint16_t e = 36; e <= 49; ++e)
        EXPECT_EQ(AccuMnemonic(e).size(), 3u) << e;
    EXPECT_TRUE(AccuMnemonic(35).empty());
}

TEST(Mc5Patterns, InstructionLengthsAndBlockEnds)
{
    // Under the high byte 0x78 the low byte decides the length: 0x7801 takes two words, 0x7800 and
    // 0x780C only one.
    const std::pair<uint16_t, int> lengths[] = { { 0x7801, 2 }, { 0x7800, 1 }, { 0x3840, 3 }, { 0x3800, 3 },
        { 0x6005, 3 }, { 0x3004, 2 }, { 0x7819, 2 }, { 0x78F9, 2 }, { 0x780C, 1 }, { 0xC000, 1 } };
    for (const auto& [word, length] : lengths)
        EXPECT_EQ(InstructionLength(word), length) << std::hex << word;
    // The whole word counts, not the high byte alone: 0x6500 and 0x6501 end a block, 0x6502 does
    // not.
    EXPECT_TRUE(IsBlockEnd(0x6500));
    EXPECT_TRUE(IsBlockEnd(0x6501));
    EXPECT_TRUE(IsBlockEnd(0x0500));
    EXPECT_FALSE(IsBlockEnd(0x6502));
}

TEST(Mc5Patterns, TheWalkJumpsOverParameterWordsOnly)
{
    struct Row
    {
        const char* what;
        uint8_t type;
        std::vector<uint16_t> code;
        // Word positions at which an instruction starts. A jump's low byte counts from the jump
        // word itself: 0x2D05 at position 1 leads to 6, so positions 2 to 5 are left out.
        std::vector<uint16_t> index;
    } rows[] = {
        { "the five parameter words behind a call are not instructions", BlockType::OB,
            { 0x3D05, 0x2D05, 1, 2, 3, 4, 0x6500 }, { 0, 1, 6 } },
        { "a jump of 0x80 or more is an ordinary word", BlockType::OB, { 0x3D05, 0x2D80, 0x6500 }, { 0, 1, 2 } },
        { "a jump behind another instruction is an ordinary word", BlockType::OB, { 0xC000, 0x2D02, 0x6500 },
            { 0, 1, 2 } },
        { "an FB starts behind its parameter names", BlockType::FB,
            { 0x2D03, 0x4142, 0x4344, 0xC000, 0x6500 }, { 3, 4 } },
        { "two- and three-word instructions", BlockType::PB, { 0x3004, 0x0005, 0x3840, 1, 2, 0x6500 },
            { 0, 2, 5 } },
        // A hostile jump of zero words stepped forward, so the walk ends.
        { "a jump of zero words", BlockType::OB, { 0x3D05, 0x2D00, 0x6500 }, { 0, 1, 2 } },
        // A jump and a parameter header beyond the block's end: nothing past
        // the end is an instruction.
        { "a jump beyond the end", BlockType::OB, { 0x3D05, 0x2D7F }, { 0, 1 } },
        { "a parameter header beyond the end", BlockType::FX, { 0x2DFF, 0xC000 }, {} },
    };
    // The limit of 0x80 holds for the jump behind a call, not for the parameter header of an FB or
    // FX: 0x2DFF at the start of the FX still skips 255 words, which leaves the index empty.
    for (const Row& r : rows)
        EXPECT_EQ(BuildInstructionIndex(r.code, r.type), r.index) << r.what;
    // A position between two instructions gives the index of the next one: 2 lies among the
    // skipped words and yields 2, the instruction at 6. A position behind the last instruction
    // yields the size of the index, here 3.
    const std::vector<uint16_t> index { 0, 1, 6 };
    EXPECT_EQ(IndexOfPosition(index, 1), 1);
    EXPECT_EQ(IndexOfPosition(index, 2), 2);
    EXPECT_EQ(IndexOfPosition(index, 7), 3);
}

TEST(Mc5Patterns, OperandTexts)
{
    struct Row
    {
        const char* text;
        // Set before parsing, to show whether the text replaces the kind or leaves it alone.
        uint16_t kindBefore;
        uint16_t kind;
        uint16_t byte;
        uint8_t bit;
    } rows[] = {
        { "E1.0", 0, 0x41, 1, 0 },
        { "I12.7", 0, 0x41, 12, 7 },
        { "A4.1", 0, 0x42, 4, 1 },
        { "Q4.1", 0, 0x42, 4, 1 },
        { "M10", 0, 0x43, 10, 0 }, // a flag without a bit part
        { "F10,3", 0, 0x43, 10, 3 }, // a comma counts like a point
        { "M1.2,5", 0, 0x43, 1, 5 }, // the comma wins
        { "T5", 0, 0x44, 5, 0 },
        { "Z7", 0, 0x45, 7, 0 },
        { "C7", 0, 0x45, 7, 0 },
        { "MB4", 0, 0x43, 0, 0 }, // two letters: no number behind the first
        { "X1.0", 0x42, 0x42, 1, 0 }, // another letter leaves the kind
    };
    for (const Row& r : rows) {
        // A fresh operand for each row, so that no byte or bit of the row before can pass for a
        // parsed one.
        DiagOperand op;
        op.kind = r.kindBefore;
        ParseDiagOperand(op, r.text);
        EXPECT_EQ(op.kind, r.kind) << r.text;
        EXPECT_EQ(op.byte, r.byte) << r.text;
        EXPECT_EQ(op.bit, r.bit) << r.text;
    }
}

TEST(Mc5Patterns, CpuClasses)
{
    // Both values decide together: 0x0029 is class 5 with a header length of 5 but class 0 with
    // 10, while 0x0005 is class 4 with either.
    struct Row
    {
        uint16_t headerLength;
        uint16_t second;
        int cpuClass;
    } rows[] = {
        { 5, 0x0026, 0 }, { 5, 0x0029, 5 }, { 5, 0x0017, 1 }, { 5, 0x0008, 3 }, { 5, 0x000F, 3 },
        { 5, 0x0002, 2 }, { 10, 0x0005, 4 }, { 5, 0x0005, 4 }, { 10, 0x00FF, 0 }, { 10, 0x0029, 0 },
    };
    for (const Row& r : rows) {
        S7 record {};
        record.Sys.BstKopfLaenge = r.headerLength;
        record.Sys.ZweiteCPUKennung = r.second;
        EXPECT_EQ(GetCpuClass(record), r.cpuClass) << r.headerLength << " " << std::hex << r.second;
    }
}

TEST(Mc5Patterns, FormatsTakeTheirArgumentsInOrder)
{
    EXPECT_EQ(FormatArgs("%s %d, address %04X", { std::string("OB"), 1, 0x12 }), "OB 1, address 0012");
    EXPECT_EQ(FormatArgs("%d%%", { 5 }), "5%");
    // A conversion without a fitting argument stays as written.
    EXPECT_EQ(FormatArgs("%s %d %d", { std::string("PB"), 3 }), "PB 3 %d");
    // Here an argument is left, but a number does not fit %s, so it is not converted.
    EXPECT_EQ(FormatArgs("%d %s", { 3, 4 }), "3 %s");
}
