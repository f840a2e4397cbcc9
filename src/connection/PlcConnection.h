#pragma once

// Opening and closing the PLC connection around every online job: the
// driver the job needs, the line, a bus path through communication
// processors, the modem dial to a remote PLC, the pause between telegrams
// tuned to the CPU found, the S-flag area, and for S7 the station with its
// access protection. A setting keeps the connection open between jobs.

#include "common/SharedTypes.h"
#include "connection/ConnectionHost.h"
#include "connection/DriverBinding.h"

#include <array>
#include <cstdint>

namespace tarlon::connection {

// 1 when the CPU needs the long pause between telegrams.
int NeedsLongBlockPause(const S7& record);

// The driver entry that sets up one hop of a bus path.
enum class HopCall {
    None,
    ConnectS5OnL1CP,
    ConnectS5OnH1CP,
    ConnectS5OnL2CP,
    ConnectL1CP,
    ConnectKORMUX,
    ConnectKORMUXOnH1CP,
    ConnectKORMUXOnL2CP,
    ConnectH1CP,
    ConnectL2CP,
};
struct Hop
{
    HopCall call = HopCall::None;
    int32_t value = 0; // station or channel; 0 where the entry takes none
};
// The hop of entry i (0 to 7) of the bus path table.
Hop BusPathHop(const std::array<BusPathEntry, 8>& entries, int i);

class PlcConnection
{
public:
    PlcConnection(ConnectionHost& host, DriverBinding& binding);

    // 1 connected, 0 failed (the reason in the record). Callers pass the
    // application's record with retry 1; the station scan its own with 0.
    int OpenPlcConnection(S7& record, int retry);
    // Connects to the bus station in PGNr on an open line.
    int ReinitPlcConnection(S7& record);
    // The result of S5Exit, 1 in keep-open mode, or that of re-binding the
    // default driver after an emulator job.
    int ClosePlcConnection(S7& record);
    // 1 when the S5 CPU is a CPU 941 to 944.
    int IsCpu94x(S7& record);

    DriverBinding& Binding() { return m_binding; }
    const DriverApi& Api() const { return m_binding.Api(); }

private:
    // The bound driver's table, or stand-bys that refuse while none is bound.
    const DriverApi& api() const;
    int32_t initMode() const;
    bool keepOpen(const ConnectionSettings& settings) const;
    static bool connectedWithoutError(const S7& record);
    // The emulator document's driver; false when it cannot be bound.
    bool bindForEmulatorDocument();
    int openOnce(S7& record, int retry, bool& again);
    int openBusPath(S7& record, const ConnectionSettings& settings, int32_t mode);
    int setUpHops(S7& record, const ConnectionSettings& settings);
    int dialRemote(S7& record, const ConnectionSettings& settings, int32_t mode);
    void tuneBlockPause(S7& record, bool testCpu94x);
    void chooseSFlagArea(S7& record, const ConnectionSettings& settings, int result);
    int checkS7Station(S7& record, int retry, bool& again);
    void tearDownBusPath(S7& record, const ConnectionSettings& settings);

    ConnectionHost& m_host;
    DriverBinding& m_binding;
};

} // namespace tarlon::connection
