// The interface and bus settings commands: the values the driver really
// uses in the dialog, the time-out floor, the stored types, the closing of
// an open connection and the new driver, the test of the L1 slave, and the
// slave number's range in the bus settings. Against a driver table of the
// test's own and against the emulated PLC (DornakE).

#include "EmulatorTestSupport.h"
#include "ShellTestApp.h"

#include "connection/PlcConnection.h"
#include "settings/ProfileSettings.h"
#include "shell/frame/core/InterfaceCommands.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tarlon;
using namespace tarlon::shell;
namespace interfaceMsg = tarlon::shell::interface_message;

namespace {

// The driver's current values, as its setters answer a query (-1).
int32_t g_ticks = 100;
int32_t g_pause = 300;
int32_t g_repeats = 4;
int32_t g_flags = 0x7;
int32_t g_flushes = 0;
int32_t timeOut(int32_t t) { return t < 0 ? g_ticks : t; }
int32_t blockPause(int32_t p) { return p < 0 ? g_pause : p; }
int32_t repeat(int32_t r) { return r < 0 ? g_repeats : r; }
int32_t flags(int32_t f) { return f < 0 ? g_flags : f; }
int32_t flush(S7*)
{
    ++g_flushes;
    return 1;
}

class ScriptedDialogs : public InterfaceCommandHost
{
public:
    std::vector<std::function<bool(ProfileSettings&)>> interfaceSteps;
    std::vector<ProfileSettings> interfaceShown;
    std::vector<std::function<bool(BusDialogFields&)>> busSteps;
    std::vector<BusDialogFields> busShown;

    bool runInterfaceDialog(ProfileSettings& edited, bool) override
    {
        interfaceShown.push_back(edited);
        if (interfaceSteps.empty())
            return false;
        auto step = interfaceSteps.front();
        interfaceSteps.erase(interfaceSteps.begin());
        return step(edited);
    }
    bool runBusDialog(BusDialogFields& fields) override
    {
        busShown.push_back(fields);
        if (busSteps.empty())
            return false;
        auto step = busSteps.front();
        busSteps.erase(busSteps.begin());
        return step(fields);
    }
};

bool ok(ProfileSettings&)
{
    return true;
}

class InterfaceCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        access.api.S5SetTimeOut = timeOut;
        access.api.S5SetBlockPause = blockPause;
        access.api.S5SetRepeat = repeat;
        access.api.S5SetFlags = flags;
        access.api.S5FlushCom = flush;
        access.bound = true;
        app.setPlcAccess(&access);
        theSettings.timeout = 5500;
        theSettings.blockPause = 300;
    }
    void TearDown() override { app.setPlcAccess(nullptr); }

    test::ShellTestApp app;
    test::FakePlcAccess access;
    ScriptedDialogs dialogs;
    InterfaceCommands commands { app, dialogs };
};

// The dialog shows the setting where the driver uses it, else the
// driver's value; the repeats are always the driver's.
TEST_F(InterfaceCommandsTest, TheDialogShowsWhatTheDriverUses)
{
    struct Case
    {
        int32_t setting, ticks, shown;
    };
    for (const Case c : { Case { 5500, 100, 5500 }, Case { 5000, 100, 5500 }, Case { 5010, 91, 5010 } }) {
        theSettings.timeout = c.setting;
        g_ticks = c.ticks;
        EXPECT_EQ(commands.ShownInterfaceSettings(false).timeout, c.shown) << c.setting;
    }
    g_pause = 275;
    EXPECT_EQ(commands.ShownInterfaceSettings(false).blockPause, 275);
    EXPECT_EQ(commands.ShownInterfaceSettings(false).retries, g_repeats);
    theSettings.interfaceType = 4;
    EXPECT_EQ(commands.ShownInterfaceSettings(false).interfaceType, 0);
    g_ticks = 100;
    g_pause = 300;
}

