// Opening and closing the PLC connection against a scripted driver: the
// order of the driver calls, the pause between telegrams and the S-flag
// area by CPU, bus paths, the modem dial, the S7 station and its
// protection, and the emulator document's driver.

#include "ConnectionTestSupport.h"

#include "common/DriverStandby.h"
#include "connection/Messages.h"
#include "connection/PlcConnection.h"

#include <gtest/gtest.h>

namespace tarlon::connection::test {
namespace {

using Report = ScriptedHost::Report;
using Jobs = std::vector<std::string>;

// The members are built in the order they are declared, and that order is needed: the binding is
// given the host and the files, and the connection the host and the binding. Tests script the
// driver's answers and the host's settings first, then open or close, and read back the recorded
// calls.
class Connection : public testing::Test
{
protected:
    Connection()
    {
        // The scripted driver is reached through a static function, so calls and answers left by
        // an earlier test would otherwise show up in this one.
        ScriptedDriver::current().reset();
        // These are the libraries the binding can find. A test that needs one absent erases it
        // from the same set under its lower-case name, such as dornake.so.
        files.present({ "Dornak.DLL", "DornakIP.DLL", "DornakH1.DLL", "DornakE.DLL", "QUORLDLL32.DLL", "Tivrel.DLL",
            "TivrelIP.DLL" });
        record.Com = 0;
        record.Code = kCallerCode;
        host.settings.blockPause = 220;
    }

    // The serial S5 driver bound, as the program starts.
    void start()
    {
        // Settings that decide which library is bound, such as the interface type or S7 mode, have
        // to be in place before this call.
        ASSERT_EQ(binding.LoadDefaultDriver(), 1);
        // Drops what loading the library recorded, so that jobs() begins with the first call of
        // the open itself.
        driver.calls.clear();
    }

    // The last pause handed to the driver.
    intptr_t lastPause() const
    {
        // -1 means that no pause was recorded, which keeps a missing call apart from a pause of 0.
        const auto args = driver.lastArgs("S5SetBlockPause");
        return args.empty() ? -1 : args[0];
    }

