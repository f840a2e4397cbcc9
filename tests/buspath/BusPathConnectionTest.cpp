// A bus path built in the PLC address dialog reaches the scripted PLC
// through the hops it names: applied into the settings, the connection
// sets it up hop by hop on the H1 driver, as the driver tests script it.

#include "buspath/S5ProjectDlg.h"

#include "ConnectionTestSupport.h"
#include "connection/PlcConnection.h"
#include "settings/ProfileSettings.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using tarlon::connection::test::DriverCall;
using tarlon::connection::test::ScriptedDriver;
using tarlon::connection::test::ScriptedHost;
using tarlon::connection::test::ScriptedLibraries;

using Jobs = std::vector<std::string>;

std::string dialogTexts(uint32_t id)
{
    switch (id) {
    case tarlon::connection::bustext::StationFormat: return "%d";
    case tarlon::connection::bustext::StationAddressFormat: return "%02X.%02X.%02X.%02X.%02X.%02X";
    case tarlon::connection::bustext::SelectorFormat: return "%c%c%c%c%c%c%c%c";
    case tarlon::connection::bustext::PathNameFormat: return "%s";
    default: return {};
    }
}

TEST(BusPathConnection, APathBuiltInTheDialogIsSetUpHopByHop)
{
    // In the dialog: H1 access, the H1 CP with its station address and
    // TSAP, the S5 PLC behind it; applied and saved.
    tarlon::test::TempDir dir;
    tarlon::shell::ProfileSettings settings;
    settings.busPathSelect = 1;
    tarlon::buspath::AddressFields fields;
    fields.busPath = true;
    fields.pathFile = (dir / "KESSELAP.INI").string();
    tarlon::buspath::S5ProjectDlg dialog(settings, fields, dialogTexts);
    dialog.OnInitDialog();
    dialog.setEntryText("Kessel ueber H1");
    dialog.OnEntryKillFocus();
    dialog.OnLevelChanged(1, 1);
    dialog.OnLevelChanged(2, 1);
    dialog.setColumnA(2, "08.00.06.01.02.A3");
    dialog.setColumnB(2, "S5PGCONN");
    dialog.OnLevelChanged(3, 0);
    ASSERT_TRUE(dialog.OnApply()) << dialog.message();
    EXPECT_EQ(tarlon::connection::busPathNode(settings.busPathState).code, 41);

    // The connection of the program, over the settings the dialog left.
    ScriptedDriver& driver = ScriptedDriver::current();
    driver.reset();
    ScriptedHost host;
    ScriptedLibraries files;
    files.present({ "Dornak.DLL", "DornakIP.DLL", "DornakH1.DLL" });
    host.settings.busPathSelect = settings.busPathSelect;
    host.settings.h1AdapterName = "eth1";
    host.settings.busPaths = settings.busPaths;
    tarlon::connection::DriverBinding binding { host, files };
    tarlon::connection::PlcConnection connection { host, binding };
    S7 record {};
    record.Code = kCallerCode;
    ASSERT_EQ(binding.LoadDefaultDriver(), 1);
    driver.calls.clear();
    ASSERT_EQ(connection.OpenPlcConnection(record, 1), 1);
    EXPECT_EQ(driver.file, "dornakh1.so");
    const Jobs jobs = driver.jobs();
    ASSERT_GE(jobs.size(), 4u);
    EXPECT_EQ(Jobs(jobs.begin(), jobs.begin() + 4), (Jobs { "S5InitForPath", "S5ConnectH1CP", "S5ConnectS5OnH1CP", "S5Init" }));
    const auto h1 = std::find_if(driver.calls.begin(), driver.calls.end(),
        [](const DriverCall& c) { return c.entry == "S5ConnectH1CP"; });
    ASSERT_NE(h1, driver.calls.end());
    EXPECT_EQ(std::vector<uint8_t>(h1->bytes.begin(), h1->bytes.begin() + 6), (std::vector<uint8_t> { 8, 0, 6, 1, 2, 0xA3 }));
    EXPECT_EQ(std::string(h1->bytes.begin() + 6, h1->bytes.end()), "S5PGCONN");
    EXPECT_EQ(connection.ClosePlcConnection(record), 1);
}

} // namespace
