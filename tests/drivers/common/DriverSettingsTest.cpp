/*
 * Checks the setters of one shared settings record: each answers the value held before the call,
 * and -1 asks without changing anything. The tests that read the record first load the S5 or S7
 * defaults, because a value set by one test stays for the next.
 */
#include "drivers/common/DriverSettings.h"

#include <gtest/gtest.h>

using namespace tarlon::drivers;

namespace {

TEST(DriverSettings, EntriesAnswerThePreviousValue)
{
    useS7Settings();
    EXPECT_EQ(setRepeat(-1), 2);
    EXPECT_EQ(setRepeat(4), 2);
    // The record holds attempts, not repeats: the first try counts too, so 4 repeats make 5
    // attempts.
    EXPECT_EQ(driverSettings().attempts, 5);
    EXPECT_EQ(setRepeat(-1), 4);
    EXPECT_EQ(setAnswerTimeout(-1), 136);
    EXPECT_EQ(setAnswerTimeout(200), 136);
    EXPECT_EQ(setAnswerTimeout(-1), 200);
    EXPECT_EQ(setBlockPause(-1), 5);
    EXPECT_EQ(setFlags(4), 2);
    EXPECT_EQ(setFlags(-1), 4);

    useS5Settings();
    EXPECT_EQ(setAnswerTimeout(-1), 81);
    EXPECT_EQ(driverSettings().charTimeout, 90u);
    EXPECT_EQ(setRepeat(-1), 2);
    EXPECT_EQ(setFlags(-1), 2);
}

// A caller's number beyond a setting's range is held to it (a repeat count
// of 2147483647 once overflowed the count of attempts).
TEST(DriverSettings, EntriesHoldTheirArgumentsToTheirRanges)
{
    useS5Settings();
    setRepeat(2147483647);
    EXPECT_EQ(driverSettings().attempts, 21);
    // Unlike -1, -7 is taken as a number below the range and becomes 0; the answer is still the 20
    // that 2147483647 was held to.
    EXPECT_EQ(setRepeat(-7), 20);
    EXPECT_EQ(driverSettings().attempts, 1);
    setAnswerTimeout(2147483647);
    EXPECT_EQ(driverSettings().answerTimeout, 10909u);
    setAnswerTimeout(-2);
    EXPECT_EQ(driverSettings().answerTimeout, 0u);
    setBlockPause(-2147483647 - 1);
    EXPECT_EQ(driverSettings().blockPause, 0);
    setBlockPause(1 << 20);
    EXPECT_EQ(driverSettings().blockPause, 65535);
    useS5Settings();
}

TEST(DriverSettings, LineRateMasks)
{
    useS7Settings();
    EXPECT_EQ(lineRateReportMask(), 0x2000);
    // 0x1000000 alone chooses 115200, so the 57600 comes from the 0x100000 bit.
    EXPECT_TRUE(setLineRateFromMask(0x1100000)); // the lower rate wins
    EXPECT_EQ(driverSettings().lineRate, 57600);
    EXPECT_EQ(lineRateReportMask(), 0x200000);
    // A mask without a known rate is refused and the earlier rate stays.
    EXPECT_FALSE(setLineRateFromMask(0x800));
    EXPECT_EQ(driverSettings().lineRate, 57600);
    EXPECT_TRUE(setLineRateFromMask(0x1000000));
    EXPECT_EQ(driverSettings().lineRate, 0); // 115200
    EXPECT_EQ(lineRateReportMask(), 0x2000000);
}

TEST(DriverSettings, AdapterBeyondTheLastIsNotFound)
{
    std::string name;
    EXPECT_FALSE(networkAdapterName(1000, name));
    EXPECT_FALSE(networkAdapterName(-1, name));
}

} // namespace
