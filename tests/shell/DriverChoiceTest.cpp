/*
 * Checks which driver library is bound for an interface type in S5 or S7 mode, what replaces it
 * when it is missing or refused, and which settings reach the bound driver. A fake binding takes
 * the place of the libraries and logs what is loaded, while fake driver functions write their
 * arguments to the global g_calls. A test fills theSettings and the mode word, calls SelectDriver,
 * and then compares the log, the messages shown, the connection record AG and g_calls.
 * SelectDriver also writes back to theSettings, so a later call in the same test starts from the
 * changed values.
 */
#include "ShellTestApp.h"
#include "shell/DriverChoice.h"
#include "shell/ProfileSettings.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::shell;
using test::FakeDriverBinding;
using test::ShellTestApp;

namespace {

// What the bound driver was handed.
struct DriverCalls
{
    // The value -1 remains while the driver function has not been called; the tests use it to show
    // that a setting was not passed on.
    int timeout = -1;
    int repeat = -1;
    int blockPause = -1;
    int flags = -1;
    std::string adapterName;
    // Counted separately, because an empty name alone would not tell a missing call from a call
    // with an empty name.
    int adapterNameCalls = 0;
    int setBaudrate = -1;
    // What the fake driver returns for a baud rate: with 1 the interface command ends in message
    // 5201, with 0 in 5202.
    int setBaudrateAnswer = 1;
    int reportedBaudrate = 0;
    std::string lanAddress;
    int lanProtocol = 0;
    uint32_t lanLocal = 0;
    uint32_t lanMask = 0;
    // A negative answer stands for a driver without a LAN channel; OpenLanCom then returns the
    // port it was given.
    int lanAnswer = -3;
};
// Global because the fake driver functions are lambdas without captures and have no other way to
// reach the record.
DriverCalls g_calls;

// Clears the record and then installs the fakes, so calls from an earlier test cannot satisfy a
// check in the next one.
void fillDriver(DriverApi& api)
{
    g_calls = {};
    api.S5SetTimeOut = [](int32_t ticks) {
        g_calls.timeout = ticks;
        return 0;
    };
    api.S5SetRepeat = [](int32_t count) {
        g_calls.repeat = count;
        return 0;
    };
    api.S5SetBlockPause = [](int32_t pause) {
        g_calls.blockPause = pause;
        return 0;
    };
    api.S5SetFlags = [](int32_t flags) {
        g_calls.flags = flags;
        return 0;
    };
    api.S5SetAdapterName = [](const char* name) {
        g_calls.adapterName = name;
        ++g_calls.adapterNameCalls;
        return 1;
    };
    api.S5SetBaudrate = [](S7*, int32_t mask) {
        g_calls.setBaudrate = mask;
        return g_calls.setBaudrateAnswer;
    };
    api.S5GetBaudrate = [](S7*) { return g_calls.reportedBaudrate; };
    api.NewZorbetCom = [](const char* address, int32_t, int32_t, int32_t, int32_t protocol, uint32_t local,
                           uint32_t mask) {
        g_calls.lanAddress = address;
        g_calls.lanProtocol = protocol;
        g_calls.lanLocal = local;
        g_calls.lanMask = mask;
        return g_calls.lanAnswer;
    };
}

class DriverChoice : public testing::Test
{
protected:
    // The S5 and S7 values differ in each pair, such as 220 and 230 for the block pause, so a test
    // notices when the setting of the wrong mode is used.
    void SetUp() override
    {
        app.setDriverBinding(&binding);
        fillDriver(binding.api);
        theSettings.timeout = 5000;
        theSettings.timeoutS7 = 2500;
        theSettings.retries = 3;
        theSettings.retriesS7 = 4;
        theSettings.blockPause = 220;
        theSettings.blockPauseS7 = 230;
        theSettings.adapterBaud = 0x1000;
    }

    std::vector<uint32_t> messages() const { return app.shownIds(); }

