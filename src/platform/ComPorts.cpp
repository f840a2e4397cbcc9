/*
 * Finds the device path for a serial port number or the telnet port. The public functions differ
 * only in whether the caller supplies the settings already read; all of them end in one lookup
 * that takes the first non-empty answer.
 */
#include "platform/ComPorts.h"

#include "platform/Folders.h"
#include "platform/Profile.h"

namespace tarlon::platform {

namespace {

constexpr const char* kPortsFile = "ports.ini";
constexpr const char* kPortsSection = "Ports";

// An empty value counts as not set. With ports null, the entry is fetched from the settings file
// on this call.
std::string configuredDevice(const std::string& key, const std::string& variable, const std::string& def,
    const IniFile* ports)
{
    std::string path = environment(variable.c_str());
    if (!path.empty())
        return path;
    path = ports ? ports->getString(kPortsSection, key) : profileString(appDataFolder() / kPortsFile, kPortsSection, key);
    return path.empty() ? def : path;
}

std::string comDevice(int comNumber, const IniFile* ports)
{
    const std::string n = std::to_string(comNumber);
    // COM3 gives TARLON_COM3, key COM3 and /dev/ttyS2; numbers start at 1.
    return configuredDevice("COM" + n, "TARLON_COM" + n, "/dev/ttyS" + std::to_string(comNumber - 1), ports);
}

std::string telnetDevice(const IniFile* ports)
{
    return configuredDevice("TELNET", "TARLON_TELNET", "/dev/telnet", ports);
}

} // namespace

std::string comDevicePath(int comNumber)
{
    return comDevice(comNumber, nullptr);
}

std::string telnetDevicePath()
{
    return telnetDevice(nullptr);
}

std::string comDevicePath(int comNumber, const IniFile& ports)
{
    return comDevice(comNumber, &ports);
}

std::string telnetDevicePath(const IniFile& ports)
{
    return telnetDevice(&ports);
}

} // namespace tarlon::platform