// A time-out below 550 ms: message 5109, the field becomes 550, the dialog
// comes again. OK stores, closes the open connection with the keep-open
// setting off and selects the driver again.
TEST_F(InterfaceCommandsTest, FloorStoreCloseAndNewDriver)
{
    dialogs.interfaceSteps = {
        [](ProfileSettings& s) {
            s.timeout = 100;
            return true;
        },
        [](ProfileSettings& s) {
            s.tcpip = 1;
            return true;
        },
    };
    app.AG.AGIstInitialisiert = 1;
    theSettings.dynamicAccess = 1;
    const int loads = access.defaultLoads;
    commands.OnInterfaceSettings();
    ASSERT_EQ(dialogs.interfaceShown.size(), 2u);
    EXPECT_EQ(dialogs.interfaceShown[1].timeout, 550);
    EXPECT_EQ(app.shownIds(), std::vector<uint32_t> { interfaceMsg::kTimeoutTooShort });
    EXPECT_EQ(theSettings.timeout, 550);
    EXPECT_EQ(theSettings.interfaceType, 4);
    EXPECT_EQ(access.closes, 1);
    EXPECT_FALSE(app.AG.AGIstInitialisiert);
    EXPECT_EQ(theSettings.dynamicAccess, 1) << "the keep-open setting comes back";
    EXPECT_GT(access.defaultLoads, loads);

    // Cancel keeps everything.
    theSettings.timeout = 5500;
    commands.OnInterfaceSettings();
    EXPECT_EQ(theSettings.timeout, 5500);
}

// In S5 mode with the L1 bus on, the slave is tested after the driver is
// set up: a slave that does not answer gives 5646 and the dialog again with
// the values just stored; one that answers ends the command.
TEST_F(InterfaceCommandsTest, L1SlaveTest)
{
    theSettings.l1BusAccess = 1;
    theSettings.slaveNumber = 7;
    theSettings.s5Flags = 1;
    access.reinitResult = 0;
    dialogs.interfaceSteps = {
        [](ProfileSettings& s) {
            s.retries = 2;
            return true;
        },
        ok,
    };
    commands.OnInterfaceSettings();
    EXPECT_EQ(access.reinits, 2);
    ASSERT_EQ(dialogs.interfaceShown.size(), 3u); // the last one cancelled
    EXPECT_EQ(dialogs.interfaceShown[1].retries, 2);
    EXPECT_EQ(app.shownIds(), (std::vector<uint32_t> { interfaceMsg::kSlaveNotReached, interfaceMsg::kSlaveNotReached }));
    EXPECT_EQ(app.boxes[0].number, 7);
    EXPECT_EQ(theSettings.retries, 2);

    app.boxes.clear();
    access.reinitResult = 1;
    access.reinits = 0;
    dialogs.interfaceShown.clear();
    dialogs.interfaceSteps = { ok };
    commands.OnInterfaceSettings();
    EXPECT_EQ(access.reinits, 1);
    EXPECT_EQ(dialogs.interfaceShown.size(), 1u);
    EXPECT_TRUE(app.boxes.empty());

    // Without driver flags the user is asked first; Yes is the dialog again.
    theSettings.s5Flags = 0;
    access.reinits = 0;
    dialogs.interfaceShown.clear();
    dialogs.interfaceSteps = { ok };
    app.answers = { 2 };
    commands.OnInterfaceSettings();
    EXPECT_EQ(app.shownIds(), std::vector<uint32_t> { interfaceMsg::kNoDriverFlags });
    EXPECT_EQ(dialogs.interfaceShown.size(), 2u);
    EXPECT_EQ(access.reinits, 0);
}