    ShellTestApp app;
    FakeDriverBinding binding;
};

// One row of the table: the interface type and mode before SelectDriver, the libraries that fail,
// and the loads, messages, stored type and bound library expected afterwards. An empty bound means
// that no driver is left.
struct ChoiceCase
{
    const char* name;
    int32_t type;
    bool s7;
    std::vector<std::string> missing;
    std::vector<std::string> refused;
    // A refused library appears here because it was loaded before being turned down; a missing one
    // does not.
    std::vector<std::string> loads;
    std::vector<uint32_t> messages;
    int32_t typeAfter;
    std::string bound;
};

} // namespace

// A missing library gives message 5162, a refused one 5690. LAN types follow the mode: 4 becomes 5
// in S7, 5 becomes 4 in S5. After a failure the serial driver is normally tried and type 0 stored,
// but a failed S7 outside driver has no replacement and leaves -1. If the serial driver fails as
// well, the type is -1 and nothing is bound: "S5 outside and serial missing" shows 5162 twice,
// once for each library.
TEST_F(DriverChoice, TableAndFallbacks)
{
    const std::string E = "DornakE.DLL";
    const std::string Q = "QUORLDLL32.DLL";
    const ChoiceCase cases[] = {
        { "S5 serial", 0, false, {}, {}, { "Dornak.DLL" }, {}, 0, "Dornak.DLL" },
        { "S5 after a failure", -1, false, {}, {}, { "Dornak.DLL" }, {}, -1, "Dornak.DLL" },
        { "S7 serial", 3, true, {}, {}, { "Tivrel.DLL" }, {}, 3, "Tivrel.DLL" },
        { "S7 LAN from 4", 4, true, {}, {}, { "TivrelIP.DLL" }, {}, 5, "TivrelIP.DLL" },
        { "S5 LAN from 5", 5, false, {}, {}, { "DornakIP.DLL" }, {}, 4, "DornakIP.DLL" },
        { "S5 outside", 1, false, {}, {}, { "DornakO.DLL" }, {}, 1, "DornakO.DLL" },
        { "S7 outside", 1, true, {}, {}, { "TivrelO.DLL" }, {}, 1, "TivrelO.DLL" },
        { "emulator S5", 2, false, {}, {}, { E }, {}, 2, E },
        { "emulator S7", 2, true, {}, {}, { E }, {}, 2, E },
        { "S7 outside missing", 1, true, { "TivrelO.DLL" }, {}, {}, { 5162 }, -1, "" },
        { "S7 outside refused", 1, true, {}, { "TivrelO.DLL" }, { "TivrelO.DLL" }, { 5690 }, -1, "" },
        { "S7 serial missing", 0, true, { "Tivrel.DLL" }, {}, {}, { 5162 }, -1, "" },
        { "S5 LAN missing", 4, false, { "DornakIP.DLL" }, {}, { "Dornak.DLL" }, { 5162 }, 0, "Dornak.DLL" },
        // A refused outside S5 driver used to leave no driver bound; the
        // serial driver takes its place.
        { "S5 outside refused", 1, false, {}, { "DornakO.DLL" }, { "DornakO.DLL", "Dornak.DLL" }, { 5690 }, 0,
            "Dornak.DLL" },
        { "S5 outside and serial missing", 1, false, { "DornakO.DLL", "Dornak.DLL" }, {}, {}, { 5162, 5162 }, -1,
            "" },
        { "emulator engine missing", 2, false, { Q }, {}, { "Dornak.DLL" }, { 5162 }, 0, "Dornak.DLL" },
        { "emulator refused S7", 2, true, {}, { E }, { E, "Tivrel.DLL" }, { 5690 }, 0, "Tivrel.DLL" },
        { "S5 serial refused", 0, false, {}, { "Dornak.DLL" }, { "Dornak.DLL" }, { 5690 }, -1, "" },
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        binding.missing = { c.missing.begin(), c.missing.end() };
        binding.refused = { c.refused.begin(), c.refused.end() };
        // The binding and the app are shared by all rows, so the logs of the previous row are
        // emptied first.
        binding.loads.clear();
        binding.bound.clear();
        app.boxes.clear();
        // Mode word 4 selects S7 and 0 selects S5.
        app.setModeWord(c.s7 ? 4 : 0);
        theSettings.interfaceType = c.type;
        app.SelectDriver(1, 0);
        EXPECT_EQ(binding.loads, c.loads);
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(theSettings.interfaceType, c.typeAfter);
        EXPECT_EQ(binding.bound, c.bound);
    }
}

