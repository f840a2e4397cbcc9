#pragma once

// Which device stands behind a serial port number of the settings. COM n
// (counted from 1, as the settings and the port dialogs count them) is
//   $TARLON_COM<n>                     when that variable is set,
//   key "COM<n>" of section "Ports" in "ports.ini" in the appdata folder,
//   /dev/ttyS<n-1>                     otherwise.
// The virtual serial port of a network redirector ("TELNET") is
// $TARLON_TELNET, key "TELNET" of the same section, else /dev/telnet.

#include <string>

namespace tarlon::platform {

class IniFile;

std::string comDevicePath(int comNumber);
std::string telnetDevicePath();
// The same with "ports.ini" already read.
std::string comDevicePath(int comNumber, const IniFile& ports);
std::string telnetDevicePath(const IniFile& ports);

} // namespace tarlon::platform
