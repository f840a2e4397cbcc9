/*
 * Lists serial devices by asking the file system about each COM number's path, without opening a
 * device.
 */
#include "pelvar/core/ModemList.h"

#include "platform/ComPorts.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tarlon::pelvar {

std::string ModemDevice::name() const
{
    return "COM" + std::to_string(com) + " (" + path + ")";
}

std::vector<ModemDevice> listModems(int maxCom)
{
    std::vector<ModemDevice> modems;
    for (int com = 1; com <= maxCom; ++com) {
        ModemDevice device;
        device.com = com;
        device.path = platform::comDevicePath(com);
        struct stat st {};
        // A missing device leaves no entry, so index and COM number can differ: without COM1, COM2
        // is entry 0.
        if (::stat(device.path.c_str(), &st) != 0)
            continue;
        device.usable = S_ISCHR(st.st_mode) && ::access(device.path.c_str(), R_OK | W_OK) == 0;
        modems.push_back(device);
    }
    return modems;
}

int defaultModem(const std::vector<ModemDevice>& modems)
{
    for (size_t i = 0; i < modems.size(); ++i)
        if (modems[i].usable)
            return int(i);
    // Entry 0 may be unusable here.
    return modems.empty() ? -1 : 0;
}

} // namespace tarlon::pelvar
