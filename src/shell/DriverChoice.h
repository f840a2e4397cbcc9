#pragma once

// The choice of the communication driver by mode and interface type, and
// what the choice needs of the driver binding.
//
// The interface type T is the setting "Direkter Schnittstellenzugriff":
//
//   T        S7 mode          S5 mode
//   1        "TivrelO.DLL"    "DornakO.DLL"
//   2        "DornakE.DLL" after the emulator engine "QUORLDLL32.DLL"
//   4 or 5   "TivrelIP.DLL"   "DornakIP.DLL"   (T becomes 5 / 4)
//   other    "Tivrel.DLL"     "Dornak.DLL", and "DornakH1.DLL" when the
//                             bus path starts at an H1 processor
//
// A driver that is missing or does not load falls back to the serial driver
// of the same mode family ("Dornak.DLL" in S5 mode, T = 0); an S7 driver has
// no fallback (T = -1), and S7 mode never binds an S5 driver in its place.
// The emulator driver falls back to the serial driver of the mode (T = 0).
// T = -1 when nothing could be bound.

#include "common/DriverApi.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tarlon::shell {

class ProfileSettings;

namespace driver_file {
inline constexpr const char* kDornak = "Dornak.DLL";
inline constexpr const char* kDornakIP = "DornakIP.DLL";
inline constexpr const char* kDornakH1 = "DornakH1.DLL";
inline constexpr const char* kDornakO = "DornakO.DLL";
inline constexpr const char* kDornakE = "DornakE.DLL";
inline constexpr const char* kTivrel = "Tivrel.DLL";
inline constexpr const char* kTivrelIP = "TivrelIP.DLL";
inline constexpr const char* kTivrelO = "TivrelO.DLL";
inline constexpr const char* kEmulatorEngine = "QUORLDLL32.DLL";
} // namespace driver_file

// Interface types.
namespace interface_type {
inline constexpr int32_t kNone = -1;
inline constexpr int32_t kSerial = 0;
inline constexpr int32_t kOutside = 1;
inline constexpr int32_t kEmulator = 2;
inline constexpr int32_t kS5Lan = 4;
inline constexpr int32_t kS7Lan = 5;
} // namespace interface_type

// The driver a mode and interface type ask for first.
struct DriverPlan
{
    std::string file; // the driver
    int32_t type = 0; // the interface type stored when it is bound
    bool emulator = false; // the emulator engine is loaded first
    bool h1 = false; // in S5 mode on an H1 bus path: "DornakH1.DLL" after it
    std::string fallback; // bound when the driver cannot be; empty: none
};
DriverPlan PlanDriver(int32_t interfaceType, bool s7Mode, const ProfileSettings& settings);

// What the driver choice needs of the binding: the driver files in the
// program folder, binding one by name (without messages and without a
// fallback of its own), the emulator engine and the network adapters.
class DriverBinding
{
public:
    enum class Load { Bound, Missing, Refused };

    virtual ~DriverBinding() = default;
    virtual bool ProgramFileExists(std::string_view file) = 0;
    // Binds the library, releasing the one bound before.
    virtual Load LoadDriver(std::string_view file) = 0;
    // 1 when a driver was bound and is released now.
    virtual int UnloadDriver() = 0;
    virtual int LoadEmulatorEngine() = 0;
    // The entries of the bound driver; null while none is bound.
    virtual const DriverApi* Driver() const = 0;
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
