/*
 * Builds the content of the extended interface dialog from the profile settings, the driver's own
 * answers and the PC's port and adapter lists. Loading picks the S5 or S7 variant of the settings
 * kept for both modes, and lets the driver's timeout, block pause and repeat count take
 * precedence. In S5 mode with the bus path selected it also fills the caller's rows, first from
 * the settings and then from the project's path file. The mode stays in the state, so storing
 * needs no separate argument for it.
 */
#include "shell/connection/ExtendedInterface.h"

#include "platform/TextFormat.h"
#include "settings/ProfileSettings.h"

#include <algorithm>

namespace tarlon::shell {

namespace {

constexpr uint32_t kComPortName = 10123;
constexpr uint32_t kFirstS7Baud = 21200;
constexpr uint32_t kS5Baud = 21204;
constexpr uint32_t kS7BaudMasks[4] = { 0x1000000, 0x100000, 0x10000, 0x1000 };
constexpr int32_t kTickMs = 55;

// Passes -1 so that the driver entry reports its value. An empty function yields 0, the same as a
// driver that answers 0.
int32_t ask(const std::function<int32_t(int32_t)>& f)
{
    return f ? f(-1) : 0;
}

} // namespace

ExtendedInterfaceState loadExtendedInterface(const ProfileSettings& s, bool s7, const ExtendedInterfaceDriver& driver,
    const ExtendedInterfaceEnvironment& env, connection::BusPathRows& rows)
{
    auto text = [&](uint32_t id) { return env.text ? env.text(id) : std::string(); };
    ExtendedInterfaceState st;
    st.s7 = s7;
    st.emulated = s.interfaceType == ProfileSettings::kEmulatedPlcInterface;
    // The port setting counts from 0 and the names count from 1, so a setting of 2 selects the
    // name made for n = 3.
    const int configured = int(s7 ? s.portS7 : s.port) + 1;
    for (int n = 1; n <= 99; ++n) {
        const std::string name = platform::formatWithInt(text(kComPortName), n);
        // The configured port is tested before the probe, so it is listed without being opened.
        if (s.checkCom != 1 || n == configured || (env.comPortOpens && env.comPortOpens(n)))
            st.comPorts.push_back(name);
        if (n == configured)
            st.comText = name;
    }
    if (s7) {
        for (int i = 0; i < 4; ++i) {
            st.baudTexts.push_back(text(kFirstS7Baud + uint32_t(i)));
            if (uint32_t(s.adapterBaud) == kS7BaudMasks[i])
                st.baudText = st.baudTexts.back();
        }
    } else {
        st.baudTexts.push_back(text(kS5Baud));
        st.baudText = st.baudTexts.back();
    }
    st.adapters = env.adapterDescriptions;
    if (driver.setAdapterName)
        driver.setAdapterName(s.h1AdapterName.c_str());
    for (size_t i = 0; i < env.adapterNames.size() && i < env.adapterDescriptions.size(); ++i)
        if (env.adapterNames[i] == s.h1AdapterName) {
            st.adapterDescription = env.adapterDescriptions[i];
            break;
        }
    st.ipAddress = s7 ? s.s7IpAddress : s.ipAddress;
    st.localStation = s.localStation;
    // The driver's values decide where they differ from the settings.
    const int32_t t = s7 ? s.timeoutS7 : s.timeout;
    const int32_t ticks = ask(driver.timeout);
    // The driver counts in whole ticks of 55 ms, so the setting is kept if it falls into the
    // reported tick: 1000 / 55 gives 18, and an answer of 18 shows 1000. An answer of 20 shows 20
    // * 55 = 1100 instead.
    st.timeout = t / kTickMs == ticks ? t : ticks * kTickMs;
    const int32_t b = s7 ? s.blockPauseS7 : s.blockPause;
    const int32_t pause = ask(driver.blockPause);
    st.blockPause = b == pause ? b : pause;
    st.repeats = ask(driver.repeat);
    st.answerTimeout = s7 ? s.timeoutUntilProcessedS7 : s.timeoutUntilProcessed;
    st.singleAccess = s7 ? s.singleAccessS7 : s.singleAccess;
    st.dynamicAccess = s7 ? s.dynamicAccessS7 : s.dynamicAccess;
    st.quickFbNames = s7 ? 0 : s.quickDirFbNames;
    st.quickBlockInfo = s7 ? 0 : s.quickDirBlockInfo;
    st.checkCom = s.checkCom;
    st.mpiBaudIndex = s7 ? s.mpiBaud : 1;
    st.tcpip = s7 ? s.s7Tcpip : s.tcpip;
    st.busPathSelect = s.busPathSelect;
    st.l1Access = s.l1BusAccess;
    if (!s7) {
        st.l1Shown = st.l1Access == 1;
        if (st.busPathSelect == 1) {
            st.busPathShown = true;
            std::array<BusPathEntry, connection::kBusPathLevels> entries {};
            // Entries beyond a shorter list in the settings stay value-initialized, and a longer
            // list is cut at kBusPathLevels.
            for (size_t i = 0; i < entries.size() && i < s.busPaths.size(); ++i)
                entries[i] = s.busPaths[i];
            rows.showFromSettings(entries, s.busPathState);
            // The path file of the project: its paths listed, and the
            // chosen one shown in place of the settings' path.
            st.pathFile = s.pathFile;
            st.pathName = s.pathName;
            if (!st.pathFile.empty()) {
                const connection::PathFileList list = connection::loadPathFile(st.pathFile, st.pathName, text);
                st.pathNames = list.names;
                if (list.selected >= 0 && size_t(list.selected) < list.names.size()) {
                    st.pathSelected = list.selected;
                    // Without a readable record the rows keep the path taken from the settings
                    // above.
                    if (const auto record = connection::readPathRecord(st.pathFile, list.selected))
                        rows.parsePathRecord(*record);
                } else {
                    st.pathName = s.pathName;
                }
            }
        }
    }
    return st;
}

void storeExtendedInterface(const ExtendedInterfaceState& state, ProfileSettings& s)
{
    (state.s7 ? s.s7IpAddress : s.ipAddress) = state.ipAddress;
}

} // namespace tarlon::shell
