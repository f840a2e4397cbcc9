#pragma once

// The extended interface dialog without its window: the PLC interface
// settings now in force, shown right after a program's interface file was
// read. It is a display: only the LAN adapter's address, as shown, goes
// back into the settings on OK. In S5 mode it shows the L1 access and the
// bus path through communication processors (connection/BusPath.h).

#include "connection/BusPath.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarlon::shell {

class ProfileSettings;

struct ExtendedInterfaceDriver
{
    std::function<int32_t(int32_t)> timeout; // S5SetTimeOut, -1 asks
    std::function<int32_t(int32_t)> blockPause; // S5SetBlockPause
    std::function<int32_t(int32_t)> repeat; // S5SetRepeat
    std::function<int32_t(const char*)> setAdapterName; // S5SetAdapterName
};

struct ExtendedInterfaceState
{
    bool s7 = false;
    // The interface is the emulated PLC: no port is used, and the port's
    // row names the emulated PLC.
    bool emulated = false;
    std::vector<std::string> comPorts;
    std::string comText;
    std::vector<std::string> baudTexts;
    std::string baudText;
    int32_t timeout = 0; // ms
    int32_t blockPause = 0;
    int32_t repeats = 0;
    int32_t singleAccess = 0;
    int32_t checkCom = 0;
    int32_t dynamicAccess = 0;
    int32_t answerTimeout = 2500;
    int32_t quickFbNames = 0;
    int32_t quickBlockInfo = 0;
    int32_t mpiBaudIndex = 1;
    std::vector<std::string> adapters;
    std::string adapterDescription;
    uint32_t localStation = 0;
    int32_t tcpip = 0;
    uint32_t ipAddress = 0; // first byte in the top bits
    int32_t busPathSelect = 0;
    int32_t l1Access = 0;
    bool busPathShown = false; // the eight rows
    // The path file the settings name, its paths (list 2663) and the one
    // on show; -1 when the file lists none that the path name begins.
    std::string pathFile; // 2664
    std::string pathName;
    std::vector<std::string> pathNames;
    int pathSelected = -1;
    bool l1Shown = false;
};

struct ExtendedInterfaceEnvironment
{
    std::function<std::string(uint32_t id)> text;
    std::function<bool(int comNumber)> comPortOpens;
    std::vector<std::string> adapterNames;
    std::vector<std::string> adapterDescriptions;
};

ExtendedInterfaceState loadExtendedInterface(const ProfileSettings& settings, bool s7, const ExtendedInterfaceDriver& driver,
    const ExtendedInterfaceEnvironment& env, connection::BusPathRows& rows);
// OK: the address shown goes into the mode's IP address setting; nothing else.
void storeExtendedInterface(const ExtendedInterfaceState& state, ProfileSettings& settings);

} // namespace tarlon::shell
