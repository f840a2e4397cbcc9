// Accumulator instructions: condition codes of the arithmetic, logic,
// shifts and comparisons; loads and transfers with their data block limits;
// the indirect and block-copy forms.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace tarlon::emulator::test {
namespace {

using namespace mc5;
// Puts short MC5 word sequences into a fresh Plc, steps through them and checks accumulators,
// status byte, image memory and stop errors. The row-driven suites load both operands with L K,
// preset the status byte and then step exactly once over the instruction under test. Each load
// pushes the previous value from Akku1 into Akku2, which is why rows list akku2 first. The data
// word tests instead run a sequence until it ends or stops, and compare the error code.
constexpr uint8_t OV = status::OV;
constexpr uint8_t NEG = status::ANZ0;
constexpr uint8_t POS = status::ANZ1;
// Neither ANZ bit set: the code for a zero result, and also what remains when an instruction sets
// no codes.
constexpr uint8_t ZERO = 0;

struct ArithCase
{
    const char* name;
    uint16_t akku2;
    uint16_t akku1;
    std::vector<uint16_t> words;
    uint16_t result;
    uint8_t conditions; // OV, ANZ0, ANZ1 afterwards
    // OV here shows that an instruction clears a stale overflow (add_plain); NEG | OV shows that a
    // shift by zero leaves the codes alone.
    uint8_t conditionsBefore = 0;
};

class Arithmetic : public testing::TestWithParam<ArithCase>
{
};

TEST_P(Arithmetic, resultAndConditionCodes)
{
    const ArithCase& k = GetParam();
    Plc p;
    std::vector<uint16_t> words { L_K, k.akku2, L_K, k.akku1 };
    words.insert(words.end(), k.words.begin(), k.words.end());
    std::vector<uint16_t> body = words;
    body.push_back(BE);
    ASSERT_TRUE(p.load(blocktype::OB, 1, body));
    EmuWiederanlauf(p.e());
    p.step(2);
    // Must follow the two loads, so that the preset is what the tested instruction finds.
    p.setStatus(uint8_t(status::ER | k.conditionsBefore));
    ASSERT_EQ(p.step(), kStepDone);
    EXPECT_EQ(akku1(p.c()), k.result);
    EXPECT_EQ(p.status() & status::conditionMask, k.conditions);
}

// Arithmetic codes follow the wrapped 16-bit result: 0x7FFF + 1 gives 0x8000, so NEG with OV.
// Subtraction is Akku2 minus Akku1. Shift codes report the last bit shifted out, not the result:
// SLW 2 on 0x4000 pushes out bit 14 last and gives POS with result 0, while SLW 15 on 1 gives ZERO
// with result 0x8000. The constant additions, INC, DEC, KEW and TAK set no codes from their
// results, hence ZERO beside 199. INC and DEC carry nothing into the high byte.
INSTANTIATE_TEST_SUITE_P(Rows, Arithmetic,
    testing::Values(
        ArithCase { "add_overflow_to_negative", 0x7FFF, 1, { ADD_F }, 0x8000, NEG | OV },
        ArithCase { "add_wraps_to_zero", 0x8000, 0x8000, { ADD_F }, 0, ZERO, OV },
        ArithCase { "add_negative_to_positive_overflows", 0xFFFF, 0x8000, { ADD_F }, 0x7FFF, POS | OV },
        ArithCase { "add_plain", 0xFFFD, 5, { ADD_F }, 2, POS, OV },
        ArithCase { "sub_overflow", 0x8000, 1, { SUB_F }, 0x7FFF, POS | OV },
        ArithCase { "sub_to_zero", 7, 7, { SUB_F }, 0, ZERO, OV },
        ArithCase { "sub_negative_overflow", 0, 0x8000, { SUB_F }, 0x8000, NEG | OV },
        ArithCase { "and_word", 0x0FF0, 0xF0F0, { UW }, 0x00F0, POS, OV },
        ArithCase { "or_word", 0x0F00, 0x00F0, { OW }, 0x0FF0, POS },
        ArithCase { "xor_to_zero", 0x1234, 0x1234, { XOW }, 0, ZERO, OV },
        ArithCase { "twos_complement_keeps_overflow", 0, 0x8000, { KZW }, 0x8000, NEG | OV, OV },
        ArithCase { "twos_complement_positive", 0, 0xFFFB, { KZW }, 5, POS },
        ArithCase { "ones_complement_no_status", 0, 0x00FF, { KEW }, 0xFF00, ZERO },
        ArithCase { "srw_sign_fill", 0, 0x8001, { SRW(1) }, 0xC000, POS },
        ArithCase { "slw_last_bit_14", 0, 0x4000, { SLW(2) }, 0x0000, POS },
        ArithCase { "slw_15_last_bit_zero", 0, 0x0001, { SLW(15) }, 0x8000, ZERO },
        ArithCase { "shift_by_zero_keeps_status", 0, 0x1234, { SLW(0) }, 0x1234, NEG | OV, NEG | OV },
        // Counts of 16 and more shift everything out, one place at a time.
        ArithCase { "slw_16_bit0_out_last", 0, 0x0001, { SLW(16) }, 0, POS },
        ArithCase { "slw_200", 0, 0xFFFF, { SLW(200) }, 0, ZERO },
        ArithCase { "srw_16_negative", 0, 0x8000, { SRW(16) }, 0xFFFF, POS },
        ArithCase { "srw_255_positive", 0, 0x7FFF, { SRW(255) }, 0, ZERO },
        // ADD BF and ADD KF take two's complement constants, as the statement
        // assembler writes them: ADD BF -1 is 50 FF, ADD KF -32765 is 58 00 80 03.
        // Read as sign and magnitude they added -127 and -3 instead.
        ArithCase { "add_bf_minus_one", 0, 200, { ADD_BF(0xFF) }, 199, ZERO },
        ArithCase { "add_bf_minus_128", 0, 200, { ADD_BF(0x80) }, 72, ZERO },
        ArithCase { "add_bf_positive", 0, 200, { ADD_BF(0x7F) }, 327, ZERO },
        ArithCase { "increment_low_byte_wraps", 0, 0x12FF, { INC(1) }, 0x1200, ZERO },
        ArithCase { "decrement_low_byte_wraps", 0, 0x1200, { DEC(1) }, 0x12FF, ZERO },
        ArithCase { "add_kf_negative", 0, 10, { ADD_KF, 0x8003 }, 0x800D, ZERO },
        ArithCase { "add_kf_minus_one", 0, 10, { ADD_KF, 0xFFFF }, 9, ZERO },
        ArithCase { "swap", 0x1111, 0x2222, { TAK }, 0x1111, ZERO }),
    [](const auto& row) { return std::string(row.param.name); });

struct CompareCase
{
    const char* name;
    // A sum of bits: 0x80 equal, 0x20 greater, 0x40 less. So greater-or-equal is 0xA0 and
    // not-equal 0x60.
    uint8_t kind;
    int16_t akku2;
    int16_t akku1;
    bool vke;
    // The order of Akku2 against Akku1, whatever the kind asks: 2 <= 1 is false, yet gives POS.
    uint8_t conditions;
};

class Compare : public testing::TestWithParam<CompareCase>
{
};

TEST_P(Compare, setsRloAndConditionCodesSigned)
{
    const CompareCase& k = GetParam();
    Plc p;
    // The casts keep the bit pattern: -3 goes in as 0xFFFD, which an unsigned comparison would
    // take as greater than 5.
    p.program({ L_K, uint16_t(k.akku2), L_K, uint16_t(k.akku1), CMP(k.kind | 0x05) });
    p.step(2);
    p.setStatus(status::ER | status::OV);
    ASSERT_EQ(p.step(), kStepDone);
    EXPECT_EQ((p.status() & status::VKE) != 0, k.vke);
    EXPECT_EQ(p.status() & status::conditionMask, k.conditions);
    EXPECT_EQ(p.status() & status::ER, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Compare,
    testing::Values(CompareCase { "ge_equal", 0xA0, 5, 5, true, ZERO },
        CompareCase { "gt_signed", 0x20, 5, -3, true, POS }, CompareCase { "lt_signed", 0x40, -1, 1, true, NEG },
        CompareCase { "ne_equal", 0x60, 9, 9, false, ZERO }, CompareCase { "eq", 0x80, -7, -7, true, ZERO },
        CompareCase { "le_greater", 0xC0, 2, 1, false, POS }),
    [](const auto& row) { return std::string(row.param.name); });

// 0x10 contains none of the three relation bits, so there is nothing to compare and the step must
// stop the PLC.
TEST(Compare, unknownKindStopsWithError36)
{
    Plc p;
    p.program({ CMP(0x10) });
    EXPECT_EQ(p.step(), kStepStopped);
    EXPECT_TRUE(p.mode() & mode::STOP);
    EXPECT_EQ(p.status(), status::ER);
    ASSERT_EQ(p.messages().size(), 1u);
}

// Data block 5 with data words 0..2 and the stopping errors around it.
class DataWords : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(p.load(blocktype::DB, 5, { 0x1111, 0x2222, 0x3333 })); }

