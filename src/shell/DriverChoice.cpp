/*
 * Chooses and binds the communication driver for the current mode and interface type, then hands
 * it the settings. PlanDriver works out the wanted file and its fallback without touching
 * anything; SelectDriver carries the plan out through the DriverBinding, stores the resulting
 * type, fills the connection record AG and passes time-outs, repeats and baud rate to the driver's
 * entries. Binding has to come first, because OpenLanCom and the later setting calls go through
 * the bound driver. The remaining functions look up a network adapter and turn addresses and
 * baud-rate bits into text or masks.
 */
#include "shell/DriverChoice.h"

#include "shell/AppCore.h"
#include "shell/ProfileSettings.h"
#include "shell/ResourceStrings.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <string>

namespace tarlon::shell {

namespace {

// Messages of the driver choice.
constexpr int32_t kFileMissing = 5162; // file name
constexpr int32_t kFileRefused = 5690; // file name
constexpr uint32_t kEmulatorFiles = 10153; // what 5162 names for the emulator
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
// BaudRateText and BaudRateFromReport both walk the whole table, so with several bits set the last
// matching row wins: a mask of 0x1001000 gives text 21203, not 21200.
constexpr BaudRate kBaudRates[] = {
    { 0x1000000, 21200, 0x2000000 },
    { 0x100000, 21201, 0x200000 },
    { 0x10000, 21202, 0x20000 },
    { 0x1000, 21203, 0x2000 },
};

// The first bus-path entry names the programming device's access to the
// bus; kind 4 there is an H1 communication processor.
constexpr uint16_t kPathKindMask = 0x7FF;
constexpr uint16_t kH1Access = 4;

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

// Nothing is loaded and no setting is changed here. An empty fallback tells SelectDriver to end
// with kNone if the wanted driver cannot be bound.
DriverPlan PlanDriver(int32_t interfaceType, bool s7Mode, const ProfileSettings& settings)
{
    DriverPlan plan;
    plan.type = interfaceType;
    switch (interfaceType) {
    case interface_type::kOutside:
        plan.file = s7Mode ? driver_file::kTivrelO : driver_file::kDornakO;
        plan.fallback = s7Mode ? "" : driver_file::kDornak;
        break;
    case interface_type::kEmulator:
        plan.file = driver_file::kDornakE;
        plan.emulator = true;
        plan.fallback = s7Mode ? driver_file::kTivrel : driver_file::kDornak;
        break;
    case interface_type::kS5Lan:
    case interface_type::kS7Lan:
        plan.file = s7Mode ? driver_file::kTivrelIP : driver_file::kDornakIP;
        plan.type = s7Mode ? interface_type::kS7Lan : interface_type::kS5Lan;
        plan.fallback = s7Mode ? "" : driver_file::kDornak;
        break;
    default:
        plan.file = s7Mode ? driver_file::kTivrel : driver_file::kDornak;
        // The mask drops the bits above the low eleven before the kind is compared: a type of
        // 0x804 gives 4 and asks for the H1 driver, 0x805 gives 5 and does not.
        plan.h1 = !s7Mode && settings.busPathSelect == 1
            && (settings.busPaths[0].type & kPathKindMask) == kH1Access;
        break;
    }
    return plan;
}

bool DriverBinding::AdapterAddress(std::string_view name, uint32_t& address, uint32_t& mask) const
{
    return FindNetworkAdapter(name, address, mask);
}

// Both results are zeroed first, so each false return leaves 0 and 0.
bool FindNetworkAdapter(std::string_view name, uint32_t& address, uint32_t& mask)
{
    address = 0;
    mask = 0;
    if (name.empty())
        return false;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // The system lists an adapter once per address, and an entry may carry no address at all,
        // so the null check must come before the family is read. The first IPv4 entry of the name
        // wins.
        if (!a->ifa_name || !a->ifa_addr || a->ifa_addr->sa_family != AF_INET || name != a->ifa_name)
            continue;
        address = reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr;
        // An entry without a netmask still counts as found, with mask 0.
        if (a->ifa_netmask)
            mask = reinterpret_cast<const sockaddr_in*>(a->ifa_netmask)->sin_addr.s_addr;
        found = true;
        break;
    }
    ::freeifaddrs(list);
    return found;
}

// 0x01020304 gives the parts 1, 2, 3 and 4. The results of FindNetworkAdapter are in network byte
// order and would come out reversed here on a little-endian machine.
std::string DottedAddress(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "."
        + std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::string BaudRateText(int32_t mask)
{
    std::string text = "???k";
    for (const BaudRate& rate : kBaudRates) {
        if (mask & rate.mask)
            text = LoadResString(rate.text);
    }
    return text;
}

// A report of 0x200000 gives the mask 0x100000; a report of 0 gives back the old mask.
int32_t BaudRateFromReport(int32_t report, int32_t old)
{
    int32_t mask = old;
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
    const std::string emulatorFiles = LoadResString(kEmulatorFiles);
    DriverBinding* binding = m_binding;
    if (!binding)
        return;
    // The former driver goes before the new one is sought, so that a failed search does not leave
    // it in use.
    if (!atStart)
        binding->UnloadDriver();

    // Binds one file: 1 bound; otherwise the file's message.
    auto bind = [&](const std::string& file) {
        if (!binding->ProgramFileExists(file)) {
            ReportError(kFileMissing, ReportArg::forText(file));
            return false;
        }
        if (binding->LoadDriver(file) == DriverBinding::Load::Bound)
            return true;
        ReportError(kFileRefused, ReportArg::forText(file));
        return false;
    };

    const DriverPlan plan = PlanDriver(settings.interfaceType, s7, settings);
    int32_t type = plan.type;
    bool bound = false;
    if (plan.emulator) {
        // Both files are checked before either is loaded, so a missing engine does not leave the
        // emulator driver bound alone. One message then stands for both files.
        if (binding->ProgramFileExists(plan.file) && binding->ProgramFileExists(driver_file::kEmulatorEngine)) {
            binding->LoadEmulatorEngine();
            bound = binding->LoadDriver(plan.file) == DriverBinding::Load::Bound;
            if (!bound)
                ReportError(kFileRefused, ReportArg::forText(plan.file));
        } else {
            ReportError(kFileMissing, ReportArg::forText(emulatorFiles));
        }
    } else {
        bound = bind(plan.file);
        if (bound && plan.h1)
            bound = bind(driver_file::kDornakH1);
    }
    if (!bound) {
        type = interface_type::kNone;
        if (!plan.fallback.empty()) {
            type = interface_type::kSerial;
            // bind reports its own failures, so two messages can appear: one for the wanted file
            // and one for the fallback.
            if (!bind(plan.fallback))
                type = interface_type::kNone;
        }
    }
    // The stored type is the outcome, not the wish: after a fallback to 0, the next call plans for
    // the serial driver and does not try the first choice again.
    settings.interfaceType = type;

    // The connection record.
    AG.Com = s7 ? settings.portS7 : settings.port;
    // Needs the driver bound above; without a driver or its LAN entry the port comes back
    // unchanged.
    AG.Com = OpenLanCom(AG.Com);
    AG.bLokNr = uint8_t(settings.localStation);
    AG.Code = kCallerCode;
    AG.bMPIBaudrate = uint8_t(settings.mpiBaud + 1);
    AG.bMPISlotImRack = uint8_t(settings.mpiSlot);
    if (settings.l1BusAccess != 0 || s7) {
        // Station 0 becomes 2 in S7 mode, and the 2 is kept in the settings as well as in the
        // record. In S5 mode without L1 bus access the record gets 0 whatever the setting holds.
        if (s7 && settings.slaveNumber == 0)
            settings.slaveNumber = kDefaultS7Station;
        AG.PGNr = uint16_t(settings.slaveNumber);
    } else {
        AG.PGNr = 0;
    }

    // Without a driver there is nothing to hand the settings to.
    const DriverApi* driver = binding->Driver();
    if (!driver)
        return;
    if (s7) {
        // Milliseconds become whole ticks of 55 ms, rounded down: 1000 gives 18, and a setting
        // from 0 to 54 gives 0. A driver may lack an entry, so each is checked before its call.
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
        // A pause of 0 is replaced by 275 and stored; the S7 branch passes its pause on as it
        // stands.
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
    // A driver without this entry counts as refusing the rate, since accepted is then 0.
    const int32_t accepted = driver->S5SetBaudrate ? driver->S5SetBaudrate(&AG, settings.adapterBaud) : 0;
    if (!atStart) {
        if (reportBaudRate)
            ReportError(accepted == 1 ? kBaudRateSet : kBaudRateRefused, ReportArg::forText(rateText));
        return;
    }
    // Reached at the start alone: the rate the adapter reports replaces the setting without a
    // message.
    if (driver->S5GetBaudrate)
        settings.adapterBaud = BaudRateFromReport(driver->S5GetBaudrate(&AG), settings.adapterBaud);
}

// Asks the bound driver for a LAN channel. A result of 1 or more is the number to use in place of
// the port; 0 or less counts as failure and gives the port back.
int32_t TarlonAppCore::OpenLanCom(int32_t port)
{
    const DriverApi* driver = m_binding ? m_binding->Driver() : nullptr;
    if (!driver || !driver->NewZorbetCom)
        return port;
    const bool s7 = IsS7Mode() != 0;
    const std::string address = DottedAddress(s7 ? theSettings.s7IpAddress : theSettings.ipAddress);
    uint32_t adapter = 0;
    uint32_t mask = 0;
    // The result is not needed: when no adapter has that name, the default lookup leaves 0 and 0,
    // and the channel is still requested with them.
    m_binding->AdapterAddress(theSettings.h1AdapterName, adapter, mask);
    const int32_t r = driver->NewZorbetCom(address.c_str(), kLanReceiveTimeout, kLanSendTimeout, kLanConnectTimeout,
        s7 ? kLanProtocolS7 : kLanProtocolS5, adapter, mask);
    return r >= 1 ? r : port;
}

} // namespace tarlon::shell
