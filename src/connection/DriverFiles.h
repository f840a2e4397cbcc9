#pragma once

// The library files of the PLC connection, by the names the system gives
// them; each is the shared object of the same name in lower case with ".so"
// in the program folder ("Dornak.DLL" is "dornak.so").

namespace tarlon::connection::files {

inline constexpr const char* kDornak = "Dornak.DLL"; // S5, serial AS511 adapter
inline constexpr const char* kDornakIP = "DornakIP.DLL"; // S5, LAN adapter
inline constexpr const char* kDornakH1 = "DornakH1.DLL"; // S5, H1 bus path
inline constexpr const char* kDornakO = "DornakO.DLL"; // S5 outside driver, variant O
inline constexpr const char* kDornakE = "DornakE.DLL"; // S5, the emulated PLC
inline constexpr const char* kTivrel = "Tivrel.DLL"; // S7, serial PC adapter
inline constexpr const char* kTivrelIP = "TivrelIP.DLL"; // S7, LAN adapter
inline constexpr const char* kTivrelO = "TivrelO.DLL"; // S7 outside driver, variant O
inline constexpr const char* kEmulatorEngine = "QUORLDLL32.DLL";

} // namespace tarlon::connection::files