TEST_F(DriverChoice, EmulatorMessagesAndH1)
{
    // The missing emulator files are named by string 10153.
    binding.missing = { "QUORLDLL32.DLL" };
    theSettings.interfaceType = 2;
    // The adapter file itself is present here; the missing engine alone is enough to give the
    // message that names both files.
    app.SelectDriver(1, 0);
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].text, "Emulator (DornakE.DLL und QUORLDLL32.DLL)");
    EXPECT_EQ(binding.engineLoads, 0);

    // An S5 bus path from an H1 processor binds the H1 driver after Dornak.
    binding.missing.clear();
    binding.loads.clear();
    theSettings.interfaceType = 0;
    // Selection 1 goes with busPaths[0].
    theSettings.busPathSelect = 1;
    theSettings.busPaths[0].type = 0x0804; // option bits above the kind
    app.SelectDriver(0, 0);
    EXPECT_EQ(binding.loads, (std::vector<std::string> { "Dornak.DLL", "DornakH1.DLL" }));
    EXPECT_EQ(binding.bound, "DornakH1.DLL");
    // Dornak is loaded first and has to be released again when the H1 driver takes over.
    EXPECT_GE(binding.unloads, 1);
    binding.loads.clear();
    binding.missing = { "DornakH1.DLL" };
    app.SelectDriver(0, 0);
    // A missing H1 driver leaves type -1, although Dornak itself could be loaded.
    EXPECT_EQ(theSettings.interfaceType, -1);
}

TEST_F(DriverChoice, RecordAndDriverSettingsS5)
{
    theSettings.port = 1;
    // Just the low byte goes into the record: 0x103 arrives as 3.
    theSettings.localStation = 0x103;
    theSettings.mpiBaud = 1;
    theSettings.mpiSlot = 2;
    theSettings.blockPause = 0;
    theSettings.s5Flags = 4;
    theSettings.slaveNumber = 7;
    app.SelectDriver(1, 0);
    EXPECT_EQ(app.AG.Com, 1);
    EXPECT_EQ(app.AG.bLokNr, 3);
    EXPECT_EQ(app.AG.Code, kCallerCode);
    // The record does not take the setting as it stands: 1 becomes 2, while the slot is copied
    // unchanged.
    EXPECT_EQ(app.AG.bMPIBaudrate, 2);
    EXPECT_EQ(app.AG.bMPISlotImRack, 2);
    // The slave number 7 is held back until l1BusAccess is set; the second SelectDriver below then
    // passes it on.
    EXPECT_EQ(app.AG.PGNr, 0); // no L1 bus
    // The timeout is divided by 55 and rounded down: 5000 / 55 is 90.9, so the driver gets 90.
    EXPECT_EQ(g_calls.timeout, 90);
    EXPECT_EQ(g_calls.repeat, 3);
    // A pause of 0 becomes 275, and stays so in the settings.
    EXPECT_EQ(g_calls.blockPause, 275);
    EXPECT_EQ(theSettings.blockPause, 275);
    EXPECT_EQ(g_calls.flags, 4);
    // With no adapter name set, the driver function is not called at all; it is called once "eth1"
    // is set.
    EXPECT_EQ(g_calls.adapterNameCalls, 0);
    EXPECT_EQ(g_calls.setBaudrate, -1);

    theSettings.l1BusAccess = 1;
    theSettings.h1AdapterName = "eth1";
    app.SelectDriver(0, 0);
    EXPECT_EQ(app.AG.PGNr, 7);
    EXPECT_EQ(g_calls.adapterName, "eth1");
}