    // Runs the words after A DB 5 and reports the error code that stopped
    // the PLC (0: none).
    int run(std::initializer_list<uint16_t> words, bool open = true)
    {
        // OB 1 is replaced and the PLC restarted on each call, so one test can run several
        // sequences even after a stop. Data block 5 keeps what earlier runs wrote.
        std::vector<uint16_t> body;
        if (open)
            body.push_back(A_DB(5));
        body.insert(body.end(), words);
        body.push_back(BE);
        p.load(blocktype::OB, 1, body);
        EmuWiederanlauf(p.e());
        // The word count is a sufficient step limit, because every instruction takes at least one
        // word.
        return p.runToError(int(body.size()));
    }

    Plc p;
};

TEST_F(DataWords, lastWordWorksAndTheNextStops)
{
    EXPECT_EQ(run({ L_DW(2) }), 0);
    EXPECT_EQ(akku1(p.c()), 0x3333);
    EXPECT_EQ(run({ L_DW(3) }), 20);
    EXPECT_EQ(run({ T_DW(3) }), 31);
    EXPECT_EQ(run({ L_DR(3) }), 22);
    EXPECT_EQ(run({ T_DL(3) }), 29);
}

// A closed block has other codes than a word beyond its end: L DW gives 19 here but 20 there, T DW
// 30 instead of 31.
TEST_F(DataWords, noOpenDataBlock)
{
    EXPECT_EQ(run({ L_DW(0) }, false), 19);
    EXPECT_EQ(run({ L_DL(0) }, false), 21);
    EXPECT_EQ(run({ T_DW(0) }, false), 30) << "DBNr 0 has no block";
    EXPECT_EQ(run({ A_DB(7) }, false), 33);
    EXPECT_EQ(dbAdr(p.c()), 0) << "a failed opening leaves no data block open";
}

