/*
 * Converts between the profile settings and the editable state of the interface dialog. Loading
 * picks the S5 or S7 variant of a setting, limits some ranges and builds the lists; storing makes
 * the reverse choice from the mode kept in the state. Port, adapter and S7 baud rate travel as
 * displayed texts, so storing finds the setting again by comparing texts and needs the same text
 * source and adapter lists as loading did. In between, chooseInterfaceType handles a radio button
 * and may replace the type picked.
 */
#include "shell/connection/InterfaceDialogModel.h"

#include "connection/DriverFiles.h"
#include "platform/TextFormat.h"
#include "settings/ProfileSettings.h"

#include <algorithm>

namespace tarlon::shell {

namespace {

std::string text(const InterfaceEnvironment& env, uint32_t id)
{
    return env.text ? env.text(id) : std::string();
}

// With no driverExists function each file counts as missing, which disables both driver buttons.
bool exists(const InterfaceEnvironment& env, const char* file)
{
    return env.driverExists && env.driverExists(file);
}

} // namespace

InterfaceDialogState loadInterfaceDialog(const ProfileSettings& s, bool s7, const InterfaceEnvironment& env)
{
    InterfaceDialogState state;
    state.s7 = s7;
    InterfaceFields& f = state.fields;
    f.timeout = s7 ? s.timeoutS7 : s.timeout;
    f.blockPause = s7 ? s.blockPauseS7 : s.blockPause;
    // A setting outside the range is pulled to the nearer limit, so 25 retries show as 20.
    f.repeats = std::clamp(s7 ? s.retriesS7 : s.retries, 0, 20);
    f.interfaceType = s.interfaceType;
    f.s7Check = s7 ? 1 : 0;
    f.quickFbNames = s7 ? 0 : s.quickDirFbNames;
    f.quickBlockInfo = s7 ? 0 : s.quickDirBlockInfo;
    f.mpiBaudIndex = s7 ? s.mpiBaud : 1;
    f.singleAccess = s7 ? s.singleAccessS7 : s.singleAccess;
    f.checkCom = s.checkCom;
    f.dynamicAccess = s7 ? s.dynamicAccessS7 : s.dynamicAccess;
    f.answerTimeout = s7 ? s.timeoutUntilProcessedS7 : s.timeoutUntilProcessed;
    f.localStation = std::min<uint32_t>(s.localStation, 126);
    f.tcpip = s7 ? s.s7Tcpip : s.tcpip;
    f.fileSaveInterface = s.fileSaveInterface;
    f.showInterface = s.showInterface;
    f.ipAddress = s7 ? s.s7IpAddress : s.ipAddress;

    // COM1 to COM99; with "COM pruefen" only the ports that open, and the
    // configured one whatever its state.
    const int configured = int(s7 ? s.portS7 : s.port) + 1;
    for (int n = 1; n <= 99; ++n) {
        const std::string name = platform::formatWithInt(text(env, iftext::ComPortName), n);
        // An empty comPortOpens counts as a port that does not open, so checkCom 1 then lists the
        // configured port alone.
        const bool listed = f.checkCom != 1 || n == configured || (env.comPortOpens && env.comPortOpens(n));
        if (listed)
            state.comPorts.push_back(name);
        if (n == configured)
            f.comText = name;
    }

    if (s7) {
        state.baudEnabled = true;
        for (int i = 0; i < 4; ++i) {
            state.baudTexts.push_back(text(env, iftext::FirstS7Baud + uint32_t(i)));
            // Masks and texts share an index: 0x100000 is entry 1 and selects text 21201. If no
            // mask equals the setting, no text is preselected.
            if (uint32_t(s.adapterBaud) == kS7BaudMasks[i])
                f.baudText = state.baudTexts.back();
        }
    } else {
        state.baudTexts.push_back(text(env, iftext::S5Baud));
        f.baudText = state.baudTexts.back();
    }

    state.adapters = env.adapterDescriptions;
    state.adaptersEnabled = state.adapters.size() > 1;
    state.adapterName = s.h1AdapterName;
    for (size_t i = 0; i < env.adapterNames.size() && i < env.adapterDescriptions.size(); ++i) {
        if (env.adapterNames[i] == s.h1AdapterName) {
            f.adapterDescription = env.adapterDescriptions[i];
            break;
        }
    }

    state.serialEnabled = exists(env, connection::files::kDornak);
    state.variantOEnabled = exists(env, connection::files::kDornakO);
    state.quickChecksEnabled = !s7;
    state.s7ControlsShown = s7;
    return state;
}

void storeInterfaceDialog(const InterfaceDialogState& state, ProfileSettings& s, const InterfaceEnvironment& env)
{
    const InterfaceFields& f = state.fields;
    const bool s7 = state.s7;
    (s7 ? s.timeoutS7 : s.timeout) = f.timeout;
    (s7 ? s.blockPauseS7 : s.blockPause) = f.blockPause;
    (s7 ? s.retriesS7 : s.retries) = std::clamp(f.repeats, 0, 20);
    // The initial -1 means that no type was chosen, and the setting then keeps its value.
    if (f.interfaceType >= 0)
        s.interfaceType = f.interfaceType;
    if (!s7) {
        s.quickDirFbNames = f.quickFbNames;
        s.quickDirBlockInfo = f.quickBlockInfo;
    } else {
        // An index of -1 would wrap to 65535 in the uint16_t, so negative values become 0.
        s.mpiBaud = uint16_t(std::max(f.mpiBaudIndex, 0));
        for (int i = 0; i < 4; ++i)
            if (size_t(i) < state.baudTexts.size() && state.baudTexts[size_t(i)] == f.baudText)
                s.adapterBaud = int32_t(kS7BaudMasks[i]);
    }
    (s7 ? s.singleAccessS7 : s.singleAccess) = f.singleAccess;
    s.checkCom = f.checkCom;
    (s7 ? s.dynamicAccessS7 : s.dynamicAccess) = f.dynamicAccess;
    (s7 ? s.timeoutUntilProcessedS7 : s.timeoutUntilProcessed) = uint16_t(std::clamp(f.answerTimeout, 0, 0xFFFF));
    // The station is loaded in both modes but written back in S7 mode only.
    if (s7)
        s.localStation = uint16_t(std::min<uint32_t>(f.localStation, 126));
    (s7 ? s.s7Tcpip : s.tcpip) = f.tcpip;
    s.fileSaveInterface = f.fileSaveInterface;
    s.showInterface = f.showInterface;
    (s7 ? s.s7IpAddress : s.ipAddress) = f.ipAddress;
    // The port chosen by its name in the list.
    for (int n = 1; n <= 99; ++n) {
        // The names are rebuilt as on loading, and the name for n = 3 stores port 2. A text that
        // matches none leaves the port setting as it was.
        if (platform::formatWithInt(text(env, iftext::ComPortName), n) == f.comText) {
            (s7 ? s.portS7 : s.port) = uint16_t(n - 1);
            break;
        }
    }
    // The adapter chosen by its description; its name is the setting.
    for (size_t i = 0; i < env.adapterNames.size() && i < env.adapterDescriptions.size(); ++i) {
        // The first match wins, so of two adapters with the same description the earlier one is
        // stored.
        if (env.adapterDescriptions[i] == f.adapterDescription) {
            s.h1AdapterName = env.adapterNames[i];
            break;
        }
    }
}

// Sets the type first, then exchanges it if its driver file is missing: type 0 becomes 1, and type
// 1 becomes 0. The answer then carries the message id and the file name. Other types, such as 2,
// are accepted without a file test, and the message stays 0.
RadioAnswer chooseInterfaceType(InterfaceDialogState& state, int32_t type, const InterfaceEnvironment& env)
{
    RadioAnswer answer;
    state.fields.interfaceType = type;
    if (type == 0 && !exists(env, connection::files::kDornak)) {
        answer = { iftext::DriverMissing, connection::files::kDornak };
        state.fields.interfaceType = 1;
    } else if (type == 1 && !exists(env, connection::files::kDornakO)) {
        answer = { iftext::DriverMissing, connection::files::kDornakO };
        state.fields.interfaceType = 0;
    }
    return answer;
}

} // namespace tarlon::shell
