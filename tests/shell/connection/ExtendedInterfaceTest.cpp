// The extended interface dialog's rules: the values in force, the bus path
// in S5 mode, and OK storing the address alone.

#include "shell/connection/ExtendedInterface.h"
#include "settings/ProfileSettings.h"

#include <gtest/gtest.h>

namespace {

using namespace tarlon::shell;

// Text 10123 is the pattern for port names; other ids give "t" and their number, so a text can be
// traced to its id.
ExtendedInterfaceEnvironment extendedEnvironment()
{
    ExtendedInterfaceEnvironment env;
    env.text = [](uint32_t id) -> std::string { return id == 10123 ? "COM%d" : "t" + std::to_string(id); };
    env.adapterNames = { "eth0" };
    env.adapterDescriptions = { "eth0" };
    return env;
}

TEST(ExtendedInterface, TheDriversValuesWinWhereTheyDiffer)
{
    ProfileSettings s;
    // 4455 is 81 * 55, so it agrees with the driver's 81 ticks and the stored value stays.
    s.timeout = 4455; // 81 ticks
    s.blockPause = 5;
    ExtendedInterfaceDriver driver;
    int32_t ticks = 81;
    // Holds ticks by reference, so the later change to 20 is seen without setting up the driver
    // again.
    driver.timeout = [&](int32_t) { return ticks; };
    driver.blockPause = [](int32_t) { return 7; };
    driver.repeat = [](int32_t) { return 3; };
    std::string adapterTold;
    // Notes the name, to show that loading the dialog also tells the driver which adapter is
    // configured.
    driver.setAdapterName = [&](const char* n) {
        adapterTold = n;
        return 1;
    };
    s.h1AdapterName = "eth0";
    tarlon::connection::BusPathRows rows(extendedEnvironment().text);
    ExtendedInterfaceState st = loadExtendedInterface(s, false, driver, extendedEnvironment(), rows);
    EXPECT_EQ(st.timeout, 4455);
    EXPECT_EQ(st.blockPause, 7);
    EXPECT_EQ(st.repeats, 3);
    EXPECT_EQ(adapterTold, "eth0");
    EXPECT_EQ(st.adapterDescription, "eth0");
    ticks = 20;
    st = loadExtendedInterface(s, false, driver, extendedEnvironment(), rows);
    // 20 ticks no longer match the stored 4455, so the driver's value wins, converted back to 1100
    // ms.
    EXPECT_EQ(st.timeout, 20 * 55);
    // Without a bound driver nothing is called.
    st = loadExtendedInterface(s, false, {}, extendedEnvironment(), rows);
    // The 3 repeats seen before came from the driver; without one the field falls to 0.
    EXPECT_EQ(st.repeats, 0);
    // The emulated PLC is shown as such (the port's row showed "COM2").
    EXPECT_FALSE(st.emulated);
    s.interfaceType = 2;
    EXPECT_TRUE(loadExtendedInterface(s, false, {}, extendedEnvironment(), rows).emulated);
}

TEST(ExtendedInterface, TheBusPathShowsOnlyInS5ModeWithItsSelection)
{
    ProfileSettings s;
    s.busPathSelect = 1;
    s.busPaths[0].type = 0x0002;
    s.busPaths[1].type = 0x8010;
    s.busPaths[1].address[0] = 12;
    // The saved state comes back as the current node of the rows.
    s.busPathState = 4;
    tarlon::connection::BusPathRows rows(extendedEnvironment().text);
    ExtendedInterfaceState st = loadExtendedInterface(s, false, {}, extendedEnvironment(), rows);
    EXPECT_TRUE(st.busPathShown);
    EXPECT_EQ(rows.row(1).selected, 0);
    EXPECT_EQ(rows.row(2).selected, 0);
    EXPECT_EQ(rows.currentNode(), 4);
    // Fresh rows are used so that the hidden combo box is the result of the S7 load and not
    // affected by the rows filled for S5.
    tarlon::connection::BusPathRows s7Rows(extendedEnvironment().text);
    st = loadExtendedInterface(s, true, {}, extendedEnvironment(), s7Rows);
    EXPECT_FALSE(st.busPathShown);
    EXPECT_FALSE(s7Rows.row(1).comboVisible);
}

TEST(ExtendedInterface, OkStoresTheAddressAndNothingElse)
{
    ProfileSettings s;
    s.timeout = 100;
    tarlon::connection::BusPathRows rows(extendedEnvironment().text);
    // Loaded in S7 mode, so the address must go to s7IpAddress and leave the S5 address at 0.
    ExtendedInterfaceState st = loadExtendedInterface(s, true, {}, extendedEnvironment(), rows);
    st.ipAddress = 0x0A000002;
    // Changed in the dialog state only to prove that OK drops it: the setting stays at 100.
    st.timeout = 999;
    storeExtendedInterface(st, s);
    EXPECT_EQ(s.s7IpAddress, 0x0A000002u);
    EXPECT_EQ(s.ipAddress, 0u);
    EXPECT_EQ(s.timeout, 100);
}

} // namespace