// Left is the high byte, right the low one. The three loads at the end leave DR 1 in Akku2 as
// 0x00CD and the whole word in Akku1.
TEST_F(DataWords, leftAndRightBytesTravelSeparately)
{
    EXPECT_EQ(run({ L_KB(0xAB), T_DL(1), L_KB(0xCD), T_DR(1), L_DL(1), L_DR(1), L_DW(1) }), 0);
    EXPECT_EQ(akku1(p.c()), 0xABCD);
    EXPECT_EQ(akku2(p.c()), 0x00CD);
    EXPECT_EQ(p.dataWord(5, 1), 0xABCD);
}

TEST_F(DataWords, transfersLookTheBlockUpAgain)
{
    // The transfer finds the block gone although DBAdr still points at it.
    p.load(blocktype::OB, 1, { A_DB(5), T_DW(0), BE });
    EmuWiederanlauf(p.e());
    p.step();
    ASSERT_EQ(deleteBlock(p.e(), blocktype::DB, 5), 1);
    EXPECT_EQ(p.step(), kStepStopped);
    EXPECT_NE(p.messages().at(0).find(errorText(30, 0)), std::string::npos);
}

TEST_F(DataWords, lengthFromAHeaderBeyondTheImageIsCut)
{
    // A programming device may overwrite a header's length: data words
    // never reach past the end of the address space.
    const uint16_t entry = EmuBstAdresse(p.c(), blocktype::DB, 5, false);
    // The word before the entry is the block length in words, five header words included, so
    // 0xFFFF claims 65530 data words. At most 32768 fit below 0x10000, so the second term of the
    // minimum is the one that applies.
    wrWord(p.c(), uint16_t(entry - 2), 0xFFFF);
    EXPECT_EQ(run({ L_DW(255) }), 0);
    EXPECT_EQ(p.c().DBLaenge, std::min<uint32_t>(0xFFFF - 5, (0x10000u - entry) / 2));
}

TEST(Loads, flagWord255TakesTheByteAfterTheFlags)
{
    Plc p;
    p.program({ L_MW(255) });
    p.setFlagByte(255, 0x12);
    p.setInputByte(0, 0x34);
    p.step();
    EXPECT_EQ(akku1(p.c()), 0x1234);
}

