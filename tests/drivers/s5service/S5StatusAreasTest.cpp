// The block-status codes both S5 drivers arm an item with, by area and by
// whether a bracket is open and the CPU has the short data codes.

#include "drivers/s5service/S5StatusAreas.h"

#include <gtest/gtest.h>

namespace tarlon::s5 {
namespace {

TEST(S5StatusAreas, BlockStatusCodesByAreaBracketAndCpu)
{
    struct Row
    {
        uint8_t area;
        bool inside;
        bool flag;
        int code; // -1: refused
    };
    static constexpr Row kRows[] = {
        { 1, false, false, 0x30 },
        { 1, true, false, 0x11 },
        { 6, false, false, 0x34 },
        { 6, true, true, 0x5A },
        { 6, true, false, 0x5D },
        { 14, true, true, 0x5B },
        { 14, true, false, 0x5F },
        { 12, false, false, 0x00 },
        { 22, false, false, -1 }, // only inside a bracket
        { 22, true, false, 0xB0 },
        { 24, true, false, 0x70 },
    };
    for (const Row& row : kRows) {
        const BlockStatusArea* area = blockStatusArea(row.area);
        ASSERT_NE(area, nullptr) << int(row.area);
        EXPECT_EQ(blockStatusCode(*area, row.inside, row.flag), row.code) << int(row.area) << " inside " << row.inside;
    }
    for (uint8_t refused : { 0, 17, 26 })
        EXPECT_EQ(blockStatusArea(refused), nullptr) << int(refused);
}

TEST(S5StatusAreas, AddressesFollowTheCpuKind)
{
    S7SYSDATEN sys {};
    sys.BstKopfLaenge = 10; // byte-addressed: two bytes a data word
    EXPECT_EQ(statusAddress(sys, 0xFFF0, 0x20, false, false), 0x0010u) << "16 bits on the narrow CPUs";
    EXPECT_EQ(statusAddress(sys, 0x1000, 3, true, false), 0x1006u);
    EXPECT_EQ(statusAddress(sys, 0x1000, 3, true, true), 0x10006u) << "a paragraph on the wide CPUs";
    EXPECT_EQ(varStatusArea(12), nullptr);
    ASSERT_NE(varStatusArea(17), nullptr);
    EXPECT_TRUE(varStatusArea(17)->block);
    EXPECT_EQ(varStatusBlockType(17), 6);
}

} // namespace
} // namespace tarlon::s5
