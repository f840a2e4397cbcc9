#pragma once

// The station scan: probes the bus addresses of the PLC network (S5 1 to
// 30, S7 1 to 126) and lists the stations that answer, so that the user can
// choose the partner. It runs in the user-interface thread, pumping the
// waiting window messages before each probe; Esc stops it with what was
// found so far. The record's partner station and the driver's time-out and
// repeats are as before at every way out.

#include "common/SharedTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarlon::connection {

namespace scantext {
constexpr uint32_t FoundStation = 5183; // the address
constexpr uint32_t Probing = 5184; // the address
constexpr uint32_t CloseFailed = 5512; // the status word
} // namespace scantext

class StationScanHost
{
public:
    virtual ~StationScanHost() = default;
    virtual bool IsS7Mode() const = 0;
    virtual int OpenPlcConnection(S7& record, int retry) = 0;
    virtual int ReinitPlcConnection(S7& record) = 0;
    virtual int ClosePlcConnection(S7& record) = 0;
    // The driver's time-out in ticks and its repeats; -1 asks.
    virtual int32_t DriverTimeout(int32_t ticks) = 0;
    virtual int32_t DriverRepeat(int32_t count) = 0;
    // Dispatches the waiting window messages; true when Esc was pressed.
    virtual bool EscapePressed() = 0;
    // The probe window and the progress text of an S5 scan; empty ends it.
    virtual void ShowProbe(const std::string& text) = 0;
    virtual void EndProgress() = 0;
    virtual void LeaveBusy() = 0;
    virtual void ReportError(uint32_t id, int32_t number) = 0;
    virtual std::string Text(uint32_t id, int32_t number) const = 0;
};

struct StationScanResult
{
    int32_t answer = 0; // 0 the dialog stays open; 5 no station or the connection did not close
    std::vector<uint16_t> found; // in the order found
    std::vector<std::string> lines;
    bool interrupted = false;
};

StationScanResult runStationScan(StationScanHost& host, S7& record);
// The station OK takes: the selected entry, else the first found; 0xFFFF
// when there is none.
uint16_t chosenStation(const StationScanResult& result, int selected);

// The hexadecimal value dialog's check: up to four digits, lower case taken
// as upper; the message id of a refusal (5238 too long, 5239 not hex) or 0.
int32_t checkHexValue(std::string& text);

} // namespace tarlon::connection