// Timers and counters take one word each, so T 4 lies at offset 8 and Z 6 at 12. The value is the
// low ten bits: 0xE3E7 holds 0x3E7 = 999. LC puts the time base in front, giving 0x2999.
TEST(Loads, timerAndCounterValuesBinaryAndBcd)
{
    Plc p;
    p.program({ L_T(4), LC_T(4), L_Z(6), LC_Z(6) });
    wrWord(p.c(), uint16_t(p.c().Sys.AdrT + 8), 0xE3E7); // base 2, value 999, flag bits
    wrWord(p.c(), uint16_t(p.c().Sys.AdrZ + 12), 0x83FF); // value 1023
    p.step(2);
    EXPECT_EQ(akku2(p.c()), 999);
    EXPECT_EQ(akku1(p.c()), 0x2999);
    p.step(2);
    EXPECT_EQ(akku2(p.c()), 0x3FF);
    EXPECT_EQ(akku1(p.c()), 0xA23) << "1023 has the top figure 10";
}

// The 7 would appear at 0xF004 if a transfer stored it. Two loads are needed to push it out of
// both accumulators, and they give 0 although 0xF002 holds 0x5555.
TEST(Loads, peripheryReadsZeroAndTakesNothing)
{
    Plc p;
    p.program({ L_KB(7), op(0x73, 2), op(0x7B, 4), op(0x72, 2), op(0x7A, 4) });
    wrWord(p.c(), 0xF002, 0x5555);
    p.step(5);
    EXPECT_EQ(akku1(p.c()), 0);
    EXPECT_EQ(akku2(p.c()), 0);
    EXPECT_EQ(rdWord(p.c(), 0xF002), 0x5555);
    EXPECT_EQ(rdWord(p.c(), 0xF004), 0);
}

// Flags start at 0xEE00, so 0xEE10 is flag word 0x10. Registers 0 and 2 are Akku1 and Akku2;
// register 1 stops with error 50.
TEST(Indirect, registersAndTheirErrors)
{
    Plc p;
    p.program({ L_K, 0xEE10, op(0x40, 0), L_K, 0xEE20, L_K, 0xEE10, op(0x48, 2), op(0x40, 1) });
    p.setFlagWord(0x10, 0xBEEF);
    p.step(2);
    EXPECT_EQ(akku1(p.c()), 0xBEEF);
    p.step(3); // Akku2 = 0xEE20, Akku1 = 0xEE10; TIR 2 writes Akku2 there
    EXPECT_EQ(p.flagWord(0x10), 0xEE20);
    EXPECT_EQ(p.step(), kStepStopped);
    EXPECT_NE(p.messages().at(0).find(errorText(50, 0)), std::string::npos);
}

// The high byte goes to 0xFFFF and the low byte to 0x0000; without the wrap the access would run
// past the 64 KB image.
TEST(Indirect, wordAtTheLastAddressWrapsInsideTheImage)
{
    Plc p;
    p.program({ L_K, 0xFFFF, op(0x48, 0), L_K, 0xFFFF, op(0x40, 0) });
    p.step(4);
    EXPECT_EQ(rdByte(p.c(), 0xFFFF), 0xFF);
    EXPECT_EQ(rdByte(p.c(), 0x0000), 0xFF);
    EXPECT_EQ(akku1(p.c()), 0xFFFF);
}

// The operand is the byte count. Both accumulators drop by it, so 0xEE0C becomes 0xEE09 after
// three bytes.
TEST(BlockTransfer, copiesDownwardsAndZeroDoesNothing)
{
    Plc p;
    // Source MB 0..2, destination MB 10..12: the accumulators name the last
    // bytes.
    p.program({ L_K, 0xEE02, L_K, 0xEE0C, op(0x03, 0), op(0x03, 3) });
    p.setFlagByte(0, 1);
    p.setFlagByte(1, 2);
    p.setFlagByte(2, 3);
    p.step(3);
    EXPECT_EQ(akku1(p.c()), 0xEE0C);
    EXPECT_EQ(akku2(p.c()), 0xEE02);
    p.step();
    EXPECT_EQ(p.flagByte(10), 1);
    EXPECT_EQ(p.flagByte(12), 3);
    EXPECT_EQ(akku1(p.c()), 0xEE09);
    EXPECT_EQ(akku2(p.c()), 0xEDFF);
}

} // namespace
} // namespace tarlon::emulator::test