    ScriptedDriver& driver = ScriptedDriver::current();
    ScriptedHost host;
    ScriptedLibraries files;
    DriverBinding binding { host, files };
    PlcConnection connection { host, binding };
    S7 record {};
};

TEST_F(Connection, OpensTestsAndClosesAnS5Plc)
{
    start();
    ASSERT_EQ(connection.OpenPlcConnection(record, 1), 1);
    // The order is fixed: the line is opened, the PLC is tested, and only then is the CPU name
    // read from its memory.
    EXPECT_EQ(driver.jobs(), (Jobs { "S5Init", "S5AGTest", "S5RdAdr" }));
    EXPECT_EQ(driver.lastArgs("S5Init"), (std::vector<intptr_t> { 0 }));
    EXPECT_EQ(connection.ClosePlcConnection(record), 1);
    EXPECT_EQ(driver.jobs().back(), "S5Exit");
    EXPECT_EQ(driver.lastArgs("S5Exit"), (std::vector<intptr_t> { 0 }));
    EXPECT_FALSE(record.AGIstInitialisiert);
}

// With dynamicAccess set, the line stays open between jobs, so a second open and a close without
// an error send no S5Init and no S5Exit.
TEST_F(Connection, KeepOpenOnlyFlushesUntilAnErrorIsLeft)
{
    start();
    host.settings.dynamicAccess = 1;
    ASSERT_EQ(connection.OpenPlcConnection(record, 1), 1);
    driver.calls.clear();
    EXPECT_EQ(connection.OpenPlcConnection(record, 1), 1);
    EXPECT_EQ(connection.ClosePlcConnection(record), 1);
    // One flush comes from the second open and one from the close.
    EXPECT_EQ(driver.jobs(), (Jobs { "S5FlushCom", "S5FlushCom" }));
    EXPECT_EQ(host.pauses, (std::vector<int> { 20 }));

    // A status word left by a failed job: the close releases the line.
    record.Fehler = 0x0001;
    EXPECT_EQ(connection.ClosePlcConnection(record), 1);
    EXPECT_EQ(driver.jobs().back(), "S5Exit");
}

TEST_F(Connection, TheInitModeFollowsTheModem)
{
    start();
    struct Row
    {
        int32_t option;
        bool connected;
        intptr_t mode;
    };
    // Mode 2 is reached in two ways, by the option or by a modem already connected. The second row
    // has both, so nothing is dialled and the single S5Init carries 2.
    for (const Row& r : { Row { 0, false, 0 }, Row { 1, true, 2 }, Row { 0, true, 2 } }) {
        host.modemOption = r.option;
        host.modemConnected = r.connected;
        // The open of the row before leaves the record marked as connected, so each row starts
        // from an empty one. That also wipes the caller code, which is why it is set again.
        record = {};
        record.Code = kCallerCode;
        connection.OpenPlcConnection(record, 1);
        EXPECT_EQ(driver.lastArgs("S5Init"), (std::vector<intptr_t> { r.mode })) << r.option << r.connected;
    }
}

// One row per CPU: its identification, the configured pause and S-flag
// address, and the pause and S-flag area the open leaves.
struct PauseCase
{
    const char* name;
    uint16_t k2;
    uint16_t headerLength;
    uint16_t cpuKennung;
    const char* cpuName;
    // 0 means that no pause is configured. The open then stores 275 in the settings, as the
    // ZeroPauseStored row shows.
    int32_t setting;
    // 0 leaves the choice of the S-flag area to the CPU; another value wins over it.
    // Identification 0x0105 gives 0xE000 by itself, but 0xE800 once that address is configured.
    uint16_t sFlags;
    intptr_t pause;
    uint16_t areaS;
    // Differs from the pause sent when the CPU needs its own value: the adjustment goes to the
    // driver only and is not written back. Cpu943 sends 80 while the setting becomes 275.
    int32_t settingAfter;
};

// The long pause is a lower limit: a setting of 220 is raised to 385, while 500 is already longer
// and is sent unchanged. The pause of 210 works the other way and goes below the configured 220.
// Identification 0x0127 alone decides nothing: with 0x0202 as the other identification it gets
// 385, with 0x0101 the plain 220.
const PauseCase kPauses[] = {
    { "Plain", 0x0003, 10, 0, "", 220, 0, 220, 0xE400, 220 },
    { "ZeroPauseStored", 0x0003, 10, 0, "", 0, 0, 275, 0xE400, 275 },
    { "LongPauseForKind9", 9, 5, 0, "", 220, 0, 385, 0xE400, 220 },
    { "LongPauseKeepsALongerSetting", 9, 5, 0, "", 500, 0, 500, 0xE400, 500 },
    { "Cpu0106", 0x0106, 5, 0, "", 220, 0, 210, 0xE400, 220 },
    { "LongPauseFor0127On0202", 0x0127, 5, 0x0202, "", 220, 0, 385, 0xE400, 220 },
    { "Cpu0127OnOtherIsPlain", 0x0127, 5, 0x0101, "", 220, 0, 220, 0xE400, 220 },
    { "D10AWordAddressed", 0xD10A, 5, 0, "", 220, 0, 385, 0xEA00, 220 },
    { "LowNibble6", 0x0016, 10, 0, "", 220, 0, 210, 0xE400, 220 },
    { "LowNibble15", 0x001F, 10, 0, "", 220, 0, 210, 0xE400, 220 },
    { "LowByte5", 0x0105, 10, 0, "", 220, 0, 220, 0xE000, 220 },
    { "LowNibble8", 0x0018, 5, 0, "", 220, 0, 220, 0xEA00, 220 },
    { "Cpu943", 0x0016, 10, 0, "CPU943v", 0, 0, 80, 0xE400, 275 },
    { "SettingGivesTheArea", 0x0105, 10, 0, "", 220, 0xE800, 220, 0xE800, 220 },
};

class PauseTuning : public Connection, public testing::WithParamInterface<PauseCase>
{
};

TEST_P(PauseTuning, ByCpu)
{
    const PauseCase& c = GetParam();
    start();
    // The identification has to be scripted before the open, because the open chooses the pause
    // and the S-flag area from it.
    driver.sys.ZweiteCPUKennung = c.k2;
    driver.sys.BstKopfLaenge = c.headerLength;
    driver.sys.CPUKennung = c.cpuKennung;
    // Copies the characters without a terminator; the rest of the buffer stays as the reset left
    // it.
    std::memcpy(driver.cpuName.data(), c.cpuName, std::strlen(c.cpuName));
    host.settings.blockPause = c.setting;
    host.settings.sFlagAddress = c.sFlags;
    ASSERT_EQ(connection.OpenPlcConnection(record, 1), 1);
    EXPECT_EQ(lastPause(), c.pause);
    EXPECT_EQ(record.SysErw.AdrS, c.areaS);
    EXPECT_EQ(host.settings.blockPause, c.settingAfter);
}

// The row name becomes part of the test name, so it has to be unique in the table and may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, PauseTuning, testing::ValuesIn(kPauses),
    [](const testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

TEST_F(Connection, AFailedOpenTakesTheSFlagSetting)
{
    start();
    driver.results["S5Init"] = 0;
    // A value that is neither the setting nor a CPU's area, so that the check below proves the
    // failed open has overwritten it.
    record.SysErw.AdrS = 0x1234;
    host.settings.sFlagAddress = 0;
    EXPECT_EQ(connection.OpenPlcConnection(record, 1), 0);
    // The setting is taken as it is, even when it is 0. No CPU was identified, so the usual 0xE400
    // is not put in its place.
    EXPECT_EQ(record.SysErw.AdrS, 0);
    EXPECT_EQ(driver.count("S5AGTest"), 0);
}

// start() is left out on purpose. The open has to notice the missing driver itself and leave a
// status word in the record, and the close fails as well.
TEST_F(Connection, NoDriverBoundFailsWithoutACall)
{
    EXPECT_EQ(connection.OpenPlcConnection(record, 1), 0);
    EXPECT_EQ(record.Fehler, kStatusEntryMissing);
    EXPECT_TRUE(driver.calls.empty());
    EXPECT_EQ(connection.ClosePlcConnection(record), 0);
}

// ---- bus paths ----

// One row: the kinds of entries 1 to 8 (option bits in the top five bits)
// and the entry whose hop is asked for; the call and its value.
struct HopCase
{
    const char* name;
    // The kind sits in the low eleven bits: 0x0820 is kind 32 with an option bit set. Entries that
    // a row does not list are 0, which ends the path.
    std::array<uint16_t, 8> kinds;
    // Counted from 0, so 1 asks for the hop of the second entry.
    int entry;
    HopCall call;
    int32_t value;
};

constexpr uint16_t kOpt = 0x0800;

// The test gives each entry the first address byte 0x10 plus its index, so a value shows whose
// address was used. Mostly it is the entry's own, such as 0x12 for entry 2. In
// PlainAfterH1BeforeKormux it is 0x13, the address of the entry that follows. When a plain entry
// comes last behind H1, the first entry decides: access kind 4 gives the S5 hop, kind 2 gives
// none.
const HopCase kHops[] = {
    { "L1Station", { 4, kOpt | 2 }, 1, HopCall::ConnectL1CP, 0x11 },
    { "S5BehindL1", { 4, kOpt | 2, kOpt | 1 }, 2, HopCall::ConnectS5OnL1CP, 0 },
    { "S5BehindH1", { 4, kOpt | 32, kOpt | 1 }, 2, HopCall::ConnectS5OnH1CP, 0 },
    { "S5BehindL2", { 4, kOpt | 64, kOpt | 1 }, 2, HopCall::ConnectS5OnL2CP, 0 },
    { "S5BehindUnknown", { 4, kOpt | 256, kOpt | 1 }, 2, HopCall::None, 0 },
    { "KormuxOnLine", { kOpt | 16 }, 0, HopCall::ConnectKORMUX, 0x10 },
    { "KormuxBehindH1", { 4, kOpt | 32, kOpt | 16 }, 2, HopCall::ConnectKORMUXOnH1CP, 0x12 },
    { "KormuxBehindL2", { 4, kOpt | 64, kOpt | 16 }, 2, HopCall::ConnectKORMUXOnL2CP, 0x12 },
    { "H1Processor", { 4, kOpt | 32 }, 1, HopCall::ConnectH1CP, 0 },
    { "L2Processor", { 4, kOpt | 64 }, 1, HopCall::ConnectL2CP, 0x11 },
    { "PlainAfterS5", { 1, 2 }, 1, HopCall::ConnectS5OnL1CP, 0 },
    { "PlainAfterH1BeforeKormux", { 4, 32, 1, 16 }, 2, HopCall::ConnectKORMUXOnH1CP, 0x13 },
    { "PlainAfterH1BeforeOther", { 4, 32, 1, 2 }, 2, HopCall::ConnectS5OnH1CP, 0 },
    { "PlainLastAfterH1WithH1Access", { 4, 32, 1 }, 2, HopCall::ConnectS5OnH1CP, 0 },
    { "PlainLastAfterH1WithoutH1Access", { 2, 32, 1 }, 2, HopCall::None, 0 },
    { "PlainKormuxAfterL2", { 4, 64, 16 }, 2, HopCall::ConnectKORMUXOnL2CP, 0x12 },
    { "PlainAfterL2", { 4, 64, 1 }, 2, HopCall::ConnectS5OnL2CP, 0 },
    { "EmptyEntry", { 4, 0 }, 1, HopCall::None, 0 },
    { "FirstEntryOnlyNamesTheAccess", { 4, kOpt | 32 }, 0, HopCall::None, 0 },
};

// The hop is worked out from the entries alone, so these rows need neither a driver nor a host.
class BusPathHops : public testing::TestWithParam<HopCase>
{
};

TEST_P(BusPathHops, FollowTheKindsAround)
{
    const HopCase& c = GetParam();
    std::array<BusPathEntry, 8> entries {};
    for (size_t i = 0; i < 8; ++i) {
        entries[i].type = c.kinds[i];
        // A different byte for each entry; with equal ones a hop that takes its neighbour's
        // address would go unnoticed.
        entries[i].address[0] = uint8_t(0x10 + i);
    }
    const Hop hop = BusPathHop(entries, c.entry);
    EXPECT_EQ(hop.call, c.call);
    EXPECT_EQ(hop.value, c.value);
}

INSTANTIATE_TEST_SUITE_P(Rows, BusPathHops, testing::ValuesIn(kHops),
    [](const testing::TestParamInfo<HopCase>& info) { return std::string(info.param.name); });

class BusPath : public Connection
{
protected:
    // An H1 access, an H1 processor with its station address and a
    // selector, and the S5 CPU behind it.
    void configure()
    {
        // The tests call configure() before start(), so the path is already in the settings when
        // the library is chosen.
        host.settings.busPathSelect = 1;
        host.settings.h1AdapterName = "eth1";
        auto& e = host.settings.busPaths;
        e[0].type = 4;
        e[1].type = kOpt | 32;
        e[1].address = { 0x08, 0x00, 0x06, 0x01, 0x02, 0xA3 };
        const char tsap[] = "S5PGCONN";
        // Copies the eight characters without their terminator. The H1 hop then sends 14 bytes,
        // six of address and eight of selector.
        std::memcpy(e[1].parameters.data(), tsap, 8);
        e[2].type = kOpt | 1;
    }
};

TEST_F(BusPath, IsSetUpHopByHopOnTheH1Driver)
{
    configure();
    start();
    ASSERT_EQ(connection.OpenPlcConnection(record, 1), 1);
    EXPECT_EQ(driver.file, "dornakh1.so");
    EXPECT_EQ(driver.count("S5SetAdapterName"), 1);
    const Jobs jobs = driver.jobs();
    // Stops the test if the list is short, since the range of four jobs below would otherwise run
    // past its end.
    ASSERT_GE(jobs.size(), 4u);
    // The path is complete before S5Init: first the access, then each hop from the near end to the
    // far one.
    EXPECT_EQ(Jobs(jobs.begin(), jobs.begin() + 4), (Jobs { "S5InitForPath", "S5ConnectH1CP", "S5ConnectS5OnH1CP", "S5Init" }));
    EXPECT_EQ(host.statusTexts, (std::vector<std::string> { "08.00.06.01.02.a3" }));
    const auto h1 = std::find_if(driver.calls.begin(), driver.calls.end(),
        [](const DriverCall& c) { return c.entry == "S5ConnectH1CP"; });
    // Bytes 0 to 5 are the station address; the selector follows from byte 6.
    EXPECT_EQ(std::string(h1->bytes.begin() + 6, h1->bytes.end()), "S5PGCONN");

    driver.calls.clear();
    EXPECT_EQ(connection.ClosePlcConnection(record), 1);
    // The path is taken down from the far end: the S5 CPU behind H1, then the processor, then the
    // line.
    EXPECT_EQ(driver.jobs(), (Jobs { "S5DeleteS5OnH1Path", "S5DeleteCPPath", "S5Exit" }));
}

TEST_F(BusPath, AHopThatFailsTearsThePathDown)
{
    configure();
    start();
    driver.results["S5ConnectS5OnH1CP"] = 0;
    EXPECT_EQ(connection.OpenPlcConnection(record, 1), 0);
    // The hop that failed is deleted along with the one before it, and S5Init is not sent.
    EXPECT_EQ(driver.jobs(), (Jobs { "S5InitForPath", "S5ConnectH1CP", "S5ConnectS5OnH1CP", "S5DeleteS5OnH1Path",
                                 "S5DeleteCPPath", "S5Exit" }));
    // The record keeps the status of the failed hop, although three more driver jobs follow it.
    EXPECT_EQ(record.Fehler, driver.failStatus);
}

TEST_F(BusPath, WithoutASelectorTheH1HopSendsNone)
{
    configure();
    host.settings.busPaths[1].parameters.fill(0);
    start();
    connection.OpenPlcConnection(record, 1);
    const auto h1 = std::find_if(driver.calls.begin(), driver.calls.end(),
        [](const DriverCall& c) { return c.entry == "S5ConnectH1CP"; });
    ASSERT_NE(h1, driver.calls.end());
    // Only the six address bytes are left: a selector of zeros counts as none and is not sent as
    // eight zero bytes.
    EXPECT_EQ(h1->bytes.size(), 6u);
}

// ---- modem ----

TEST_F(Connection, ACancelledDialReleasesTheLine)
{
    // No phonebook answer is scripted in this test, and the dial then counts as cancelled.
    start();
    host.modemOption = 1;
    host.settings.language = 1;
    record.Com = 3;
    EXPECT_EQ(connection.OpenPlcConnection(record, 1), 0);
    EXPECT_EQ(record.Fehler, 0x9000);
    EXPECT_EQ(host.phonebookCalls, (std::vector<std::pair<int32_t, int32_t>> { { 77, 2 } }));
    EXPECT_EQ(driver.lastArgs("ComGetHandle"), (std::vector<intptr_t> { 3 }));
    // The mode of S5Exit depends on the modem: 2 after a dial that came to nothing, 1 when a
    // dialled line is up, 0 without a modem.
    EXPECT_EQ(driver.lastArgs("S5Exit"), (std::vector<intptr_t> { 2 }));
    EXPECT_FALSE(host.modemConnected);
}

TEST_F(Connection, ADialledLineIsTestedAndStaysUp)
{
    start();
    host.modemOption = 1;
    host.phonebookAnswers = { kModemConnected };
    ASSERT_EQ(connection.OpenPlcConnection(record, 1), 1);
    EXPECT_TRUE(host.modemConnected);
    EXPECT_EQ(host.pauses, (std::vector<int> { 100 }));
    std::vector<intptr_t> modes;
    for (const DriverCall& c : driver.calls)
        if (c.entry == "S5Init")
            modes.push_back(c.args[0]);
    // The line is first opened with mode 1 for dialling and, once the modem has connected, again
    // with mode 2 for the PLC.
    EXPECT_EQ(modes, (std::vector<intptr_t> { 1, 2 }));

    // The next open tests the PLC over the dialled line, and the close
    // tells the driver the modem is up.
    driver.calls.clear();
    ASSERT_EQ(connection.OpenPlcConnection(record, 1), 1);
    EXPECT_EQ(driver.lastArgs("S5Init"), (std::vector<intptr_t> { 2 }));
    // Still the one call from the first open, so a line that is up is not dialled again.
    EXPECT_EQ(host.phonebookCalls.size(), 1u);
    connection.ClosePlcConnection(record);
    EXPECT_EQ(driver.lastArgs("S5Exit"), (std::vector<intptr_t> { 1 }));
}

TEST_F(Connection, ABusyLineBecomesItsStatusWord)
{
    start();
    host.modemOption = 1;
    host.phonebookAnswers = { kModemBusy };
    EXPECT_EQ(connection.OpenPlcConnection(record, 1), 0);
    // The answer of the phonebook becomes a status word, 0x9004 for a busy line where a cancelled
    // dial gives 0x9000.
    EXPECT_EQ(record.Fehler, 0x9004);
}

// ---- S7 ----

class S7Station : public Connection
{
protected:
    // S7 mode is set in the constructor, so it holds before start() binds a library. Station 2 is
    // the number the reports below carry.
    S7Station()
    {
        host.s7Mode = true;
        record.PGNr = 2;
    }
};

TEST_F(S7Station, AnsweringStationConnects)
{
    start();
    ASSERT_EQ(connection.OpenPlcConnection(record, 1), 1);
    EXPECT_EQ(driver.file, "tivrel.so");
    EXPECT_EQ(driver.count("S5InitPGBus"), 1);
    // One request word (the protection list 0x0132 in the high half, its
    // index 4 in the low half), the buffer and its size.
    const std::vector<intptr_t> request = driver.lastArgs("S7GetCPUName");
    ASSERT_EQ(request.size(), 3u);
    EXPECT_EQ(request[0], 0x01320004);
    EXPECT_EQ(request[2], 52);
    EXPECT_EQ(host.passwordCalls, 0);
}

TEST_F(S7Station, AProtectedCpuAsksForThePassword)
{
    start();
    driver.protection.assign(52, 0);
    // The bytes at 17 and 19 hold the two levels that are compared. Both at 3 ask for the
    // password; 3 against 1 does not.
    driver.protection[17] = 3;
    driver.protection[19] = 3;
    host.passwordResult = 0;
    EXPECT_EQ(connection.OpenPlcConnection(record, 1), 0);
    EXPECT_EQ(host.passwordCalls, 1);
    // A refused password leaves this mark in the record, and the line is released before the open
    // returns.
    EXPECT_EQ(record.FehlerZeichen, 0xFFFF);
    EXPECT_EQ(driver.jobs().back(), "S5Exit");

    host.passwordResult = 1;
    EXPECT_EQ(connection.OpenPlcConnection(record, 1), 1);
    // Levels that differ mean no protection to pass.
    driver.protection[19] = 1;
    EXPECT_EQ(connection.OpenPlcConnection(record, 1), 1);
    // Three opens ask twice: once refused, once accepted, and not at all when the levels differ.
    EXPECT_EQ(host.passwordCalls, 2);
}

TEST_F(S7Station, AChosenStationIsTriedAgain)
{
    start();
    // A queued answer is used once, so only the first station select fails and the one after the
    // scan succeeds.
    driver.queued["S5InitPGBus"] = { 0 };
    host.scanAnswers = { { kScanStationChosen, 7 } };
    ASSERT_EQ(connection.OpenPlcConnection(record, 1), 1);
    EXPECT_EQ(host.reports, (std::vector<Report> { { msg::kNoStationAt, {}, 2 } }));
    // The chosen station goes into the record for this open and into the settings for later ones.
    EXPECT_EQ(record.PGNr, 7);
    EXPECT_EQ(host.settings.slaveNumber, 7);
    // The whole open is repeated for the chosen station, not just the station select.
    EXPECT_EQ(driver.count("S5Init"), 2);
}

TEST_F(S7Station, NoStationFoundEndsTheOpen)
{
    start();
    driver.results["S5InitPGBus"] = 0;
    EXPECT_EQ(connection.OpenPlcConnection(record, 1), 0);
    // No scan answer is scripted, so the scan finds nothing. The user is told first that station 2
    // is silent, then that there is no other.
    EXPECT_EQ(host.reports, (std::vector<Report> { { msg::kNoStationAt, {}, 2 }, { msg::kNoStationFound, {}, 0 } }));
}

// Cancel once started the open again, which showed the scan again: the
// user could leave only by the scan finding nothing. Cancel ends it now.
TEST_F(S7Station, CancelledScanEndsTheOpen)
{
    start();
    driver.results["S5InitPGBus"] = 0;
    // Two cancels are scripted so that a second scan would also be cancelled and show up in the
    // count, rather than end by finding nothing.
    host.scanAnswers = { { kScanCancelled, 0 }, { kScanCancelled, 0 } };
    EXPECT_EQ(connection.OpenPlcConnection(record, 1), 0);
    EXPECT_EQ(host.scans, 1);
    EXPECT_EQ(driver.count("S5Init"), 1);
}

TEST_F(S7Station, TheStationScanItselfGetsNoScan)
{
    start();
    driver.results["S5InitPGBus"] = 0;
    // The 0 turns off the scan and its reports. The scan opens the connection itself, so a silent
    // station would otherwise start another scan inside it.
    EXPECT_EQ(connection.OpenPlcConnection(record, 0), 0);
    EXPECT_EQ(host.scans, 0);
    EXPECT_TRUE(host.reports.empty());
}

TEST_F(S7Station, KeepOpenReinitSelectsTheStationAgain)
{
    start();
    host.settings.dynamicAccessS7 = 1;
    ASSERT_EQ(connection.OpenPlcConnection(record, 1), 1);
    driver.calls.clear();
    EXPECT_EQ(connection.ReinitPlcConnection(record), 1);
    // The line is kept, so it is only flushed, but the station is selected again; S5Init is not
    // repeated.
    EXPECT_EQ(driver.jobs(), (Jobs { "S5FlushCom", "S5InitPGBus" }));
}

// ---- reinit, CPU 94x ----

// A probe of an absent S5 station once went on to read the CPU name from a
// connection it opened for that: every absent address of the station scan
// opened the line again and reported the failure.
TEST_F(Connection, ReinitOfAnAbsentStationReadsNoCpuName)
{
    start();
    driver.results["S5InitPGBus"] = 0;
    record.PGNr = 5;
    EXPECT_EQ(connection.ReinitPlcConnection(record), 0);
    EXPECT_EQ(driver.count("S5RdAdr"), 0);
    EXPECT_EQ(driver.count("S5Init"), 0);
    EXPECT_TRUE(host.reports.empty());
    // The pause is handed to the driver even though the station did not answer.
    EXPECT_GE(driver.count("S5SetBlockPause"), 1);
}

TEST_F(Connection, Cpu94xIsReadFromTheCpuAndClosedWhenOpenedHere)
{
    start();
    std::memcpy(driver.cpuName.data(), "CPU944v1", 8);
    // The record is not connected yet, so the test opens the line itself and has to close it
    // again.
    EXPECT_EQ(connection.IsCpu94x(record), 1);
    EXPECT_FALSE(record.AGIstInitialisiert) << "opened for the test, closed again";

    std::memcpy(driver.cpuName.data(), "CPU945v1", 8);
    EXPECT_EQ(connection.IsCpu94x(record), 0);

    driver.results["S5RdAdr"] = 0;
    EXPECT_EQ(connection.IsCpu94x(record), 0);
    // A failed read of the name counts as "not a 94x" and leaves no error in the record.
    EXPECT_EQ(record.Fehler, 0);

    driver.results["S5Init"] = 0;
    EXPECT_EQ(connection.IsCpu94x(record), 0);
    // The single report belongs to the open that failed; the failed read before it reported
    // nothing.
    EXPECT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].id, 0);

