/*
 * Walks the bus addresses by writing each one into the record's PGNr and re-initialising the
 * connection; a nonzero return counts as a station. S7 mode opens the connection once and closes
 * it after the loop, while S5 mode closes it after each station found and probes with its own
 * time-out and no repeats. ScanScope saves the old settings before the scan changes them, and its
 * destructor puts them back on the early returns too.
 */
#include "connection/StationScan.h"

#include <algorithm>
#include <cctype>

namespace tarlon::connection {

namespace {

constexpr uint32_t kTickMs = 55;

// What every way out of the scan puts back.
class ScanScope
{
public:
    ScanScope(StationScanHost& host, S7& record)
        : m_host(host)
        , m_record(record)
        , m_station(record.PGNr)
        , m_timeout(host.DriverTimeout(-1))
        , m_repeat(host.DriverRepeat(-1))
    {
    }
    ~ScanScope()
    {
        m_record.PGNr = m_station;
        m_host.EndProgress();
        m_host.DriverTimeout(m_timeout);
        m_host.DriverRepeat(m_repeat);
        m_host.ShowProbe({});
        m_host.LeaveBusy();
    }
    ScanScope(const ScanScope&) = delete;
    ScanScope& operator=(const ScanScope&) = delete;

    int32_t timeoutTicks() const { return m_timeout; }

private:
    StationScanHost& m_host;
    S7& m_record;
    uint16_t m_station;
    int32_t m_timeout;
    int32_t m_repeat;
};

void found(StationScanHost& host, StationScanResult& result, int address)
{
    result.found.push_back(uint16_t(address));
    result.lines.push_back(host.Text(scantext::FoundStation, address));
}

} // namespace

StationScanResult runStationScan(StationScanHost& host, S7& record)
{
    StationScanResult result;
    const bool s7 = host.IsS7Mode();
    ScanScope scope(host, record);
    // A tenth of the driver's time-out, but at least one second, turned back into ticks below: 546
    // ticks give 3003 ms and so 54 ticks; 100 ticks give 550 ms, raised to 1000, and so 18 ticks.
    const int32_t scanMs = std::max<int32_t>(1000, scope.timeoutTicks() * int32_t(kTickMs) / 10);
    if (!s7) {
        host.DriverTimeout(scanMs / int32_t(kTickMs));
        host.DriverRepeat(0);
    }
    // A connection still open was made for the old partner, so it has to close before PGNr
    // changes.
    if (record.AGIstInitialisiert && !host.ClosePlcConnection(record)) {
        result.answer = 5;
        return result;
    }
    if (s7) {
        host.OpenPlcConnection(record, 0);
        for (int address = 1; address <= 126; ++address) {
            if (host.EscapePressed()) {
                result.interrupted = true;
                break;
            }
            record.PGNr = uint16_t(address);
            if (host.ReinitPlcConnection(record))
                found(host, result, address);
        }
        if (!host.ClosePlcConnection(record)) {
            result.answer = 5;
            return result;
        }
    } else {
        for (int address = 1; address <= 30; ++address) {
            if (host.EscapePressed()) {
                result.interrupted = true;
                break;
            }
            host.ShowProbe(host.Text(scantext::Probing, address));
            if (host.EscapePressed()) {
                result.interrupted = true;
                break;
            }
            record.PGNr = uint16_t(address);
            if (!host.ReinitPlcConnection(record))
                continue;
            found(host, result, address);
            // The next address needs a connection of its own, so this one is closed first; if that
            // fails, the stations found so far stay in the result.
            if (!host.ClosePlcConnection(record)) {
                host.ReportError(scantext::CloseFailed, record.Fehler);
                result.answer = 5;
                return result;
            }
        }
    }
    if (result.found.empty())
        result.answer = 5;
    return result;
}

uint16_t chosenStation(const StationScanResult& result, int selected)
{
    if (selected >= 0 && size_t(selected) < result.found.size())
        return result.found[size_t(selected)];
    return result.found.empty() ? 0xFFFF : result.found.front();
}

int32_t checkHexValue(std::string& text)
{
    if (text.size() >= 5)
        return 5238;
    // Changes the caller's text in place, even when 5239 follows; text refused for its length
    // keeps its case.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    if (text.empty() || text.find_first_not_of("0123456789ABCDEF") != std::string::npos)
        return 5239;
    return 0;
}

} // namespace tarlon::connection
