/*
 * Sets up the PLC connection for the current mode. SelectDriver has the PlcAccess object bind a
 * driver, fills the record AG from the settings and then passes time-outs, retries, block pause,
 * flags and baud rate to the bound driver. The binding has to come first, since OpenLanCom and the
 * later steps call the driver's entries. The helpers look up a network adapter and turn addresses
 * and baud-rate masks into text.
 */
#include "services/DriverChoice.h"

#include "platform/ResourceStrings.h"
#include "services/AppCore.h"
#include "settings/ProfileSettings.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <string>

namespace tarlon::shell {

namespace {

// Messages of the driver choice.
constexpr int32_t kBaudRateSet = 5201; // rate text
constexpr int32_t kBaudRateRefused = 5202; // rate text

// The PC adapter's rates: the mask bit of each, its text, and the bit by
// which the adapter reports it.
struct BaudRate
{
    int32_t mask;
    uint32_t text;
    int32_t report;
};
constexpr BaudRate kBaudRates[] = {
    { 0x1000000, 21200, 0x2000000 },
    { 0x100000, 21201, 0x200000 },
    { 0x10000, 21202, 0x20000 },
    { 0x1000, 21203, 0x2000 },
};

constexpr int32_t kTickMs = 55;
constexpr int32_t kDefaultBlockPause = 275;
constexpr int32_t kDefaultS7Station = 2;

// LAN adapter channel: time-outs in ms and the protocol kinds.
constexpr int32_t kLanReceiveTimeout = 2000;
constexpr int32_t kLanSendTimeout = 2000;
constexpr int32_t kLanConnectTimeout = 5000;
constexpr int32_t kLanProtocolS5 = 1;
constexpr int32_t kLanProtocolS7 = 2;

} // namespace

bool PlcAccess::AdapterAddress(std::string_view name, uint32_t& address, uint32_t& mask) const
{
    return FindNetworkAdapter(name, address, mask);
}

bool FindNetworkAdapter(std::string_view name, uint32_t& address, uint32_t& mask)
{
    // Cleared first, so that each return of false leaves both values at 0.
    address = 0;
    mask = 0;
    if (name.empty())
        return false;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // An entry may come without an address, and an interface has entries for other address
        // families too; both are tested before the cast to an IPv4 address. The first match is
        // taken.
        if (!a->ifa_name || !a->ifa_addr || a->ifa_addr->sa_family != AF_INET || name != a->ifa_name)
            continue;
        address = reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr;
        if (a->ifa_netmask)
            mask = reinterpret_cast<const sockaddr_in*>(a->ifa_netmask)->sin_addr.s_addr;
        found = true;
        break;
    }
    ::freeifaddrs(list);
    return found;
}

