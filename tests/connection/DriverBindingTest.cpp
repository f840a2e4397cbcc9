// The driver binding against scripted library files: which driver the mode
// and the interface type bind, the fallback with its messages, and the
// table that a bound driver leaves.

#include "ConnectionTestSupport.h"

#include "common/DriverStandby.h"
#include "connection/DriverBinding.h"
#include "connection/Messages.h"

#include <gtest/gtest.h>

namespace tarlon::connection::test {
namespace {

using Report = ScriptedHost::Report;
using File = ScriptedLibraries::File;

// Gives each test a fresh scripted host, library set and binding. The scripted driver is one
// shared object that records the calls made to whichever library file the binding opens.
class Binding : public testing::Test
{
protected:
    // The scripted driver outlives a single test, so without the reset the recorded calls and
    // openResults of an earlier test would show up in the counts of the next.
    Binding() { ScriptedDriver::current().reset(); }

    ScriptedDriver& driver = ScriptedDriver::current();
    ScriptedHost host;
    ScriptedLibraries files;
    // Must stay declared after host and files: it is built from both, and as the last member it is
    // destroyed first, while they still exist.
    DriverBinding binding { host, files };
};

// One row: the mode, the configured interface type and what the program
// folder holds; then the driver bound, the type written back and the
// messages.
struct ChoiceCase
{
    const char* name;
    bool s7;
    int32_t type;
    std::vector<const char*> present;
    std::vector<const char*> broken; // present but not loadable
    // Names in shared-object form, dornak.so rather than Dornak.DLL, because the test uses them
    // unchanged as keys of openResults.
    std::vector<const char*> refusing; // S5OpenAll answers 0
    bool h1Path;
    // 1 only if the configured driver itself was bound; a fallback that succeeds still gives 0, as
    // OutsideMissingFallsBack shows with dornak.so bound.
    int result;
    const char* bound; // "" none
    // -1 if no driver is left, 0 after the serial driver stood in. The LAN types follow the mode:
    // a configured 5 becomes 4 in S5 mode, and a 4 becomes 5 in S7 mode.
    int32_t typeAfter;
    std::vector<Report> reports;
    // Can be true without the emulator's driver: in EmulatorRefusing the engine stays loaded
    // although dornak.so is bound in the end.
    bool engine;
};

// Code 5162 goes with a file that is missing, 5690 with one that is there but does not load or
// refuses to open. H1Missing ends without a driver although Dornak.DLL is present.
const ChoiceCase kChoices[] = {
    { "SerialS5", false, 0, { "Dornak.DLL" }, {}, {}, false, 1, "dornak.so", 0, {}, false },
    { "SerialMissing", false, 0, {}, {}, {}, false, 0, "", -1, { { 5162, "dornak.so", 0 } }, false },
    { "SerialRefusing", false, 0, { "Dornak.DLL" }, {}, { "dornak.so" }, false, 0, "", -1,
        { { 5690, "dornak.so", 0 } }, false },
    { "OutsideMissingFallsBack", false, 1, { "Dornak.DLL" }, {}, {}, false, 0, "dornak.so", 0,
        { { 5162, "dornako.so", 0 } }, false },
    { "OutsideBrokenFallsBack", false, 1, { "Dornak.DLL" }, { "DornakO.DLL" }, {}, false, 0, "dornak.so", 0,
        { { 5690, "dornako.so", 0 } }, false },
    { "OutsideAndSerialMissing", false, 1, {}, {}, {}, false, 0, "", -1,
        { { 5162, "dornako.so", 0 }, { 5162, "dornak.so", 0 } }, false },
    { "EmulatorBound", false, 2, { "Dornak.DLL", "DornakE.DLL", "QUORLDLL32.DLL" }, {}, {}, false, 1, "dornake.so", 2,
        {}, true },
    { "EmulatorWithoutEngine", false, 2, { "Dornak.DLL", "DornakE.DLL" }, {}, {}, false, 0, "dornak.so", 0,
        { { 5162, "EMULATOR FILES", 0 } }, false },
    { "EmulatorRefusing", false, 2, { "Dornak.DLL", "DornakE.DLL", "QUORLDLL32.DLL" }, {}, { "dornake.so" }, false,
        0, "dornak.so", 0, { { 5690, "dornake.so", 0 } }, true },
    { "S5LanOfTypeFive", false, 5, { "Dornak.DLL", "DornakIP.DLL" }, {}, {}, false, 1, "dornakip.so", 4, {}, false },
    { "S5LanMissing", false, 4, { "Dornak.DLL" }, {}, {}, false, 0, "dornak.so", 0,
        { { 5162, "dornakip.so", 0 } }, false },
    { "H1BusPath", false, 0, { "Dornak.DLL", "DornakH1.DLL" }, {}, {}, true, 1, "dornakh1.so", 0, {}, false },
    { "H1Missing", false, 0, { "Dornak.DLL" }, {}, {}, true, 0, "", -1, { { 5162, "dornakh1.so", 0 } }, false },
    // S7 mode: no S5 driver stands in for an S7 one.
    { "SerialS7", true, 0, { "Tivrel.DLL", "Dornak.DLL" }, {}, {}, false, 1, "tivrel.so", 0, {}, false },
    { "S7Missing", true, 3, { "Dornak.DLL" }, {}, {}, false, 0, "", -1, { { 5162, "tivrel.so", 0 } }, false },
    { "S7OutsideRefusing", true, 1, { "TivrelO.DLL", "Tivrel.DLL", "Dornak.DLL" }, {}, { "tivrelo.so" }, false, 0,
        "", -1, { { 5690, "tivrelo.so", 0 } }, false },
    { "S7LanOfTypeFour", true, 4, { "TivrelIP.DLL" }, {}, {}, false, 1, "tivrelip.so", 5, {}, false },
    { "S7Emulator", true, 2, { "DornakE.DLL", "QUORLDLL32.DLL" }, {}, {}, false, 1, "dornake.so", 2, {}, true },
    { "S7EmulatorMissing", true, 2, { "Tivrel.DLL", "Dornak.DLL" }, {}, {}, false, 0, "", -1,
        { { 5162, "EMULATOR FILES", 0 } }, false },
};

class DriverChoiceTable : public Binding, public testing::WithParamInterface<ChoiceCase>
{
};

TEST_P(DriverChoiceTable, BindsTheDriverOfModeAndType)
{
    const ChoiceCase& c = GetParam();
    host.s7Mode = c.s7;
    host.settings.interfaceType = c.type;
    // The message about a missing emulator carries this text in place of a file name, so it has to
    // be set before the binding reports.
    host.strings[msg::kEmulatorFiles] = "EMULATOR FILES";
    if (c.h1Path) {
        // With this bus path, type 0 leads to dornakh1.so instead of dornak.so, as the two H1 rows
        // expect.
        host.settings.busPathSelect = 1;
        host.settings.busPaths[0].type = 4;
    }
    for (const char* f : c.present)
        files.present({ f });
    // A broken file need not be in the row's present list: DornakO.DLL is entered here under its
    // key dornako.so.
    for (const char* f : c.broken)
        files.files[platform::sharedObjectName(f)] = File::Broken;
    for (const char* f : c.refusing)
        driver.openResults[f] = 0;

    EXPECT_EQ(binding.LoadDefaultDriver(), c.result);
    // Without a loaded driver the empty string is compared, whatever file name the scripted driver
    // still holds from a refused attempt.
    EXPECT_EQ(binding.IsDriverLoaded() ? driver.file : "", c.bound);
    EXPECT_EQ(host.settings.interfaceType, c.typeAfter);
    EXPECT_EQ(host.reports, c.reports);
    EXPECT_EQ(binding.IsEngineLoaded(), c.engine);
}

// GoogleTest needs these names to be unique and made of letters, digits or underscores, so a new
// row's name must keep to that.
INSTANTIATE_TEST_SUITE_P(Rows, DriverChoiceTable, testing::ValuesIn(kChoices),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(Binding, TheBoundFileIsNotBoundTwice)
{
    files.present({ "Dornak.DLL" });
    EXPECT_EQ(binding.LoadDriver("Dornak.DLL"), 1);
    // The other spelling leads to the same dornak.so, so the answer is 1 from the driver already
    // bound, with no second load and no second S5OpenAll.
    EXPECT_EQ(binding.LoadDriver("DORNAK.dll"), 1);
    EXPECT_EQ(files.loads.size(), 1u);
    EXPECT_EQ(driver.count("S5OpenAll"), 1);
    EXPECT_EQ(binding.DriverPath(), "/program/dornak.so");
}

TEST_F(Binding, EntriesTheLibraryLacksAnswerThroughStandBys)
{
    files.present({ "Dornak.DLL" });
    files.notExported["dornak.so"] = { "S5RdDir", "S7GetCPUName" };
    ASSERT_EQ(binding.LoadDriver("Dornak.DLL"), 1);
    const DriverApi& api = binding.Api();
    EXPECT_TRUE(isStandbyEntry(api.S5RdDir));
    EXPECT_FALSE(isStandbyEntry(api.S5RdBst));
    S7 ag {};
    uint16_t list[256] = {};
    // The stand-by can be called like a real entry: it answers 0 and leaves its status in
    // ag.Fehler. The count of 0 below shows that the call did not reach the driver.
    EXPECT_EQ(api.S5RdDir(&ag, 0, list, nullptr), 0);
    EXPECT_EQ(ag.Fehler, kStatusEntryMissing);
    EXPECT_EQ(driver.count("S5RdDir"), 0);
}

TEST_F(Binding, UnloadingClosesTheDriverOnceAndKeepsItsPath)
{
    files.present({ "Dornak.DLL" });
    ASSERT_EQ(binding.LoadDriver("Dornak.DLL"), 1);
    EXPECT_EQ(binding.UnloadDriver(), 1);
    // The second call finds nothing bound and answers 0; S5CloseAll and the release of the library
    // stay at one each.
    EXPECT_EQ(binding.UnloadDriver(), 0);
    EXPECT_EQ(driver.count("S5CloseAll"), 1);
    EXPECT_EQ(files.releases, 1);
    // After unloading, the entries are null rather than stand-bys, so the table may be called only
    // while a driver is loaded.
    EXPECT_EQ(binding.Api().S5Init, nullptr);
    EXPECT_FALSE(binding.IsDriverLoaded());
    EXPECT_EQ(binding.DriverPath(), "/program/dornak.so");
}

TEST_F(Binding, BindingAnotherDriverClosesThePreviousFirst)
{
    files.present({ "Dornak.DLL", "DornakIP.DLL" });
    ASSERT_EQ(binding.LoadDriver("Dornak.DLL"), 1);
    ASSERT_EQ(binding.LoadDriver("DornakIP.DLL"), 1);
    // Stops the test before calls[1] and calls[2] would be read past the end of the list.
    ASSERT_GE(driver.calls.size(), 3u);
    EXPECT_EQ(driver.calls[1].entry, "S5CloseAll");
    EXPECT_EQ(driver.calls[1].file, "dornak.so");
    EXPECT_EQ(driver.calls[2].entry, "S5OpenAll");
    EXPECT_EQ(driver.calls[2].file, "dornakip.so");
}

// A driver asked for by name that is missing is reported by its own name,
// and the configured driver takes its place.
TEST_F(Binding, AMissingDriverIsReportedAndTheConfiguredOneBound)
{
    files.present({ "Dornak.DLL" });
    // The result speaks of the driver asked for, so it is 0 even though another one is bound
    // afterwards.
    EXPECT_EQ(binding.LoadDriver("DornakH1.DLL"), 0);
    EXPECT_EQ(host.reports, (std::vector<Report> { { 5162, "dornakh1.so", 0 } }));
    EXPECT_TRUE(binding.IsDriverLoaded());
    EXPECT_EQ(driver.file, "dornak.so");
}

// A refusing serial driver asked for by name: one message, one further
// attempt by the fallback, then no driver.
TEST_F(Binding, ARefusingFallbackDriverEndsWithoutALoop)
{
    files.present({ "Dornak.DLL" });
    // The entry holds for every opening of dornak.so, so the fallback, which picks the same file,
    // is refused as well.
    driver.openResults["dornak.so"] = 0;
    EXPECT_EQ(binding.LoadDriver("Dornak.DLL"), 0);
    EXPECT_EQ(host.reports, (std::vector<Report> { { 5690, "dornak.so", 0 } }));
    EXPECT_EQ(driver.count("S5OpenAll"), 2);
    EXPECT_EQ(driver.count("S5CloseAll"), 0) << "a refused driver is released without being closed";
    EXPECT_FALSE(binding.IsDriverLoaded());
    EXPECT_EQ(host.settings.interfaceType, -1);
}

TEST_F(Binding, TheEngineLoadsOnceAndUnloadsOnce)
{
    files.present({ "QUORLDLL32.DLL" });
    EXPECT_EQ(binding.LoadEmulatorEngine(), 1);
    // An engine already loaded answers 1 again without a second load, and a single unload is then
    // enough to release it.
    EXPECT_EQ(binding.LoadEmulatorEngine(), 1);
    EXPECT_EQ(files.engineLoads, 1);
    EXPECT_EQ(binding.UnloadEmulatorEngine(), 1);
    EXPECT_EQ(binding.UnloadEmulatorEngine(), 0);
    EXPECT_EQ(files.engineReleases, 1);

    // A second binding over an empty library set gives the failing case, apart from the engine
    // state of the first.
    ScriptedLibraries empty;
    DriverBinding without { host, empty };
    EXPECT_EQ(without.LoadEmulatorEngine(), 0);
}

} // namespace
} // namespace tarlon::connection::test