    host.s7Mode = true;
    EXPECT_EQ(connection.IsCpu94x(record), 0);
}

// A driver that answered the open without marking the record connected
// made the CPU test open the connection again, and so on without end.
TEST_F(Connection, AnOpenThatLeavesTheRecordUnmarkedIsNotRepeated)
{
    start();
    driver.initMarksConnected = false;
    EXPECT_EQ(connection.OpenPlcConnection(record, 1), 1);
    EXPECT_EQ(driver.count("S5Init"), 1);
    // The CPU name is read only from a record marked as connected. Without the mark the read is
    // skipped, and the open still succeeds.
    EXPECT_EQ(driver.count("S5RdAdr"), 0);
}

// ---- emulator ----

TEST_F(Connection, AnEmulatorDocumentBindsDornakEForTheJob)
{
    start();
    host.activeDocSimulator = true;
    host.settings.busPathSelect = 1; // no bus path to the emulated PLC
    host.settings.busPaths[0].type = 2;
    ASSERT_EQ(connection.OpenPlcConnection(record, 1), 1);
    EXPECT_EQ(files.engineLoads, 1);
    const auto init = std::find_if(driver.calls.begin(), driver.calls.end(),
        [](const DriverCall& c) { return c.entry == "S5Init"; });
    ASSERT_NE(init, driver.calls.end());
    // Each recorded call keeps the library it went to, so this shows that the emulator driver was
    // bound before S5Init.
    EXPECT_EQ(init->file, "dornake.so");
    EXPECT_EQ(driver.count("S5InitForPath"), 0);
    EXPECT_TRUE(binding.IsEmulatorDriverBound());

    // Closing brings the configured driver back, also when the active
    // window has changed meanwhile.
    host.activeDocSimulator = false;
    EXPECT_EQ(connection.ClosePlcConnection(record), 1);
    EXPECT_EQ(driver.file, "dornak.so");
    // The bus path is still configured, but the open did not set it up, so the close must not
    // delete it.
    EXPECT_EQ(driver.count("S5DeleteCPPath"), 0);
}

TEST_F(Connection, TheConfiguredEmulatorKeepsItsDriver)
{
    host.settings.interfaceType = 2;
    start();
    host.activeDocSimulator = true;
    ASSERT_EQ(connection.OpenPlcConnection(record, 1), 1);
    EXPECT_EQ(connection.ClosePlcConnection(record), 1);
    EXPECT_EQ(driver.file, "dornake.so");
    // The library is loaded once, by start(). Since it is already the right one, neither the open
    // nor the close exchanges it.
    EXPECT_EQ(files.loads, (std::vector<std::string> { "dornake.so" }));
}

TEST_F(Connection, AnEmulatorDriverThatCannotBeBoundFailsTheOpen)
{
    start();
    // Removed only after start(), so the configured driver binds and just the change to the
    // emulator driver fails.
    files.files.erase("dornake.so");
    host.activeDocSimulator = true;
    EXPECT_EQ(connection.OpenPlcConnection(record, 1), 0);
    EXPECT_EQ(driver.count("S5Init"), 0);
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].id, msg::kFileMissing);
}

} // namespace
} // namespace tarlon::connection::test
