/*
 * Drives a PLC connection through a table of driver entries, with the S7 record carrying its state
 * from call to call. An open binds a driver where the mode calls for one, sets up the bus path
 * hops, initialises the line, dials if a modem is configured, and then tunes pause and S-flag area
 * to the CPU. In S7 mode the station is checked last, and the user's answer to the station scan
 * can start the whole open again. AGIstInitialisiert and Fehler in the record decide whether a
 * kept-open connection is reused or really closed. Closing reads the bus path table again to undo
 * the hops.
 */
#include "connection/PlcConnection.h"

#include "common/DriverStandby.h"
#include "connection/DriverFiles.h"
#include "connection/Messages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace tarlon::connection {

namespace {

constexpr int32_t kTypeEmulator = 2;

// The kind word of a bus path entry: bits 0-10 the kind of the hop, bits
// 11-15 the address fields the hop carries.
constexpr uint16_t kKindMask = 0x07FF;
// Type 0x0820 splits into kind 32 and a non-zero option part. BusPathHop takes its first branch
// for such an entry; a bare 0x0020 goes to the second one.
constexpr uint16_t kOptionMask = 0xF800;
// Hop kinds.
constexpr uint16_t kKindS5 = 1;
constexpr uint16_t kKindKormux = 16;
constexpr uint16_t kKindH1 = 32;
constexpr uint16_t kKindL2 = 64;
// A first entry of this kind names the programming device's H1 access.
constexpr uint16_t kKindH1Access = 4;

// Block pauses for the CPUs that need them.
constexpr int32_t kDefaultBlockPause = 275;
constexpr int32_t kLongBlockPause = 385;
constexpr int32_t kPauseKind6Or15 = 210;
constexpr int32_t kPauseCpu94x = 80;

// The S-flag areas by CPU.
constexpr uint16_t kSFlagsKind5 = 0xE000;
constexpr uint16_t kSFlagsWide = 0xEA00;
constexpr uint16_t kSFlagsOther = 0xE400;

// The CPU's name text in its system memory.
constexpr int32_t kCpuNameAddress = 0xEA50;

// The protection level of an S7 CPU: system status list 0x0132, index 4.
constexpr uint32_t kProtectionRequest = SystemStatusListRequest(0x0132, 4);
constexpr int kProtectionAnswer = 52;

// The status word of a dial that did not connect: this plus the result.
constexpr uint16_t kModemStatus = 0x9000;
constexpr int kDialSettleMs = 100;
constexpr int kKeepOpenCloseMs = 20;

uint16_t kindOf(const BusPathEntry& entry)
{
    return entry.type & kKindMask;
}

bool oneOf(uint16_t value, std::initializer_list<uint16_t> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Matters in openBusPath alone, where these types choose DornakIP unless the first entry names an
// H1 access.
bool isLanType(int32_t type)
{
    return type == 4 || type == 5;
}

// The entries that answer while no driver is bound: each refuses.
const DriverApi& unboundTable()
{
    // Built once, on first use. Callers can therefore call through api() without asking first
    // whether a driver is bound.
    static const DriverApi table = [] {
        DriverApi api;
        fillStandbyEntries(api);
        return api;
    }();
    return table;
}

} // namespace

// Compares whole words, not low bytes: 0x0009 matches but 0x0109 does not. 0x0127 counts only
// together with CPUKennung 0x0202.
int NeedsLongBlockPause(const S7& record)
{
    const uint16_t k2 = record.Sys.ZweiteCPUKennung;
    return (k2 == 9 || k2 == 0x0106 || (k2 == 0x0127 && record.Sys.CPUKennung == 0x0202)) ? 1 : 0;
}

// An entry with option bits is set up by its own kind, with the kind before it choosing the
// variant. An entry without them gets its call from the kind before it. For the types 0x0004,
// 0x0820, 0x0001, entry 0 gives None (nothing precedes it), entry 1 gives ConnectH1CP, and entry 2
// gives ConnectS5OnH1CP, because it follows an H1 hop, ends the path and entry 0 is an H1 access.
Hop BusPathHop(const std::array<BusPathEntry, 8>& entries, int i)
{
    if (i < 0 || i > 7)
        return {};
    const BusPathEntry& entry = entries[size_t(i)];
    const uint16_t k = kindOf(entry);
    // A neighbour beyond either end of the table reads as kind 0, the same as an empty entry, so
    // the first and last entries need no separate case.
    const uint16_t p = i > 0 ? kindOf(entries[size_t(i - 1)]) : 0;
    const uint16_t n = i < 7 ? kindOf(entries[size_t(i + 1)]) : 0;
    const int32_t byte0 = entry.address[0];

    if (entry.type & kOptionMask) {
        if (k == kKindS5) {
            if (oneOf(p, { 1, 2, 4, 16, 128 }))
                return { HopCall::ConnectS5OnL1CP, 0 };
            if (p == kKindH1)
                return { HopCall::ConnectS5OnH1CP, 0 };
            if (p == kKindL2)
                return { HopCall::ConnectS5OnL2CP, 0 };
            return {};
        }
        if (oneOf(k, { 2, 4, 8, 128 }))
            return { HopCall::ConnectL1CP, byte0 };
        if (k == kKindKormux) {
            // Kind 0 is in this list, so a KORMUX may be the first hop; an S5 entry with options
            // and nothing before it gives None.
            if (oneOf(p, { 0, 1, 2, 4, 8, 16, 128, 256, 512 }))
                return { HopCall::ConnectKORMUX, byte0 };
            if (p == kKindH1)
                return { HopCall::ConnectKORMUXOnH1CP, byte0 };
            if (p == kKindL2)
                return { HopCall::ConnectKORMUXOnL2CP, byte0 };
            return {};
        }
        if (k == kKindH1)
            return { HopCall::ConnectH1CP, 0 };
        if (k == kKindL2)
            return { HopCall::ConnectL2CP, byte0 };
        return {};
    }
    if (k == 0)
        return {};
    if (p == kKindS5)
        return { HopCall::ConnectS5OnL1CP, 0 };
    if (p == kKindH1) {
        // The channel comes from the following entry, not from this one: if entry i+1 is a KORMUX
        // with address byte 3, the hop of entry i carries 3.
        if (n == kKindKormux)
            return { HopCall::ConnectKORMUXOnH1CP, entries[size_t(i + 1)].address[0] };
        if (n != 0)
            return { HopCall::ConnectS5OnH1CP, 0 };
        if (k == kKindS5 && kindOf(entries[0]) == kKindH1Access)
            return { HopCall::ConnectS5OnH1CP, 0 };
        return {};
    }
    if (p == kKindL2) {
        if (k == kKindKormux)
            return { HopCall::ConnectKORMUXOnL2CP, byte0 };
        return { HopCall::ConnectS5OnL2CP, 0 };
    }
    return {};
}

PlcConnection::PlcConnection(ConnectionHost& host, DriverBinding& binding)
    : m_host(host)
    , m_binding(binding)
{
}

const DriverApi& PlcConnection::api() const
{
    // Decided anew on each call, so a driver bound between two steps is used at once. The public
    // Api() goes straight to the binding without this stand-by.
    return m_binding.IsDriverLoaded() ? m_binding.Api() : unboundTable();
}

int32_t PlcConnection::initMode() const
{
    // A dialled line is tested as it is; the modem's line opens without a
    // PLC test before the dial.
    if (m_host.ModemConnected())
        return 2;
    // Gives 1 when a dial is still to come and 0 for a line without a modem. After a successful
    // dial dialRemote passes 1 + 1 = 2, the mode a later open on the same line gets from here.
    return m_host.ModemOption() == 1 ? 1 : 0;
}

bool PlcConnection::keepOpen(const ConnectionSettings& settings) const
{
    return (m_host.IsS7Mode() ? settings.dynamicAccessS7 : settings.dynamicAccess) == 1;
}

bool PlcConnection::connectedWithoutError(const S7& record)
{
    // A record with an error does not count as connected, so even in keep-open mode the next open
    // starts afresh and the next close really exits.
    return record.AGIstInitialisiert != 0 && record.Fehler == 0;
}

bool PlcConnection::bindForEmulatorDocument()
{
    m_binding.LoadEmulatorEngine();
    return m_binding.LoadDriver(files::kDornakE) != 0;
}

int PlcConnection::OpenPlcConnection(S7& record, int retry)
{
    // The station scan of an S7 open may ask for another attempt.
    for (;;) {
        // Set only by checkS7Station after the scan. The loop ends on success, on a failure
        // without a scan, on cancel, or when no station is found.
        bool again = false;
        const int result = openOnce(record, retry, again);
        if (!again)
            return result;
        retry = 1;
    }
}

int PlcConnection::openOnce(S7& record, int retry, bool& again)
{
    const ConnectionSettings settings = m_host.Settings();
    const bool s7 = m_host.IsS7Mode();
    const int32_t mode = initMode();

    // Reuse skips everything below: no driver choice, no CPU test, no tuning and, for S7, no
    // station check.
    if (keepOpen(settings) && connectedWithoutError(record)) {
        api().S5FlushCom(&record);
        return 1;
    }
    if (settings.interfaceType != kTypeEmulator && m_host.IsActiveDocSimulator() && !bindForEmulatorDocument())
        return 0;
    // The emulated PLC is reached through DornakE alone: no bus path and
    // no S7 driver stand in between.
    const bool emulator = m_binding.IsEmulatorDriverBound();

    int result = 0;
    // ClosePlcConnection tests the same three conditions before it deletes the path; a change here
    // must be made there too.
    if (!s7 && settings.busPathSelect == 1 && !emulator) {
        result = openBusPath(record, settings, mode);
    } else {
        // An S7 open chooses and binds its driver each time. An S5 open without a bus path uses
        // whatever driver is already bound.
        if (s7 && !emulator) {
            const DriverChoice choice = ChooseDriver(true, settings);
            if (!m_binding.LoadDriver(choice.file))
                return 0;
        }
        if (!m_binding.IsDriverLoaded()) {
            record.Fehler = kStatusEntryMissing;
            return 0;
        }
        record.Com = m_host.OpenLanCom(record.Com);
        result = api().S5Init(&record, mode);
    }
    if (result == 1 && m_host.ModemOption() == 1 && !m_host.ModemConnected())
        result = dialRemote(record, settings, mode);
    if (result == 1) {
        api().S5AGTest(&record);
        // The CPU name is read on the connection just made; a driver that
        // answered 1 without marking the record connected gets no second
        // opening for it.
        tuneBlockPause(record, record.AGIstInitialisiert != 0);
    }
    // Runs after a failed open as well; the area then takes the setting unchanged, even when that
    // is 0.
    chooseSFlagArea(record, m_host.Settings(), result);
    if (result == 1 && s7 && !emulator)
        return checkS7Station(record, retry, again);
    return result;
}

// The hops are entered between S5InitForPath and S5Init, so the path is complete before the line
// is initialised. The line itself is fetched from the host only after all hops were accepted.
int PlcConnection::openBusPath(S7& record, const ConnectionSettings& settings, int32_t mode)
{
    // An H1 access in entry 0 takes precedence over the interface type: DornakH1 is bound even for
    // a LAN type.
    const bool h1 = kindOf(settings.busPaths[0]) == kKindH1Access;
    const char* file = h1 ? files::kDornakH1 : isLanType(settings.interfaceType) ? files::kDornakIP : files::kDornak;
    if (!m_binding.LoadDriver(file))
        return 0;
    if (h1 && !settings.h1AdapterName.empty())
        api().S5SetAdapterName(settings.h1AdapterName.c_str());
    if (!api().S5InitForPath(&record))
        return 0;
    if (!setUpHops(record, settings))
        return 0;
    record.Com = m_host.OpenLanCom(record.Com);
    return api().S5Init(&record, mode);
}

// Walks the table from entry 0 upwards; entries without a call are skipped and do not end the
// path. The first refused hop closes the connection, which also deletes the path set up so far, so
// the caller has nothing to undo.
int PlcConnection::setUpHops(S7& record, const ConnectionSettings& settings)
{
    const DriverApi& d = api();
    for (int i = 0; i < 8; ++i) {
        const Hop hop = BusPathHop(settings.busPaths, i);
        const BusPathEntry& entry = settings.busPaths[size_t(i)];
        int32_t r = 1;
        switch (hop.call) {
        case HopCall::None:
            continue;
        case HopCall::ConnectS5OnL1CP:
            r = d.S5ConnectS5OnL1CP(&record, hop.value);
            break;
        case HopCall::ConnectS5OnH1CP:
            r = d.S5ConnectS5OnH1CP(&record, hop.value);
            break;
        case HopCall::ConnectS5OnL2CP:
            r = d.S5ConnectS5OnL2CP(&record, hop.value);
            break;
        case HopCall::ConnectL1CP:
            r = d.S5ConnectL1CP(&record, hop.value);
            break;
        case HopCall::ConnectKORMUX:
            r = d.S5ConnectKORMUX(&record, hop.value);
            break;
        case HopCall::ConnectKORMUXOnH1CP:
            r = d.S5ConnectKORMUXOnH1CP(&record, hop.value);
            break;
        case HopCall::ConnectKORMUXOnL2CP:
            r = d.S5ConnectKORMUXOnL2CP(&record, hop.value);
            break;
        case HopCall::ConnectH1CP: {
            const auto& a = entry.address;
            char text[32];
            // Bytes 8, 0, 6, 1, 0, 31 show as "08.00.06.01.00.1f": 17 characters and the
            // terminator, well within the buffer.
            std::snprintf(text, sizeof text, "%02x.%02x.%02x.%02x.%02x.%02x", a[0], a[1], a[2], a[3], a[4], a[5]);
            m_host.UpdateClock();
            m_host.SetStatusText(text);
            // The transport selector goes only when one is given.
            char tsap[8];
            // The eight bytes carry no terminator. The first one alone decides whether a selector
            // is given: if it is 0, null is passed whatever follows.
            std::memcpy(tsap, entry.parameters.data(), sizeof tsap);
            r = d.S5ConnectH1CP(&record, a.data(), entry.parameters[0] != 0 ? tsap : nullptr);
            break;
        }
        case HopCall::ConnectL2CP:
            r = d.S5ConnectL2CP(&record, hop.value);
            break;
        }
        if (r == 0) {
            ClosePlcConnection(record);
            return 0;
        }
    }
    return 1;
}

int PlcConnection::dialRemote(S7& record, const ConnectionSettings& settings, int32_t mode)
{
    // The cast passes the low 16 bits of Com as a number from 0 to 65535, so a high handle does
    // not turn negative.
    const int32_t handle = api().ComGetHandle(int32_t(uint16_t(record.Com)));
    const int32_t dial = m_host.ShowPhonebook(handle, settings.language + 1);
    if (dial == kModemConnected) {
        m_host.Pause(kDialSettleMs);
        // From here on initMode answers 2, openOnce does not dial again, and closing passes 1
        // instead of 0 to S5Exit.
        m_host.SetModemConnected(true);
        record.Com = m_host.OpenLanCom(record.Com);
        return api().S5Init(&record, mode + 1);
    }
    api().S5Exit(&record, 2);
    // Written after S5Exit so that the dial's result is what the caller finds; a result of 3 gives
    // 0x9003.
    record.Fehler = uint16_t(kModemStatus + dial);
    return 0;
}

// The cases run in order and a later one replaces the pause set before it. For the long-pause CPUs
// the setting can only raise the value: 100 becomes 385, 500 stays 500. For the others a setting
// of 0 becomes 275 and is stored back in the host. testCpu94x must be false for an unconnected
// record, because IsCpu94x would then open a connection, and that open leads back here.
void PlcConnection::tuneBlockPause(S7& record, bool testCpu94x)
{
    const DriverApi& d = api();
    const ConnectionSettings settings = m_host.Settings();
    const uint16_t k2 = record.Sys.ZweiteCPUKennung;
    if (NeedsLongBlockPause(record) || (k2 == 0xD10A && record.Sys.BstKopfLaenge == 5)) {
        d.S5SetBlockPause(std::max(settings.blockPause, kLongBlockPause));
    } else {
        int32_t pause = settings.blockPause;
        if (pause == 0) {
            pause = kDefaultBlockPause;
            m_host.SetBlockPause(pause);
        }
        d.S5SetBlockPause(pause);
    }
    if ((k2 & 0x0F) == 6 || (k2 & 0x0F) == 15)
        d.S5SetBlockPause(kPauseKind6Or15);
    if (testCpu94x && IsCpu94x(record))
        d.S5SetBlockPause(kPauseCpu94x);
}

// A non-zero setting always wins. Otherwise the first test takes the whole low byte and the second
// its low four bits: 0x0105 gives 0xE000, 0x0018 gives 0xEA00, and 0x0015 matches neither and
// gives 0xE400.
void PlcConnection::chooseSFlagArea(S7& record, const ConnectionSettings& settings, int result)
{
    if (result != 1 || settings.sFlagAddress != 0) {
        record.SysErw.AdrS = settings.sFlagAddress;
        return;
    }
    const uint16_t k2 = record.Sys.ZweiteCPUKennung;
    if ((k2 & 0xFF) == 5)
        record.SysErw.AdrS = kSFlagsKind5;
    else if ((k2 & 0x0F) == 8 || (k2 == 0xD10A && record.Sys.BstKopfLaenge == 5))
        record.SysErw.AdrS = kSFlagsWide;
    else
        record.SysErw.AdrS = kSFlagsOther;
}

int PlcConnection::checkS7Station(S7& record, int retry, bool& again)
{
    if (ReinitPlcConnection(record)) {
        // Zeroed first, so bytes the driver does not fill cannot trigger the password request.
        // That request comes only when bytes 17 and 19 are equal and not 0: 3 and 3 ask, 1 and 3
        // do not. If the read itself fails, the station still counts as connected.
        uint8_t answer[kProtectionAnswer] = {};
        if (api().S7GetCPUName(&record, kProtectionRequest, answer, kProtectionAnswer) == 1
            && answer[17] != 0 && answer[17] == answer[19] && !m_host.SendS7Password()) {
            ClosePlcConnection(record);
            // Set after the close, so nothing the close does to the record can replace it.
            record.FehlerZeichen = 0xFFFF;
            return 0;
        }
        return 1;
    }
    // The adapter is open without a station behind it: its line is closed
    // (also where the connection is kept open), so that the next job opens
    // anew; the record had stayed connected, and the next command took the
    // adapter for the PLC. The status stays the failure's.
    const uint16_t status = record.Fehler;
    api().S5Exit(&record, m_host.ModemConnected() ? 1 : 0);
    record.Fehler = status;
    // The station scan opens its own record with retry 0, which keeps a failed probe from starting
    // another scan.
    if (!retry)
        return 0;
    m_host.ReportErrorNumber(msg::kNoStationAt, record.PGNr);
    int32_t station = 0;
    const int32_t answer = m_host.RunStationScan(station);
    if (answer == kScanNoStation) {
        m_host.ShowMessage(msg::kNoStationFound);
        return 0;
    }
    // Cancel ends the open; starting it again would only show the scan
    // again.
    if (answer == kScanCancelled)
        return 0;
    // Any answer other than the three tested falls through to another attempt with PGNr as it was.
    if (answer == kScanStationChosen) {
        record.PGNr = uint16_t(station);
        m_host.SetSlaveNumber(station);
    }
    again = true;
    return 0;
}

// Binds no driver except for an emulator document; otherwise one must already be bound. In
// keep-open mode an S5 connection is just flushed, while an S7 one addresses the station in PGNr
// again, since that number may differ from the last job's.
int PlcConnection::ReinitPlcConnection(S7& record)
{
    const ConnectionSettings settings = m_host.Settings();
    const bool s7 = m_host.IsS7Mode();
    if (keepOpen(settings) && connectedWithoutError(record)) {
        api().S5FlushCom(&record);
        if (!s7)
            return 1;
        record.Com = m_host.OpenLanCom(record.Com);
        return api().S5InitPGBus(&record);
    }
    if (settings.interfaceType != kTypeEmulator && m_host.IsActiveDocSimulator() && !bindForEmulatorDocument())
        return 0;
    if (!m_binding.IsDriverLoaded()) {
        record.Fehler = kStatusEntryMissing;
        return 0;
    }
    record.Com = m_host.OpenLanCom(record.Com);
    const int32_t result = api().S5InitPGBus(&record);
    // The CPU name is read only from a station that answered: a probe of an
    // absent one must not open a connection of its own.
    tuneBlockPause(record, record.AGIstInitialisiert != 0);
    return result;
}

// Goes from the last entry to the first and acts on H1 hops alone; the entry after each decides
// the call. For the kinds 4, 32, 1 it deletes the S5 path on H1 and then the CP path. In a run of
// H1 hops just the last one leads to a delete call.
void PlcConnection::tearDownBusPath(S7& record, const ConnectionSettings& settings)
{
    const DriverApi& d = api();
    for (int i = 7; i >= 0; --i) {
        if (kindOf(settings.busPaths[size_t(i)]) != kKindH1)
            continue;
        const uint16_t next = i < 7 ? kindOf(settings.busPaths[size_t(i + 1)]) : 0;
        if (next == kKindKormux)
            d.S5DeleteKORMUXOnH1Path(&record);
        else if (next != kKindH1)
            d.S5DeleteS5OnH1Path(&record);
    }
    d.S5DeleteCPPath(&record);
}

int PlcConnection::ClosePlcConnection(S7& record)
{
    const ConnectionSettings settings = m_host.Settings();
    if (keepOpen(settings) && connectedWithoutError(record)) {
        m_host.Pause(kKeepOpenCloseMs);
        api().S5FlushCom(&record);
        return 1;
    }
    // Noted before the exit, because the re-binding below depends on which driver served this job.
    const bool emulator = m_binding.IsEmulatorDriverBound();
    if (!m_host.IsS7Mode() && settings.busPathSelect == 1 && !emulator)
        tearDownBusPath(record, settings);
    const int32_t result = api().S5Exit(&record, m_host.ModemConnected() ? 1 : 0);
    // After an emulator job the configured driver comes back, also when the
    // active window changed meanwhile.
    if (settings.interfaceType != kTypeEmulator && (emulator || m_host.IsActiveDocSimulator()))
        return m_binding.LoadDefaultDriver();
    return result;
}

// Leaves a connection it found open as it is, and closes one it had to open itself. While it opens
// one, tuneBlockPause may call it again, but the record is connected by then, so the inner call
// does not open another.
int PlcConnection::IsCpu94x(S7& record)
{
    if (m_host.IsS7Mode())
        return 0;
    bool openedHere = false;
    if (!record.AGIstInitialisiert) {
        if (!OpenPlcConnection(record, 1)) {
            m_host.ReportConnectionError(record);
            return 0;
        }
        api().S5AGTest(&record);
        openedHere = true;
    }
    char name[8] = {};
    int result = 0;
    if (!api().S5RdAdr(&record, kCpuNameAddress, name, 1, 8)) {
        // A failed read means only that the CPU is not recognised. With the error left in place, a
        // kept-open connection would no longer count as reusable.
        record.Fehler = 0;
    } else {
        for (const char* cpu : { "CPU941v", "CPU942v", "CPU943v", "CPU944v" })
            if (std::memcmp(name, cpu, 7) == 0)
                result = 1;
    }
    if (openedHere)
        ClosePlcConnection(record);
    return result;
}

} // namespace tarlon::connection
