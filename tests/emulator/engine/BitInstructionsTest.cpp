// The bit scans and assignments on flag, input/output, timer and counter
// bits: how an operand byte is found in the word-swapped image and how a
// scan or assignment combines with the status byte.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace tarlon::emulator::test {
namespace {

using namespace mc5;

struct ScanCase
{
    const char* name;
    uint16_t word;
    uint16_t imageByte; // the image byte (not the PLC byte) holding the operand
    uint8_t imageValue;
    uint8_t before;
    uint8_t after; // ER, VKE, STA, OR
};

class Scan : public testing::TestWithParam<ScanCase>
{
};

TEST_P(Scan, combinesOperandWithStatus)
{
    const ScanCase& k = GetParam();
    Plc p;
    p.program({ k.word });
    p.c().Speicher[k.imageByte] = k.imageValue;
    // Condition codes and the unused bit must pass through untouched.
    p.setStatus(uint8_t(k.before | status::OV | status::ANZ1 | 16));
    std::vector<uint8_t> image(p.c().Speicher, p.c().Speicher + 65536);

    EXPECT_EQ(p.step(), kStepDone);

    EXPECT_EQ(p.status() & (ER | VKE | STA | OR), k.after);
    EXPECT_EQ(p.status() & (status::OV | status::ANZ1 | status::ANZ0 | 16), status::OV | status::ANZ1 | 16);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), p.c().Speicher)) << "a scan wrote memory";
}

INSTANTIATE_TEST_SUITE_P(Rows, Scan,
    testing::Values(
        // U M 0.0 is bit 0 of image byte 0xEE01, U M 1.7 bit 7 of 0xEE00.
        ScanCase { "U_M0_0_reads_image_EE01", U_M(0, 0), 0xEE01, 0x01, ER, VKE | STA },
        ScanCase { "U_M1_7_reads_image_EE00", U_M(1, 7), 0xEE00, 0x80, ER, VKE | STA },
        ScanCase { "U_M1_7_other_bits_do_not_count", U_M(1, 7), 0xEE00, 0x7F, ER, 0 },
        // Input/output rows: 0x7F is EB 127, 0x80 AB 0, 0xFF AB 127.
        ScanCase { "U_E127_0", op(0xC0, 0x7F), 0xEF7E, 0x01, ER, VKE | STA },
        ScanCase { "U_A0_0", op(0xC0, 0x80), 0xEF81, 0x01, ER, VKE | STA },
        ScanCase { "U_A127_0", op(0xC0, 0xFF), 0xEFFE, 0x01, ER, VKE | STA },
        // ON at a first check: VKE is the inverse, STA the operand itself.
        ScanCase { "ON_first_check", ON_M(5, 3), 0xEE04, 0x08, ER, STA },
        // The OR memory folds into every scan.
        ScanCase { "U_with_OR_memory", U_E(0, 0), 0xEF01, 0x00, OR, VKE | OR },
        ScanCase { "UN_on_set_bit", op(0xE1, 0x82), 0xEF83, 0x02, VKE, STA },
        ScanCase { "O_first_check_like_U", O_M(5, 3), 0xEE04, 0x00, ER, 0 },
        ScanCase { "O_adds", O_M(5, 3), 0xEE04, 0x08, 0, VKE | STA },
        ScanCase { "U_clears", U_M(5, 3), 0xEE04, 0x00, VKE, 0 },
        ScanCase { "ON_adds_inverse", ON_M(5, 3), 0xEE04, 0x00, 0, VKE }),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TimerCounterScan, onlyTheCountValueAndValidNumbersCount)
{
    Plc p;
    p.program({ U_Z(3), U_Z(200), op(0xFC, 200) });
    wrWord(p.c(), uint16_t(p.c().Sys.AdrZ + 6), 0xFC00); // count 0, every flag bit set
    p.setStatus(ER);
    p.step();
    EXPECT_EQ(p.status() & (ER | VKE | STA), 0) << "U Z 3 took bits 10-15 for the count";
    p.setStatus(ER);
    p.step();
    EXPECT_EQ(p.status() & (VKE | STA), 0) << "counter 200 does not exist";
    // UN T 200: the missing timer scans as 0, so UN combines a 1.
    p.setStatus(VKE);
    p.step();
    EXPECT_EQ(p.status() & (VKE | STA), VKE);
}

