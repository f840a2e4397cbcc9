// The interface dialog's rules: what it shows of the settings of a mode,
// its lists, and what OK stores.

#include "shell/connection/InterfaceDialogModel.h"
#include "settings/ProfileSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

using namespace tarlon::shell;

// Builds a PC out of plain sets: the ports that open, numbered from 1, and the driver files that
// exist. The lambdas copy the sets, since the environment outlives the parameters. By default no
// port opens and only the S5 serial driver is there.
InterfaceEnvironment environment(std::set<int> openPorts = {}, std::set<std::string> drivers = { "Dornak.DLL" })
{
    InterfaceEnvironment env;
    env.text = [](uint32_t id) -> std::string {
        if (id == iftext::ComPortName)
            return "COM%d";
        if (id == iftext::S5Baud)
            return "9600";
        if (id >= iftext::FirstS7Baud && id < iftext::FirstS7Baud + 4)
            return "baud" + std::to_string(id - iftext::FirstS7Baud);
        return "?";
    };
    env.comPortOpens = [openPorts](int n) { return openPorts.count(n) > 0; };
    env.driverExists = [drivers](const char* file) { return drivers.count(file) > 0; };
    env.adapterNames = { "eth0", "eth1" };
    env.adapterDescriptions = { "eth0", "eth1" };
    return env;
}

TEST(InterfaceDialog, ShowsTheSettingsOfTheMode)
{
    ProfileSettings s;
    s.timeout = 4455;
    s.timeoutS7 = 1100;
    s.retries = 3;
    s.retriesS7 = 40; // beyond what the field takes
    // Ports are stored counting from 0 and shown counting from 1: 1 is COM2, and 4 is COM5.
    s.port = 1;
    s.portS7 = 4;
    s.adapterBaud = 0x100000;
    s.ipAddress = 0xC0A8000A;
    s.s7IpAddress = 0x0A000001;
    s.h1AdapterName = "eth1";
    const InterfaceDialogState s5 = loadInterfaceDialog(s, false, environment());
    EXPECT_EQ(s5.fields.timeout, 4455);
    EXPECT_EQ(s5.fields.comText, "COM2");
    EXPECT_EQ(s5.comPorts.size(), 99u); // "COM pruefen" off: every port
    // S5 has a single fixed rate, so the list holds one entry and is disabled.
    EXPECT_EQ(s5.baudTexts, std::vector<std::string>({ "9600" }));
    EXPECT_FALSE(s5.baudEnabled);
    EXPECT_EQ(s5.fields.ipAddress, 0xC0A8000Au);
    EXPECT_EQ(s5.fields.adapterDescription, "eth1");
    EXPECT_TRUE(s5.adaptersEnabled);
    EXPECT_TRUE(s5.serialEnabled);
    EXPECT_FALSE(s5.variantOEnabled);
    EXPECT_TRUE(s5.quickChecksEnabled);

    const InterfaceDialogState s7 = loadInterfaceDialog(s, true, environment());
    EXPECT_EQ(s7.fields.timeout, 1100);
    // The stored 40 is cut to the field's upper limit of 20.
    EXPECT_EQ(s7.fields.repeats, 20);
    EXPECT_EQ(s7.fields.comText, "COM5");
    // The stored rate is a bit mask that selects one of the four S7 texts: 0x100000 is "baud1",
    // and 0x1000 is "baud3" when OK stores it.
    EXPECT_EQ(s7.fields.baudText, "baud1");
    EXPECT_EQ(s7.fields.s7Check, 1);
    EXPECT_TRUE(s7.s7ControlsShown);
    EXPECT_EQ(s7.fields.ipAddress, 0x0A000001u);

    s.adapterBaud = 19200; // a plain rate is no mask
    EXPECT_EQ(loadInterfaceDialog(s, true, environment()).fields.baudText, "");
}

TEST(InterfaceDialog, CheckedPortsListWhatOpensAndTheConfiguredOne)
{
    ProfileSettings s;
    s.checkCom = 1;
    s.port = 6; // COM7, busy
    InterfaceDialogState st = loadInterfaceDialog(s, false, environment({ 1, 3 }));
    // COM7 does not open but is listed all the same, because it is the configured port; otherwise
    // the user's choice would vanish from the list.
    EXPECT_EQ(st.comPorts, std::vector<std::string>({ "COM1", "COM3", "COM7" }));
    EXPECT_EQ(st.fields.comText, "COM7");
    s.port = 120; // beyond COM99: not listed, no text
    st = loadInterfaceDialog(s, false, environment({}));
    EXPECT_TRUE(st.comPorts.empty());
    EXPECT_EQ(st.fields.comText, "");
}

TEST(InterfaceDialog, OkStoresTheModesKeysOnly)
{
    ProfileSettings s;
    s.timeout = 100;
    s.timeoutS7 = 200;
    InterfaceEnvironment env = environment();
    // Loading in S7 mode fixes where OK writes: the same timeout field goes to timeoutS7, and the
    // S5 timeout keeps its 100.
    InterfaceDialogState st = loadInterfaceDialog(s, true, env);
    st.fields.timeout = 999;
    st.fields.comText = "COM3";
    st.fields.baudText = "baud3";
    st.fields.adapterDescription = "eth0";
    st.fields.ipAddress = 0x7F000001;
    // The environment is needed again to turn the shown texts back into stored values: "COM3"
    // becomes port 2, and the adapter's description becomes its name.
    storeInterfaceDialog(st, s, env);
    EXPECT_EQ(s.timeoutS7, 999);
    EXPECT_EQ(s.timeout, 100);
    EXPECT_EQ(s.portS7, 2);
    EXPECT_EQ(s.adapterBaud, 0x1000);
    EXPECT_EQ(s.h1AdapterName, "eth0");
    EXPECT_EQ(s.s7IpAddress, 0x7F000001u);
    EXPECT_EQ(s.ipAddress, 0u);
}

TEST(InterfaceDialog, AMissingDriverCannotStayChosen)
{
    // No port opens and no driver file exists, so both serial choices must be refused.
    InterfaceEnvironment env = environment({}, {});
    ProfileSettings s;
    InterfaceDialogState st = loadInterfaceDialog(s, false, env);
    RadioAnswer a = chooseInterfaceType(st, 0, env);
    EXPECT_EQ(a.message, iftext::DriverMissing);
    EXPECT_EQ(a.file, "Dornak.DLL");
    // The choice moves to the other type without checking that one's driver: 0 goes to 1, and
    // choosing 1 goes back to 0, each time naming the file that was missing.
    EXPECT_EQ(st.fields.interfaceType, 1);
    a = chooseInterfaceType(st, 1, env);
    EXPECT_EQ(a.file, "DornakO.DLL");
    EXPECT_EQ(st.fields.interfaceType, 0);
    // Type 2 is accepted without a message although no driver file exists here.
    EXPECT_EQ(chooseInterfaceType(st, 2, env).message, 0u);
    EXPECT_EQ(st.fields.interfaceType, 2);
}

} // namespace