TEST_F(DriverChoice, RecordAndBaudRateS7)
{
    app.setModeWord(4);
    theSettings.portS7 = 2;
    // A slave number of 0 is replaced by 2 in S7 mode, in the record and in the settings alike.
    theSettings.slaveNumber = 0;
    // The driver's report is translated before it is stored: 0x200000 ends up as 0x100000 in
    // adapterBaud.
    g_calls.reportedBaudrate = 0x200000;
    app.SelectDriver(1, 0);
    EXPECT_EQ(app.AG.Com, 2);
    EXPECT_EQ(app.AG.PGNr, 2);
    EXPECT_EQ(theSettings.slaveNumber, 2);
    EXPECT_EQ(g_calls.timeout, 45); // 2500 / 55
    EXPECT_EQ(g_calls.repeat, 4);
    EXPECT_EQ(g_calls.blockPause, 230);
    EXPECT_EQ(g_calls.setBaudrate, 0x1000);
    // At start the adapter's rate is taken, without a message.
    EXPECT_EQ(theSettings.adapterBaud, 0x100000);
    EXPECT_TRUE(app.boxes.empty());

    // After the interface command the rate is reported.
    g_calls.setBaudrateAnswer = 0;
    // The second argument asks for the rate to be reported to the user. With 0 there, as in the
    // next call, the number of boxes stays at one.
    app.SelectDriver(0, 1);
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].id, 5202u);
    EXPECT_EQ(app.boxes[0].text, "57600");
    g_calls.setBaudrateAnswer = 1;
    app.SelectDriver(0, 0);
    EXPECT_EQ(app.boxes.size(), 1u);
    app.SelectDriver(0, 1);
    EXPECT_EQ(app.shownIds().back(), 5201u);
    // A rate without a text of its own gives a placeholder, and a report of 0 leaves the previous
    // rate in force.
    EXPECT_EQ(BaudRateText(0x8), "???k");
    EXPECT_EQ(BaudRateFromReport(0, 0x1000), 0x1000);
}

TEST_F(DriverChoice, NoDriverNoSettingsCalls)
{
    binding.missing = { "Dornak.DLL" };
    theSettings.port = 3;
    app.SelectDriver(1, 0);
    // The record is filled even when no driver could be bound; only the calls into the driver are
    // left out, so the timeout stays at -1.
    EXPECT_EQ(app.AG.Com, 3);
    EXPECT_EQ(app.AG.Code, kCallerCode);
    EXPECT_EQ(g_calls.timeout, -1);
    EXPECT_EQ(theSettings.interfaceType, -1);
}

TEST_F(DriverChoice, LanChannel)
{
    // Binds a driver first, because OpenLanCom goes through its NewZorbetCom function.
    app.SelectDriver(1, 0);
    theSettings.ipAddress = 0xC0A80017;
    theSettings.s7IpAddress = 0x0A000001;
    theSettings.h1AdapterName = "eth0";
    binding.adapters["eth0"] = { 0x0100007F, 0x000000FF };
    // A driver without a LAN channel keeps the port.
    EXPECT_EQ(app.OpenLanCom(1), 1);
    EXPECT_EQ(g_calls.lanAddress, "192.168.0.23");
    EXPECT_EQ(g_calls.lanProtocol, 1);
    EXPECT_EQ(g_calls.lanLocal, 0x0100007Fu);
    EXPECT_EQ(g_calls.lanMask, 0xFFu);
    g_calls.lanAnswer = 130;
    app.setModeWord(4);
    // The driver's answer 130 is now returned in place of the port. S7 mode also switches to
    // s7IpAddress and protocol 2.
    EXPECT_EQ(app.OpenLanCom(1), 130);
    EXPECT_EQ(g_calls.lanAddress, "10.0.0.1");
    EXPECT_EQ(g_calls.lanProtocol, 2);
    // With all bits set, each part must still come out as 255 and not as a negative number.
    EXPECT_EQ(DottedAddress(0xFFFFFFFF), "255.255.255.255");
}