// The slave number: 0-31 with the L1 bus, any without it in S5 mode,
// 0-126 in S7 mode; refused: 5135, the field 0, the dialog again. The
// driver flags keep only bits 0 and 1.
TEST_F(InterfaceCommandsTest, BusSettings)
{
    struct Case
    {
        const char* name;
        bool s7, l1;
        int32_t number;
        bool accepted;
    };
    const Case cases[] = {
        { "L1 32", false, true, 32, false },
        { "L1 31", false, true, 31, true },
        { "no L1 200", false, false, 200, true },
        { "S7 100", true, false, 100, true },
        { "S7 127", true, false, 127, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.setModeWord(c.s7 ? 4 : 0);
        app.boxes.clear();
        dialogs.busShown.clear();
        theSettings.slaveNumber = 5;
        dialogs.busSteps = {
            [c](BusDialogFields& f) {
                f.l1Bus = c.l1;
                f.slaveNumber = c.number;
                f.driverFlag1 = false;
                f.driverFlag2 = true;
                return true;
            },
            [](BusDialogFields& f) { return f.slaveNumber == 0; },
        };
        commands.OnBusPathSettings();
        ASSERT_EQ(dialogs.busShown.size(), c.accepted ? 1u : 2u);
        if (c.accepted)
            EXPECT_EQ(theSettings.slaveNumber, c.number);
        else
            EXPECT_EQ(dialogs.busShown[1].slaveNumber, 0);
        EXPECT_EQ(theSettings.s5Flags, 2);
        EXPECT_EQ(app.shownIds(), c.accepted ? std::vector<uint32_t> {} : std::vector<uint32_t> { interfaceMsg::kSlaveOutOfRange });
    }
    // What the dialog is given: the driver's flags; in S7 mode no L1 bus
    // and slave 0 shown as 2.
    app.setModeWord(4);
    theSettings.slaveNumber = 0;
    theSettings.l1BusAccess = 1;
    const BusDialogFields s7 = commands.ShownBusFields(true);
    EXPECT_FALSE(s7.l1Bus);
    EXPECT_EQ(s7.slaveNumber, 2);
    EXPECT_TRUE(s7.driverFlag1 && s7.driverFlag2);
}

// Against the emulated PLC: an open connection is closed by the settings
// command before the driver is selected again.
class InterfaceCommandsOnTheEmulator : public connection::test::EmulatedPlc
{
protected:
    void SetUp() override
    {
        EmulatedPlc::SetUp();
        host.settings.interfaceType = 2;
        app.setPlcAccess(&access);
        app.AG.Code = kCallerCode;
    }
    void TearDown() override
    {
        app.setPlcAccess(nullptr);
        EmulatedPlc::TearDown();
    }
    class Access : public PlcAccess
    {
    public:
        Access(connection::PlcConnection& c, connection::DriverBinding& b)
            : m_c(c)
            , m_b(b)
        {
        }
        int closes = 0;
        int loads = 0;
        int LoadDefaultDriver() override
        {
            ++loads;
            return 1;
        }
        int UnloadDriver() override { return 0; }
        const DriverApi* Driver() const override { return &m_b.Api(); }
        int OpenPlcConnection(S7& r, bool retry) override { return m_c.OpenPlcConnection(r, retry ? 1 : 0); }
        int ClosePlcConnection(S7& r) override
        {
            ++closes;
            return m_c.ClosePlcConnection(r);
        }
        int ReinitPlcConnection(S7& r) override { return m_c.ReinitPlcConnection(r); }

    private:
        connection::PlcConnection& m_c;
        connection::DriverBinding& m_b;
    };
    test::ShellTestApp app;
    connection::PlcConnection plc { host, binding };
    Access access { plc, binding };
    ScriptedDialogs dialogs;
    InterfaceCommands commands { app, dialogs };
};

TEST_F(InterfaceCommandsOnTheEmulator, OpenConnectionIsClosedAndTheDriverSelectedAgain)
{
    ASSERT_EQ(app.OpenPlcConnection(app.AG, true), 1);
    ASSERT_TRUE(app.AG.AGIstInitialisiert);
    // The emulator's driver answers the queries of the dialog.
    const ProfileSettings shown = commands.ShownInterfaceSettings(false);
    EXPECT_GE(shown.timeout, 0);
    dialogs.interfaceSteps = { ok };
    commands.OnInterfaceSettings();
    EXPECT_EQ(access.closes, 1);
    EXPECT_FALSE(app.AG.AGIstInitialisiert);
    EXPECT_EQ(access.loads, 1) << "the driver selected again";
}

} // namespace
