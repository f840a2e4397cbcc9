/*
 * Checks driver selection from the settings through to the driver calls. A test fills the global
 * theSettings, calls app.SelectDriver, and then reads the record app.AG, the calls the scripted
 * driver noted, the settings as corrected, and the message boxes. A driver is made to be missing
 * through libraries.files, and its answers are set in driver().results, both before the call that
 * needs them. Boxes and noted calls pile up within a test unless cleared, so later counts include
 * what earlier steps left.
 */
#include "connection/ConnectionTestSupport.h"
#include "shell/connection/ShellConnection.h"
#include "settings/ProfileSettings.h"
#include "shell/core/ShellTestApp.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::shell;
using connection::test::ScriptedDriver;
using connection::test::ScriptedLibraries;
using test::ShellTestApp;

namespace {

// The application with the PLC connection over scripted driver libraries.
class DriverChoice : public testing::Test
{
protected:
    DriverChoice()
        : connection(app, libraries)
    {
        app.setPlcAccess(&connection);
        // The scripted driver is reached through a static function and is not a member of the
        // fixture, so answers and calls of an earlier test must be dropped here.
        driver().reset();
        // DornakO.DLL and TivrelO.DLL are left out on purpose: the cases of interface type 1 need
        // them absent.
        libraries.present({ "Dornak.DLL", "DornakIP.DLL", "DornakE.DLL", "QUORLDLL32.DLL", "Tivrel.DLL",
            "TivrelIP.DLL" });
        // The S5 and S7 values differ in each pair, so a check on the driver's argument also shows
        // which mode's setting was used.
        theSettings.timeout = 5000;
        theSettings.timeoutS7 = 2500;
        theSettings.retries = 3;
        theSettings.retriesS7 = 4;
        theSettings.blockPause = 220;
        theSettings.blockPauseS7 = 230;
        theSettings.adapterBaud = 0x1000;
    }

    static ScriptedDriver& driver() { return ScriptedDriver::current(); }
    // Gives the first argument of the latest call of an entry, or -1 if the entry was not called,
    // so a missing call fails the comparison instead of reading past an empty list.
    static intptr_t lastArg(const std::string& entry)
    {
        const std::vector<intptr_t> args = driver().lastArgs(entry);
        return args.empty() ? -1 : args[0];
    }

    ShellTestApp app;
    ScriptedLibraries libraries;
    // Must stay below app and libraries: members are built in the order of declaration, and the
    // constructor hands both to the connection.
    ShellConnection connection;
};

} // namespace

