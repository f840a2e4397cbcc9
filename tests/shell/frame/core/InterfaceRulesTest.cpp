/*
 * Checks the plain rules behind the interface and bus settings: which values are shown, which are
 * accepted and which are stored. Each rule is a function of its arguments, so no driver or dialog
 * is needed.
 */
#include "shell/frame/core/InterfaceRules.h"

#include <gtest/gtest.h>

using namespace tarlon::shell;

TEST(InterfaceRules, ValuesReconciledWithTheDriver)
{
    EXPECT_EQ(ShownTimeout(5500, 100), 5500); // 5500 / 55 = 100: the setting
    // 5000 / 55 is 90 in whole ticks, not the driver's 100, so 100 * 55 = 5500 is shown.
    EXPECT_EQ(ShownTimeout(5000, 100), 5500); // 90 ticks: the driver's value
    EXPECT_EQ(ShownTimeout(5520, 100), 5520); // within the same tick
    EXPECT_EQ(ShownBlockPause(220, 220), 220);
    EXPECT_EQ(ShownBlockPause(220, 385), 385);
    EXPECT_EQ(kMinTimeoutMs, 550);
}

TEST(InterfaceRules, PortsTypesSlavesFlagsAndRates)
{
    struct Port
    {
        const char* text;
        std::optional<int> port;
    };
    // Ports count from 0, so COM12 gives 11 and COM0 is refused. A blank before the number is
    // allowed, lower case is not.
    const Port ports[] = { { "COM1", 0 }, { "COM12", 11 }, { "COM 3", 2 }, { "LPT1", std::nullopt },
        { "COM", std::nullopt }, { "COM0", std::nullopt }, { "COMx", std::nullopt }, { "com2", std::nullopt } };
    for (const Port& p : ports)
        EXPECT_EQ(ParseComPort(p.text), p.port) << p.text;

    EXPECT_EQ(ShownInterfaceType(4), 0);
    EXPECT_EQ(ShownInterfaceType(5), 0);
    EXPECT_EQ(ShownInterfaceType(2), 2);
    EXPECT_EQ(StoredInterfaceType(1, true, true), 5);
    EXPECT_EQ(StoredInterfaceType(1, true, false), 4);
    EXPECT_EQ(StoredInterfaceType(1, false, true), 1);

    struct Slave
    {
        int32_t number;
        bool l1;
        bool s7;
        bool accepted;
    };
    // The upper limits are 31 with L1 and 126 in S7 mode.
    const Slave slaves[] = { { 31, true, false, true }, { 32, true, false, false }, { 100, false, true, true },
        { 127, false, true, false }, { -1, false, true, false }, { 500, false, false, true } };
    for (const Slave& s : slaves)
        EXPECT_EQ(SlaveNumberAccepted(s.number, s.l1, s.s7), s.accepted) << s.number << s.l1 << s.s7;

    EXPECT_EQ(BusFlags(true, true), 3);
    EXPECT_EQ(BusFlags(false, true), 2);
    const std::array<std::string, 4> rates = { "1.5M", "187.5k", "19.2k", "9.6k" };
    EXPECT_EQ(BaudRateOfText("187.5k", rates, 7), 0x100000);
    EXPECT_EQ(BaudRateOfText("9.6k", rates, 7), 0x1000);
    // A text not in the list returns the last argument unchanged.
    EXPECT_EQ(BaudRateOfText("12k", rates, 7), 7);
}
