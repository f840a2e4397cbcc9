/*
 * Keeps one settings block in a function-local static and lets the set functions change it through
 * driverSettings(). The start-value functions replace the whole block, so a single setting changed
 * before them is lost. The line-rate pair turns a request bit into the stored rate and the stored
 * rate into a report bit. Apart from that, the adapter functions list the machine's Ethernet
 * interfaces and hand out one name by index.
 */
#include "drivers/common/DriverSettings.h"

#include "common/SettingRanges.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace tarlon::drivers {

DriverSettings& driverSettings()
{
    static DriverSettings settings;
    return settings;
}

void useS5Settings()
{
    DriverSettings& s = driverSettings();
    // Going back to the struct defaults first keeps values of an earlier S7 or user setting from
    // surviving; flags, for instance, return to 2.
    s = DriverSettings {};
    s.charTimeout = 90;
    s.answerTimeout = 81;
}

void useS7Settings()
{
    driverSettings() = DriverSettings {};
}

int32_t setAnswerTimeout(int32_t ticks)
{
    DriverSettings& s = driverSettings();
    const int32_t old = int32_t(s.answerTimeout);
    if (ticks != -1)
        s.answerTimeout = uint32_t(HeldTo(ticks, kMaxAnswerTicks));
    return old;
}

int32_t setBlockPause(int32_t pause)
{
    DriverSettings& s = driverSettings();
    const int32_t old = s.blockPause;
    if (pause != -1)
        s.blockPause = HeldTo(pause, kMaxBlockPause);
    return old;
}

int32_t setRepeat(int32_t repeats)
{
    DriverSettings& s = driverSettings();
    // The block counts the first try as well, so a stored 3 is answered as 2 repeats.
    const int32_t old = s.attempts - 1;
    if (repeats != -1)
        s.attempts = HeldTo(repeats, kMaxRepeats) + 1;
    return old;
}

int32_t setFlags(int32_t flags)
{
    DriverSettings& s = driverSettings();
    const int32_t old = s.flags;
    // Since -1 means a pure query, a flags word with every bit set cannot be stored.
    if (flags != -1)
        s.flags = flags;
    return old;
}

bool setLineRateFromMask(int32_t mask)
{
    // Lowest named rate first.
    struct Rate
    {
        int32_t bit;
        int32_t stored;
    };
    static constexpr Rate kRates[] = { { 0x1000, 19200 }, { 0x10000, 38400 }, { 0x100000, 57600 },
        { 0x1000000, 0 } };
    // The table order decides: a mask of 0x11000 stores 19200, not 38400. Without a known bit the
    // stored rate stays as it was.
    for (const Rate& r : kRates) {
        if (mask & r.bit) {
            driverSettings().lineRate = r.stored;
            return true;
        }
    }
    return false;
}

int32_t lineRateReportMask()
{
    switch (driverSettings().lineRate) {
    case 0:
        return 0x2000000;
    case 57600:
        return 0x200000;
    case 38400:
        return 0x20000;
    case 19200:
        return 0x2000;
    default:
        return 0;
    }
}

namespace {

// An Ethernet interface: /sys/class/net/<name>/type reads 1 (ARPHRD_ETHER).
bool isEthernet(const std::string& name)
{
    std::ifstream in("/sys/class/net/" + name + "/type");
    int type = 0;
    return bool(in >> type) && type == 1;
}

} // namespace

bool networkAdapterName(int index, std::string& name)
{
    if (index < 0)
        return false;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    std::vector<std::string> names;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name || (a->ifa_flags & IFF_LOOPBACK))
            continue;
        const std::string n = a->ifa_name;
        // getifaddrs gives an entry per address, so an interface with IPv4 and IPv6 appears
        // repeatedly; without the name check it would take up several indexes.
        if (std::find(names.begin(), names.end(), n) == names.end() && isEthernet(n))
            names.push_back(n);
    }
    freeifaddrs(list);
    if (size_t(index) >= names.size())
        return false;
    name = names[size_t(index)];
    return true;
}

int32_t copyNetworkAdapterName(int index, char* text)
{
    std::string name;
    if (!text || !networkAdapterName(index, name))
        return 0;
    // Interface names are short (IFNAMSIZ); the caller's field holds 256.
    const size_t n = std::min<size_t>(name.size(), 255);
    std::memcpy(text, name.data(), n);
    text[n] = 0;
    return 1;
}

} // namespace tarlon::drivers
