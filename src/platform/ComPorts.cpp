#include "platform/ComPorts.h"

#include "platform/Folders.h"
#include "platform/Profile.h"

namespace tarlon::platform {

namespace {

constexpr const char* kPortsFile = "ports.ini";
constexpr const char* kPortsSection = "Ports";

std::string configuredDevice(const std::string& key, const std::string& variable, const std::string& def)
{
    std::string path = environment(variable.c_str());
    if (!path.empty())
        return path;
    path = profileString(appDataFolder() / kPortsFile, kPortsSection, key);
    return path.empty() ? def : path;
}

} // namespace

std::string comDevicePath(int comNumber)
{
    const std::string n = std::to_string(comNumber);
    return configuredDevice("COM" + n, "TARLON_COM" + n, "/dev/ttyS" + std::to_string(comNumber - 1));
}

std::string telnetDevicePath()
{
    return configuredDevice("TELNET", "TARLON_TELNET", "/dev/telnet");
}

} // namespace tarlon::platform