// The driver of mode and interface type is bound; its failures reach the
// program's error display, and the interface type really bound is kept.
TEST_F(DriverChoice, ChoiceAndFallbackThroughTheConnection)
{
    struct Case
    {
        const char* name;
        int32_t type;
        bool s7;
        const char* missing;
        // The type left in the settings after the choice; -1 means that no driver could be bound.
        int32_t typeAfter;
        std::string bound;
        std::vector<std::string> shown;
    };
    // The LAN type follows the mode: a stored 4 becomes 5 in S7 mode, and a stored 5 becomes 4 in
    // S5 mode. In the S5 rows a missing driver falls back to type 0, the serial one, with a
    // message; the S7 row with a missing driver binds nothing.
    const Case cases[] = {
        { "S5 serial", 0, false, nullptr, 0, "dornak.so", {} },
        { "S7 LAN from 4", 4, true, nullptr, 5, "tivrelip.so", {} },
        { "S5 LAN from 5", 5, false, nullptr, 4, "dornakip.so", {} },
        { "emulator in S7 mode", 2, true, nullptr, 2, "dornake.so", {} },
        { "S5 outside missing", 1, false, "DornakO.DLL", 0, "dornak.so",
            { "Nicht im Programmverzeichnis gefunden: dornako.so" } },
        { "S7 outside missing", 1, true, "TivrelO.DLL", -1, "", { "Nicht im Programmverzeichnis gefunden: tivrelo.so" } },
        { "emulator engine missing", 2, false, "QUORLDLL32.DLL", 0, "dornak.so",
            { "Nicht im Programmverzeichnis gefunden: dornake.so und quorldll32.so (simuliertes AG)" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The set holds names of shared objects, so the DLL name is converted before it is erased.
        // The file is put back at the end of the pass, because all cases share one set.
        if (c.missing)
            libraries.files.erase(platform::sharedObjectName(c.missing));
        app.boxes.clear();
        app.setModeWord(c.s7 ? 4 : 0);
        theSettings.interfaceType = c.type;
        app.SelectDriver(0, 0);
        EXPECT_EQ(theSettings.interfaceType, c.typeAfter);
        // The file name counts only while a driver is loaded; otherwise the empty string stands
        // for "nothing bound".
        EXPECT_EQ(connection.binding().IsDriverLoaded() ? driver().file : std::string(), c.bound);
        std::vector<std::string> shown;
        for (const BoxRequest& box : app.boxes)
            shown.push_back(app.textOf(box));
        EXPECT_EQ(shown, c.shown);
        if (c.missing)
            libraries.present({ c.missing });
    }
}

TEST_F(DriverChoice, RecordAndDriverSettingsS5)
{
    theSettings.port = 1;
    // Only the low byte reaches the record: 0x103 gives station 3.
    theSettings.localStation = 0x103;
    // The record holds this setting raised by one, so 1 is expected as 2, while the slot goes over
    // unchanged.
    theSettings.mpiBaud = 1;
    theSettings.mpiSlot = 2;
    theSettings.blockPause = 0;
    theSettings.s5Flags = 4;
    theSettings.slaveNumber = 7;
    driver().results["NewZorbetCom"] = -3; // the serial build opens no LAN channel
    app.SelectDriver(1, 0);
    EXPECT_EQ(app.AG.Com, 1);
    EXPECT_EQ(app.AG.bLokNr, 3);
    EXPECT_EQ(app.AG.Code, kCallerCode);
    EXPECT_EQ(app.AG.bMPIBaudrate, 2);
    EXPECT_EQ(app.AG.bMPISlotImRack, 2);
    EXPECT_EQ(app.AG.PGNr, 0); // no L1 bus
    // The driver takes ticks of 55 ms, rounded down: 5000 / 55 gives 90.
    EXPECT_EQ(lastArg("S5SetTimeOut"), 90);
    EXPECT_EQ(lastArg("S5SetRepeat"), 3);
    // A pause of 0 becomes 275, and stays so in the settings.
    EXPECT_EQ(lastArg("S5SetBlockPause"), 275);
    EXPECT_EQ(theSettings.blockPause, 275);
    EXPECT_EQ(lastArg("S5SetFlags"), 4);
    EXPECT_EQ(driver().count("S5SetAdapterName"), 0);
    EXPECT_EQ(driver().count("S5SetBaudrate"), 0);

    // With bus access on, the slave number 7 set above reaches PGNr, which was 0 before. The
    // adapter name is passed on now that one is set.
    theSettings.l1BusAccess = 1;
    theSettings.h1AdapterName = "eth1";
    app.SelectDriver(0, 0);
    EXPECT_EQ(app.AG.PGNr, 7);
    EXPECT_EQ(driver().count("S5SetAdapterName"), 1);
}

TEST_F(DriverChoice, RecordAndBaudRateS7)
{
    app.setModeWord(4);
    theSettings.portS7 = 2;
    theSettings.slaveNumber = 0;
    // No LAN channel is opened, so the record keeps the configured port 2.
    driver().results["NewZorbetCom"] = -3;
    // The driver reports the rate one bit higher than the settings keep it: 0x200000 is stored as
    // 0x100000.
    driver().results["S5GetBaudrate"] = 0x200000;
    app.SelectDriver(1, 0);
    EXPECT_EQ(driver().file, "tivrel.so");
    EXPECT_EQ(app.AG.Com, 2);
    EXPECT_EQ(app.AG.PGNr, 2);
    // A slave number of 0 is replaced by 2 in S7 mode, in the record and in the settings alike.
    EXPECT_EQ(theSettings.slaveNumber, 2);
    EXPECT_EQ(lastArg("S5SetTimeOut"), 45); // 2500 / 55
    EXPECT_EQ(lastArg("S5SetRepeat"), 4);
    EXPECT_EQ(lastArg("S5SetBlockPause"), 230);
    EXPECT_EQ(lastArg("S5SetBaudrate"), 0x1000);
    // At start the adapter's rate is taken, without a message.
    EXPECT_EQ(theSettings.adapterBaud, 0x100000);
    EXPECT_TRUE(app.boxes.empty());

    // After the interface command a changed rate is reported.
    driver().results["S5SetBaudrate"] = 0;
    // The second argument of 1 stands for the interface command and lets the outcome of the rate
    // be reported. The driver's answer picks the message: 5202 for 0, and 5201 for 1 further down.
    app.SelectDriver(0, 1);
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].id, 5202u);
    EXPECT_EQ(app.boxes[0].text, "57600");
    driver().results["S5SetBaudrate"] = 1;
    app.SelectDriver(0, 0);
    // The count is still 1 because the same answer stays silent when the second argument is 0.
    EXPECT_EQ(app.boxes.size(), 1u);
    app.SelectDriver(0, 1);
    EXPECT_EQ(app.shownIds().back(), 5201u);
    EXPECT_EQ(theSettings.adapterBaud, 0x100000);
}

// Without a driver the record is still set up, and nothing is called.
TEST_F(DriverChoice, NoDriver)
{
    libraries.files.clear();
    theSettings.port = 3;
    app.SelectDriver(1, 0);
    EXPECT_EQ(app.AG.Com, 3);
    EXPECT_EQ(app.AG.Code, kCallerCode);
    EXPECT_EQ(driver().count("S5SetTimeOut"), 0);
    EXPECT_EQ(theSettings.interfaceType, -1);
    EXPECT_EQ(app.shownIds(), (std::vector<uint32_t> { 5162 }));
}

// The connection's jobs report through the application and reach its
// modem flags and phone book.
TEST_F(DriverChoice, ConnectionJobsUseTheApplication)
{
    app.SelectDriver(1, 0);
    // The driver refuses to initialise and leaves 0x0020 as status, which the connection reports
    // as message 5580.
    driver().results["S5Init"] = 0;
    driver().failStatus = 0x0020;
    EXPECT_EQ(app.OpenPlcConnection(app.AG, true), 0);
    connection.ReportConnectionError(app.AG);
    EXPECT_EQ(app.shownIds(), (std::vector<uint32_t> { 5580 }));

    // A dial that is cancelled leaves status 0x9000: silent for a job.
    driver().results["S5Init"] = 1;
    // S5Init now succeeds, so the failure of the next attempt comes from the dialling.
    app.m_bModemMode = 1;
    EXPECT_EQ(app.OpenPlcConnection(app.AG, true), 0);
    EXPECT_EQ(app.AG.Fehler, 0x9000);
    app.ReportError(0);
    // The one box is still the 5580 from above; the cancelled dial added none.
    EXPECT_EQ(app.boxes.size(), 1u);
}
