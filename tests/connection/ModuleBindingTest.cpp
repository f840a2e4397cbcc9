// The driver binding with the real libraries of the program folder: Dornak
// and DornakE bound by name, and the fallbacks when a program folder lacks a
// driver or holds one that does not load or refuses to start.

#include "ConnectionTestSupport.h"

#include "common/DriverStandby.h"
#include "connection/DriverBinding.h"
#include "connection/Messages.h"
#include "platform/Folders.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace tarlon::connection::test {
namespace {

namespace fs = std::filesystem;
using Report = ScriptedHost::Report;

// Compared for equality below, so the test fails both when an S5 driver lacks a further entry and
// when it starts to export one of these.
const std::set<std::string> kS7Only = { "S7GetCPUName", "S7RamnachRom", "S7DoPassword" };

// The binding is built without scripted files, so it works on the libraries in the real program
// folder.
class RealDrivers : public testing::TestWithParam<const char*>
{
protected:
    ScriptedHost host;
    DriverBinding binding { host };
};

TEST_P(RealDrivers, BindEveryS5EntryByName)
{
    // Checked first so that a library missing from the folder is told apart from one that fails to
    // load.
    ASSERT_EQ(binding.ProgramFileExists(GetParam()), 1);
    ASSERT_EQ(binding.LoadDriver(GetParam()), 1) << GetParam();
    EXPECT_TRUE(host.reports.empty());
    EXPECT_EQ(binding.DriverPath(), (platform::programFolder() / platform::sharedObjectName(GetParam())).string());
    const DriverApi& api = binding.Api();
    std::set<std::string> standBys;
// Expanded once for each entry of the driver table, so an entry added to TARLON_DRIVER_ENTRIES is
// checked without a change here. A null entry ends the test at once; a stand-by is only collected
// by name.
#define TARLON_CHECK_ENTRY(name, result, params) \
    ASSERT_NE(api.name, nullptr) << #name;        \
    if (isStandbyEntry(api.name))                 \
        standBys.insert(#name);
    TARLON_DRIVER_ENTRIES(TARLON_CHECK_ENTRY)
#undef TARLON_CHECK_ENTRY
    EXPECT_EQ(standBys, kS7Only);

    // An S7 entry of an S5 driver refuses like a refused job.
    S7 ag {};
    uint8_t buffer[52] = {};
    EXPECT_EQ(api.S7GetCPUName(&ag, 0x01320004, buffer, 52), 0);
    EXPECT_EQ(ag.Fehler, kStatusEntryMissing);
    // This entry is not in kS7Only, so the answer comes from the library itself and not from a
    // stand-by.
    EXPECT_EQ(api.S5SetRepeat(-1), 2);
    EXPECT_EQ(binding.UnloadDriver(), 1);
}

INSTANTIATE_TEST_SUITE_P(Libraries, RealDrivers, testing::Values("Dornak.DLL", "DornakE.DLL"));

// A program folder of the test's own, with copies of the build's libraries.
class ProgramFolder : public testing::Test
{
protected:
    ProgramFolder()
        : m_built(platform::programFolder())
        , m_folder("TARLON_PROGRAM_DIR", dir.path().string())
    {
        host.strings[msg::kEmulatorFiles] = "EMULATOR FILES";
    }

    // Copies a built library under a name of the test's choice, which lets the refusing library
    // pose as dornakip.so.
    void install(const std::string& file, const std::string& from)
    {
        fs::copy_file(m_built / from, dir / file, fs::copy_options::overwrite_existing);
    }

    tarlon::test::TempDir dir;
    ScriptedHost host;

private:
    // Must stay declared before m_folder: it keeps the build's folder, and once m_folder has
    // redirected TARLON_PROGRAM_DIR, programFolder() would give the test's own folder, leaving
    // install nothing to copy from.
    fs::path m_built;
    tarlon::test::ScopedEnvironment m_folder;
};

TEST_F(ProgramFolder, MissingAndRefusingDriversFallBackToDornak)
{
    install("dornak.so", "dornak.so");
    tarlon::test::writeFile(dir / "dornako.so", "not a library");
    install("dornakip.so", "connectiontestrefusing.so");
    DriverBinding binding { host };

    struct Row
    {
        int32_t type;
        Report report;
    };
    const Row rows[] = {
        { 1, { msg::kLoadFailed, "dornako.so", 0 } }, // does not load
        { 4, { msg::kLoadFailed, "dornakip.so", 0 } }, // refuses to start
        { 2, { msg::kFileMissing, "EMULATOR FILES", 0 } }, // no DornakE, no engine
    };
    // One binding serves all rows, so from the second row on dornak.so is still bound when the
    // next configured driver is tried and fails.
    for (const Row& r : rows) {
        host.reports.clear();
        // Needed in each round, because the fallback of the round before has written 0 into the
        // setting.
        host.settings.interfaceType = r.type;
        EXPECT_EQ(binding.LoadDefaultDriver(), 0) << r.type;
        EXPECT_EQ(host.reports, (std::vector<Report> { r.report })) << r.type;
        EXPECT_EQ(host.settings.interfaceType, 0) << r.type;
        EXPECT_EQ(binding.DriverPath(), (dir / "dornak.so").string()) << r.type;
        EXPECT_TRUE(binding.IsDriverLoaded());
    }
}

TEST_F(ProgramFolder, DornakEWithoutTheEngineIsNotBound)
{
    install("dornak.so", "dornak.so");
    install("dornake.so", "dornake.so");
    DriverBinding binding { host };
    host.settings.interfaceType = 2;
    // dornake.so is present here, yet the missing engine alone is enough for the fallback, and the
    // message names the emulator files instead of a library.
    EXPECT_EQ(binding.LoadDefaultDriver(), 0);
    EXPECT_EQ(host.reports, (std::vector<Report> { { msg::kFileMissing, "EMULATOR FILES", 0 } }));
    EXPECT_FALSE(binding.IsEngineLoaded());
    EXPECT_EQ(binding.DriverPath(), (dir / "dornak.so").string());

    // Asked for by name, DornakE refuses to start without its engine.
    host.reports.clear();
    EXPECT_EQ(binding.LoadDriver("DornakE.DLL"), 0);
    EXPECT_EQ(host.reports, (std::vector<Report> { { msg::kFileMissing, "EMULATOR FILES", 0 } }));
    EXPECT_FALSE(binding.IsEmulatorDriverBound());
}

TEST_F(ProgramFolder, WithoutDornakNoDriverIsBound)
{
    DriverBinding binding { host };
    EXPECT_EQ(binding.ProgramFileExists("Dornak.DLL"), 0);
    // A folder with the right name shows that the check asks for a file and not merely for an
    // existing path.
    fs::create_directory(dir / "dornakip.so");
    EXPECT_EQ(binding.ProgramFileExists("DornakIP.DLL"), 0) << "a folder is no library";
    host.settings.interfaceType = 0;
    EXPECT_EQ(binding.LoadDefaultDriver(), 0);
    EXPECT_EQ(host.reports, (std::vector<Report> { { msg::kFileMissing, "dornak.so", 0 } }));
    // The type was 0 already, so there is no other driver to fall back to; -1 records that none is
    // bound, and the table below stays null.
    EXPECT_EQ(host.settings.interfaceType, -1);
    EXPECT_FALSE(binding.IsDriverLoaded());
    EXPECT_EQ(binding.Api().S5Init, nullptr);
}

} // namespace
} // namespace tarlon::connection::test
