#pragma once

// What the interface and bus settings commands put into their dialogs and
// take out of them: the values the loaded driver really uses, the floor of
// the answer time-out, the port named "COM n", the slave number's range,
// the driver flags of the bus dialog and the adapter's baud-rate code.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tarlon::shell {

// The answer time-out below which the dialog is shown again (message 5109).
inline constexpr int32_t kMinTimeoutMs = 550;
inline constexpr int32_t kTickMs = 55;

// The time-out shown: the setting while it is what the driver uses (in
// 55 ms ticks), else the driver's value.
int32_t ShownTimeout(int32_t settingMs, int32_t driverTicks);
// The pause between telegrams shown: the setting when the driver uses it.
int32_t ShownBlockPause(int32_t setting, int32_t driverPause);
// The interface type shown: the TCP/IP types (4 and 5) appear as 0, the
// TCP/IP choice carries them.
int32_t ShownInterfaceType(int32_t type);
// The type stored: 4 (S5) or 5 (S7) with the TCP/IP adapter on, else the
// dialog's.
int32_t StoredInterfaceType(int32_t dialogType, bool tcpip, bool s7);
// The 0-based port of a text "COM n" (n from 1); nullopt for any other
// text, which leaves the port as it was.
std::optional<int> ParseComPort(const std::string& text);
// The slave number of the bus dialog: 0-31 on the L1 bus, 0-126 in S7
// mode, any in S5 mode without the L1 bus.
bool SlaveNumberAccepted(int32_t number, bool l1Bus, bool s7);
// "S5Flags" from the two option boxes; every other bit is cleared.
int32_t BusFlags(bool first, bool second);
// The adapter's baud-rate code of the text that matches one of the four
// rate texts (0x1000000, 0x100000, 0x10000, 0x1000); the old code when none.
int32_t BaudRateOfText(const std::string& text, const std::array<std::string, 4>& rateTexts, int32_t old);

} // namespace tarlon::shell