struct AssignCase
{
    const char* name;
    uint16_t word;
    uint16_t imageByte;
    uint8_t imageBefore;
    uint8_t before;
    uint8_t imageAfter;
    uint8_t after;
};

class Assign : public testing::TestWithParam<AssignCase>
{
};

TEST_P(Assign, changesOneBitAndEndsTheChain)
{
    const AssignCase& k = GetParam();
    Plc p;
    p.program({ k.word });
    p.c().Speicher[k.imageByte] = k.imageBefore;
    p.c().Speicher[k.imageByte ^ 1] = 0x5A; // the other byte of the word
    p.setStatus(uint8_t(k.before | status::ANZ0));
    EXPECT_EQ(p.step(), kStepDone);
    EXPECT_EQ(p.c().Speicher[k.imageByte], k.imageAfter);
    EXPECT_EQ(p.c().Speicher[k.imageByte ^ 1], 0x5A);
    EXPECT_EQ(p.status() & (ER | VKE | STA | OR), k.after);
    EXPECT_TRUE(p.status() & status::ANZ0);
}

INSTANTIATE_TEST_SUITE_P(Rows, Assign,
    testing::Values(
        AssignCase { "SET_M0_0_image_EE01", SET_M(0, 0), 0xEE01, 0x00, VKE, 0x01, ER | VKE | STA },
        AssignCase { "SET_A0_7_image_EF81", op(0xDF, 0x80), 0xEF81, 0x00, VKE, 0x80, ER | VKE | STA },
        AssignCase { "S_E127_0_image_EF7E", op(0xD0, 0x7F), 0xEF7E, 0x10, VKE, 0x11, ER | VKE | STA },
        // With the OR memory the RLO counts as 1; OR is cleared, VKE kept.
        AssignCase { "SET_with_OR_memory", SET_M(10, 3), 0xEE0B, 0x00, OR, 0x08, ER | STA },
        // S and R with RLO 0 leave the bit; STA takes the old bit.
        AssignCase { "S_without_RLO", S_A(4, 0), 0xEF85, 0x01, 0, 0x01, ER | STA },
        AssignCase { "R_without_RLO", R_M(7, 2), 0xEE06, 0x04, 0, 0x04, ER | STA },
        AssignCase { "R_clears", R_M(7, 2), 0xEE06, 0xFF, VKE, 0xFB, ER | VKE },
        AssignCase { "R_on_clear_bit", R_M(7, 2), 0xEE06, 0x00, VKE, 0x00, ER | VKE },
        AssignCase { "SET_writes_zero", SET_M(7, 2), 0xEE06, 0xFF, 0, 0xFB, ER }),
    [](const auto& row) { return std::string(row.param.name); });

TEST(LogicChain, orOfAndGroupsAndTheOrMemory)
{
    // U a, U b, O, U c, U d, = M 9.0 stores (a and b) or (c and d); the
    // second assignment writes VKE alone because the first cleared OR.
    for (int bits = 0; bits < 16; ++bits) {
        Plc p;
        p.program({ U_M(0, 0), U_M(0, 1), O, U_M(0, 2), U_M(0, 3), SET_M(9, 0), SET_M(9, 1) });
        p.setFlagByte(0, uint8_t(bits));
        p.step(7);
        const bool a = bits & 1, b = bits & 2, c = bits & 4, d = bits & 8;
        const bool expected = (a && b) || (c && d);
        EXPECT_EQ(p.flagByte(9) & 1, expected ? 1 : 0) << "inputs " << bits;
        EXPECT_EQ((p.flagByte(9) >> 1) & 1, expected ? 1 : 0) << "inputs " << bits;
    }
}

TEST(LogicChain, inputsAreWritableByTheProgram)
{
    Plc p;
    p.program({ op(0xD8, 0x00) }); // = E 0.0
    p.setStatus(VKE);
    p.step();
    EXPECT_EQ(p.inputByte(0), 0x01);
}

} // namespace
} // namespace tarlon::emulator::test
