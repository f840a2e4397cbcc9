#pragma once

// What the application needs of the PLC connection subsystem: binding the
// driver of the mode and the configured interface type (the choice, its
// fallback and its messages are the connection's; the interface type that
// was really bound is written back into the settings), releasing it, the
// bound driver's entries, opening and closing the connection around a job,
// and the PC's network adapters.
//
// The application's driver choice (SelectDriver) then sets up the
// connection record and hands the driver its settings.

#include "common/DriverApi.h"
#include "common/SharedTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tarlon::shell {

class PlcAccess
{
public:
    virtual ~PlcAccess() = default;
    // Binds the driver of the mode and interface type; 1 when that driver is
    // bound, 0 when a fallback ran or nothing could be bound (reported).
    virtual int LoadDefaultDriver() = 0;
    // 1 when a driver was bound and is released now.
    virtual int UnloadDriver() = 0;
    virtual int UnloadEmulatorEngine() { return 0; }
    // Binds the emulated PLC's driver in place of the current one: 1 bound,
    // 0 it did not load (reported), -1 its files are not in the program
    // folder (nothing changed).
    virtual int LoadEmulatorDriver() { return -1; }
    // The entries of the bound driver; null while none is bound.
    virtual const DriverApi* Driver() const = 0;
    virtual int OpenPlcConnection(S7& record, bool retry) = 0;
    virtual int ClosePlcConnection(S7& record) = 0;
    // Sets up the bus of an open line again (bus paths, block pause); 1 when
    // the PLC answers.
    virtual int ReinitPlcConnection(S7&) { return 0; }
    // Address and mask (network byte order) of the PC's network adapter of
    // that name; false when there is none. The default asks the system.
    virtual bool AdapterAddress(std::string_view name, uint32_t& address, uint32_t& mask) const;
};

// The PC's network adapter of that name (interface name), from the system.
bool FindNetworkAdapter(std::string_view name, uint32_t& address, uint32_t& mask);

// The 32-bit address as dotted decimal text, most significant byte first.
std::string DottedAddress(uint32_t address);

// The text of the PC adapter's baud-rate mask: strings 21200-21203, "???k"
// for another mask.
std::string BaudRateText(int32_t mask);
// The mask of the rate that the adapter reports (each report bit one above
// the mask bit); the old mask when it reports none.
int32_t BaudRateFromReport(int32_t report, int32_t old);

} // namespace tarlon::shell
