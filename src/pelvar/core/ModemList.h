#pragma once

// The modems the phone book offers under "Call using": the serial ports as
// the drivers count them (COM n, see platform/ComPorts.h) whose device
// exists. Each entry keeps its port number, so that a choice, a check and a
// kept configuration always concern the one device they were made for,
// whatever the entries before it.

#include <string>
#include <vector>

namespace tarlon::pelvar {

inline constexpr int kMaxComPorts = 16;

struct ModemDevice
{
    int com = 0; // COM number, from 1
    std::string path; // the device behind it
    bool usable = false; // a character device the user may read and write
    std::string name() const; // "COM1 (/dev/ttyS0)"
};

std::vector<ModemDevice> listModems(int maxCom = kMaxComPorts);
// The entry selected when the list is filled: the first usable device, else
// the first entry; -1 for an empty list.
int defaultModem(const std::vector<ModemDevice>& modems);

} // namespace tarlon::pelvar
