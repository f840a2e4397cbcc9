// Dornak and DornakIP as the main program binds them: every entry of the S5
// drivers by name, none of the S7 drivers' own, and stand-bys for those.

#include "common/DriverApi.h"
#include "common/DriverStandby.h"
#include "platform/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using tarlon::platform::DynamicLibrary;

namespace {

// The driver libraries are loaded at run time, as the main program does it, and checked for the
// names they export, the results of entries called through pointers and the stand-bys that fill
// gaps. The parameterised tests hold all three libraries to the same expectations, with this set
// naming the entries they must lack. The remaining tests cover where the libraries differ, namely
// LAN adapters, and a line that cannot be opened. Order matters in one place: bind() leaves null
// pointers for absent entries, so fillStandbyEntries() has to run before those are called.
const std::set<std::string> kS7Only = { "S7GetCPUName", "S7RamnachRom", "S7DoPassword", "S7ToggleRead" };

tarlon::DriverApi bind(const DynamicLibrary& library)
{
    tarlon::DriverApi api;
// Each row of the entry table becomes one assignment; the row for S5Init gives api.S5Init =
// library.entry<tarlon::S5InitFn>("S5Init").
#define TARLON_BIND(name, result, params) api.name = library.entry<tarlon::name##Fn>(#name);
    TARLON_DRIVER_ENTRIES(TARLON_BIND)
#undef TARLON_BIND
    return api;
}

class DornakModule : public testing::TestWithParam<const char*>
{
};

TEST_P(DornakModule, ExportsTheS5EntriesByName)
{
    DynamicLibrary library;
    ASSERT_EQ(library.load(GetParam()), DynamicLibrary::Status::Loaded) << library.error();
    for (const char* name : tarlon::kDriverEntryNames) {
        const bool exported = library.symbol(name) != nullptr;
        // Works in both directions: an S5 entry that is missing fails, and so does an S7-only
        // entry that is exported.
        EXPECT_EQ(exported, kS7Only.count(name) == 0) << name;
    }
    EXPECT_NE(library.symbol("WEP"), nullptr);
    EXPECT_EQ(library.symbol("S7ToggleRead"), nullptr);
    // Nothing else leaves the library.
    EXPECT_EQ(library.symbol("_ZN6tarlon7drivers7ComOpenEtihcih"), nullptr);
}

TEST_P(DornakModule, MissingEntriesAnswerThroughStandBys)
{
    DynamicLibrary library;
    ASSERT_EQ(library.load(GetParam()), DynamicLibrary::Status::Loaded) << library.error();
    tarlon::DriverApi api = bind(library);
    EXPECT_EQ(api.S7GetCPUName, nullptr);
    tarlon::fillStandbyEntries(api);
    EXPECT_TRUE(tarlon::isStandbyEntry(api.S7GetCPUName));
    // Filling the gaps must not replace an entry that the library does supply.
    EXPECT_FALSE(tarlon::isStandbyEntry(api.S5Init));
    S7 ag {};
    uint8_t buffer[32] = {};
    EXPECT_EQ(api.S7GetCPUName(&ag, 0x00110001, buffer, 32), 0);
    EXPECT_EQ(ag.Fehler, tarlon::kStatusEntryMissing);
    EXPECT_EQ(api.S7DoPassword(nullptr, "secret"), 0);
    // The bound entries work: the settings as at load.
    EXPECT_EQ(api.S5SetRepeat(-1), 2);
    EXPECT_EQ(api.S5SetTimeOut(-1), 81);
    EXPECT_EQ(api.S5OpenAll(), 1);
}

INSTANTIATE_TEST_SUITE_P(Libraries, DornakModule, testing::Values("Dornak.DLL", "DornakIP.DLL", "DornakH1.DLL"));

TEST(DornakH1Module, RunsOverTheH1LinkWithoutPortsOfItsOwn)
{
    // DornakH1 comes with Sentok, which the loader brings in beside it.
    DynamicLibrary h1;
    ASSERT_EQ(h1.load("DornakH1.DLL"), DynamicLibrary::Status::Loaded) << h1.error();
    EXPECT_EQ(h1.entry<tarlon::NewZorbetComFn>("NewZorbetCom")("192.168.1.20", 2000, 2000, 5000, 1, 0, 0), -3);
    EXPECT_EQ(h1.entry<tarlon::ComGetHandleFn>("ComGetHandle")(0), 0);
    EXPECT_EQ(h1.entry<tarlon::S5SetAdapterNameFn>("S5SetAdapterName")(""), 1);
    EXPECT_EQ(h1.entry<tarlon::S5CloseAllFn>("S5CloseAll")(), 1);
}

TEST(DornakModules, OnlyDornakIPBindsLanAdapters)
{
    DynamicLibrary serial;
    DynamicLibrary lan;
    ASSERT_EQ(serial.load("Dornak.DLL"), DynamicLibrary::Status::Loaded);
    ASSERT_EQ(lan.load("DornakIP.DLL"), DynamicLibrary::Status::Loaded);
    const auto serialBind = serial.entry<tarlon::NewZorbetComFn>("NewZorbetCom");
    const auto lanBind = lan.entry<tarlon::NewZorbetComFn>("NewZorbetCom");
    // Both calls get identical arguments, so the different results come from the library alone: -3
    // is the refusal, 128 the port number of the bound adapter.
    EXPECT_EQ(serialBind("192.168.1.20", 2000, 2000, 5000, 1, 0, 0), -3);
    EXPECT_EQ(lanBind("192.168.1.20", 2000, 2000, 5000, 1, 0, 0), 128);
    // Each library keeps its own settings.
    serial.entry<tarlon::S5SetRepeatFn>("S5SetRepeat")(7);
    // The argument -1 asks for the present value. It is still 2 here although the serial library
    // was just set to 7, so the two share no settings.
    EXPECT_EQ(lan.entry<tarlon::S5SetRepeatFn>("S5SetRepeat")(-1), 2);
    EXPECT_EQ(lan.entry<tarlon::WEPFn>("WEP")(0), 1);
}

TEST(DornakModules, LineThatDoesNotOpenReportsIt)
{
    ::setenv("TARLON_COM9", "/nonexistent/line", 1);
    DynamicLibrary library;
    ASSERT_EQ(library.load("Dornak.DLL"), DynamicLibrary::Status::Loaded);
    S7 ag {};
    // Com counts from 0, so 8 stands for COM9, the port whose path was set above to one that
    // cannot be opened.
    ag.Com = 8;
    ag.Code = kCallerCode;
    EXPECT_EQ(library.entry<tarlon::S5InitFn>("S5Init")(&ag, 0), 0);
    EXPECT_EQ(ag.Fehler, 0x8003);
    EXPECT_EQ(ag.AGIstInitialisiert, 0);
}

} // namespace