std::string DottedAddress(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "."
        + std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::string BaudRateText(int32_t mask)
{
    std::string text = "???k";
    // There is no break: with several bits set the last matching row wins, so 0x1001000 gives
    // string 21203.
    for (const BaudRate& rate : kBaudRates) {
        if (mask & rate.mask)
            text = platform::LoadResString(rate.text);
    }
    return text;
}

int32_t BaudRateFromReport(int32_t report, int32_t old)
{
    int32_t mask = old;
    // A report of 0x20000 gives the mask 0x10000; a report with none of the four bits leaves the
    // old mask.
    for (const BaudRate& rate : kBaudRates) {
        if (report & rate.report)
            mask = rate.mask;
    }
    return mask;
}

// ---- the application's driver choice ----

void TarlonAppCore::SelectDriver(int atStart, int reportBaudRate)
{
    ProfileSettings& settings = theSettings;
    const bool s7 = IsS7Mode() != 0;
    PlcAccess* access = m_plcAccess;
    if (!access)
        return;
    if (!atStart)
        access->UnloadDriver();
    // The choice by mode and interface type, its fallback and messages; the
    // interface type really bound comes back into the settings.
    access->LoadDefaultDriver();

    // The connection record.
    AG.Com = s7 ? settings.portS7 : settings.port;
    // OpenLanCom asks the driver just bound and returns the given port when no LAN channel opens,
    // so AG.Com ends as a channel number or the configured port.
    AG.Com = OpenLanCom(AG.Com);
    AG.bLokNr = uint8_t(settings.localStation);
    AG.Code = kCallerCode;
    AG.bMPIBaudrate = uint8_t(settings.mpiBaud + 1);
    AG.bMPISlotImRack = uint8_t(settings.mpiSlot);
    if (settings.l1BusAccess != 0 || s7) {
        // In S7 mode a station of 0 becomes 2, and the new value stays in the settings. In S5 mode
        // the number counts only with L1 bus access; otherwise PGNr is 0.
        if (s7 && settings.slaveNumber == 0)
            settings.slaveNumber = kDefaultS7Station;
        AG.PGNr = uint16_t(settings.slaveNumber);
    } else {
        AG.PGNr = 0;
    }

    // Without a driver there is nothing to hand the settings to.
    const DriverApi* driver = access->Driver();
    if (!driver)
        return;
    if (s7) {
        // The setting is divided into ticks of 55 ms: 2000 ms give 36, and less than 55 ms gives
        // 0. Each entry is tested before its call, as a driver may leave it null.
        if (driver->S5SetTimeOut)
            driver->S5SetTimeOut(settings.timeoutS7 / kTickMs);
        if (driver->S5SetRepeat)
            driver->S5SetRepeat(settings.retriesS7);
        if (driver->S5SetBlockPause)
            driver->S5SetBlockPause(settings.blockPauseS7);
    } else {
        if (driver->S5SetTimeOut)
            driver->S5SetTimeOut(settings.timeout / kTickMs);
        if (driver->S5SetRepeat)
            driver->S5SetRepeat(settings.retries);
        // Only the S5 branch replaces a pause of 0, by 275, and keeps that in the settings; the S7
        // branch passes 0 on.
        if (settings.blockPause == 0)
            settings.blockPause = kDefaultBlockPause;
        if (driver->S5SetBlockPause)
            driver->S5SetBlockPause(settings.blockPause);
    }
    if (driver->S5SetFlags)
        driver->S5SetFlags(settings.s5Flags);
    if (!settings.h1AdapterName.empty() && driver->S5SetAdapterName)
        driver->S5SetAdapterName(settings.h1AdapterName.c_str());

    if (!s7)
        return;
    const std::string rateText = BaudRateText(settings.adapterBaud);
    // A driver without this entry leaves 0, which is reported as refused, since only 1 counts as
    // accepted.
    const int32_t accepted = driver->S5SetBaudrate ? driver->S5SetBaudrate(&AG, settings.adapterBaud) : 0;
    if (!atStart) {
        if (reportBaudRate)
            ReportError(accepted == 1 ? kBaudRateSet : kBaudRateRefused, ReportArg::forText(rateText));
        return;
    }
    // At start no message is shown; the rate is read back into the setting instead.
    if (driver->S5GetBaudrate)
        settings.adapterBaud = BaudRateFromReport(driver->S5GetBaudrate(&AG), settings.adapterBaud);
}

int32_t TarlonAppCore::OpenLanCom(int32_t port)
{
    const DriverApi* driver = m_plcAccess ? m_plcAccess->Driver() : nullptr;
    if (!driver || !driver->NewZorbetCom)
        return port;
    const bool s7 = IsS7Mode() != 0;
    const std::string address = DottedAddress(s7 ? theSettings.s7IpAddress : theSettings.ipAddress);
    uint32_t adapter = 0;
    uint32_t mask = 0;
    // The answer is not tested: with the default lookup an unknown name leaves adapter and mask at
    // 0, and the driver gets these.
    m_plcAccess->AdapterAddress(theSettings.h1AdapterName, adapter, mask);
    const int32_t r = driver->NewZorbetCom(address.c_str(), kLanReceiveTimeout, kLanSendTimeout, kLanConnectTimeout,
        s7 ? kLanProtocolS7 : kLanProtocolS5, adapter, mask);
    // Only an answer from 1 up is taken as a channel; 0 or a negative one keeps the port.
    return r >= 1 ? r : port;
}

} // namespace tarlon::shell
