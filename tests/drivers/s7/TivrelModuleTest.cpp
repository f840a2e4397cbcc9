// Tivrel and TivrelIP as the programs bind them: every entry of the table
// by name, the four S7 entries among them, and the fixed ordinals that the
// hardware configuration program binds.

#include "common/DriverApi.h"
#include "platform/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using tarlon::platform::DynamicLibrary;

namespace {

// The parameter is the library's file name, so each test below runs once against the serial
// library and once against the LAN one.
class TivrelModule : public testing::TestWithParam<const char*>
{
};

TEST_P(TivrelModule, ExportsEveryEntryByName)
{
    DynamicLibrary library;
    ASSERT_EQ(library.load(GetParam()), DynamicLibrary::Status::Loaded) << library.error();
    for (const char* name : tarlon::kDriverEntryNames)
        EXPECT_NE(library.symbol(name), nullptr) << name;
    for (const char* name : { "WEP", "S7ToggleRead", "S7GetCPUName", "S7RamnachRom", "S7DoPassword" })
        EXPECT_NE(library.symbol(name), nullptr) << name;
    // The mangled name of an internal C++ function must not resolve: the entries are bound by
    // their plain names, and a leaked internal symbol would show here.
    EXPECT_EQ(library.symbol("_ZN6tarlon7drivers7ComOpenEtihcih"), nullptr);
}

TEST_P(TivrelModule, OrdinalsStayWhereTheConfigurationProgramBindsThem)
{
    DynamicLibrary library;
    ASSERT_EQ(library.load(GetParam()), DynamicLibrary::Status::Loaded) << library.error();
    // The table is an array of C strings indexed by ordinal; an ordinal without an entry holds
    // null.
    const auto* table = static_cast<const char* const*>(library.symbol("DriverOrdinalTable"));
    ASSERT_NE(table, nullptr);
    const std::pair<int, const char*> bound[] = { { 6, "S5RdBst" }, { 9, "S5CreateBst" }, { 10, "S5RdDir" },
        { 13, "S5Init" }, { 14, "S5Exit" }, { 52, "S5AGStop" }, { 53, "S5AGStart" }, { 56, "S5BstInfo" },
        { 61, "S5ClearAll" }, { 65, "S5SetTimeOut" }, { 77, "S5SetRepeat" }, { 80, "S5SetBlockPause" },
        { 81, "S5SetFlags" }, { 82, "S5InitPGBus" }, { 96, "S5SetBaudrate" }, { 100, "S7GetCPUName" } };
    for (const auto& [ordinal, name] : bound) {
        ASSERT_NE(table[ordinal], nullptr) << ordinal;
        EXPECT_STREQ(table[ordinal], name) << ordinal;
    }
    // The loop covers ordinals 0 to 106. Each name found must resolve, and 98 names leave 107 - 98
    // = 9 gaps, exactly the nine ordinals listed below, so naming a free ordinal fails both
    // checks.
    int assigned = 0;
    for (int i = 0; i < 107; ++i) {
        if (!table[i])
            continue;
        ++assigned;
        EXPECT_NE(library.symbol(table[i]), nullptr) << i << " " << table[i];
    }
    EXPECT_EQ(assigned, 98);
    for (int unassigned : { 0, 7, 8, 11, 12, 17, 18, 19, 20 })
        EXPECT_EQ(table[unassigned], nullptr) << unassigned;
}

TEST_P(TivrelModule, FixedAnswersOfTheS5OnlyEntries)
{
    DynamicLibrary library;
    ASSERT_EQ(library.load(GetParam()), DynamicLibrary::Status::Loaded) << library.error();
    auto rdSB = library.entry<tarlon::S5RdSBFn>("S5RdSB");
    auto connectL2 = library.entry<tarlon::S5ConnectL2CPFn>("S5ConnectL2CP");
    auto deletePath = library.entry<tarlon::S5DeleteCPPathFn>("S5DeleteCPPath");
    auto initForPath = library.entry<tarlon::S5InitForPathFn>("S5InitForPath");
    auto agTest = library.entry<tarlon::S5AGTestFn>("S5AGTest");
    S7 ag {};
    // A marker value: S5RdSB must return 0 and leave it alone, whereas S5ConnectL2CP must
    // overwrite it with 0x0001.
    ag.Fehler = 0x1234;
    uint8_t buffer[8] = {};
    EXPECT_EQ(rdSB(&ag, 1, 0, 1, buffer), 0);
    EXPECT_EQ(ag.Fehler, 0x1234);
    EXPECT_EQ(connectL2(&ag, 3), 0);
    EXPECT_EQ(ag.Fehler, 0x0001);
    EXPECT_EQ(deletePath(&ag), 1);
    // Set beforehand, so that the 0 expected after S5InitForPath shows that the call cleared it.
    ag.AGIstInitialisiert = 1;
    EXPECT_EQ(initForPath(&ag), 0);
    EXPECT_EQ(ag.AGIstInitialisiert, 0);
    EXPECT_EQ(agTest(&ag), 1);
    // The serial build has no LAN ports. A LAN port still bound when the
    // library is unloaded is released by its clean-up (this once freed the
    // port table twice).
    auto zorbet = library.entry<tarlon::NewZorbetComFn>("NewZorbetCom");
    // Nothing in the test releases this port, which leaves the clean-up at unloading something to
    // do. The result tells the libraries apart: -3 from the serial one, 128 from the LAN one.
    const int32_t port = zorbet("127.0.0.1", 100, 100, 100, 2, 0, 0);
    EXPECT_EQ(port, std::string(GetParam()) == "Tivrel.DLL" ? -3 : 128);
}

INSTANTIATE_TEST_SUITE_P(Libraries, TivrelModule, testing::Values("Tivrel.DLL", "TivrelIP.DLL"));

} // namespace
