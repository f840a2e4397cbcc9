#pragma once

// The interface settings (15155) and the bus settings (15515): each dialog
// edits a copy of the settings of the current mode and shows the values the
// loaded driver really uses; after OK the copy goes into the live
// settings, an open PLC connection is closed (with the keep-open setting
// off for that moment) and the driver is selected and set up again. In S5
// mode with the L1 bus on, the slave on the bus is tested at once; a
// failed test brings the dialog back with the values just stored.

#include "settings/ProfileSettings.h"

#include <cstdint>
#include <string>

namespace tarlon::shell {

class TarlonAppCore;

namespace interface_message {
inline constexpr uint32_t kTimeoutTooShort = 5109;
inline constexpr uint32_t kSlaveOutOfRange = 5135;
inline constexpr uint32_t kProbingSlave = 5184; // %d: the slave number
inline constexpr uint32_t kNoDriverFlags = 5187;
inline constexpr uint32_t kCloseFailed = 5512;
inline constexpr uint32_t kSlaveNotReached = 5646;
} // namespace interface_message

// What the bus dialog shows and hands back.
struct BusDialogFields
{
    bool l1Bus = false;
    bool pathSelection = false;
    int32_t slaveNumber = 0;
    bool driverFlag1 = false; // bit 0 of the driver's flags
    bool driverFlag2 = false; // bit 1
    int32_t rackSlot = 0; // S7 mode
    std::string pathFile;
    std::string pathName;
    bool s7 = false;
};

class InterfaceCommandHost
{
public:
    virtual ~InterfaceCommandHost() = default;
    // The interface dialog over the settings of the mode; true on OK with
    // the fields stored into them.
    virtual bool runInterfaceDialog(ProfileSettings& edited, bool s7) = 0;
    virtual bool runBusDialog(BusDialogFields& fields) = 0;
};

class InterfaceCommands
{
public:
    InterfaceCommands(TarlonAppCore& app, InterfaceCommandHost& host);

    void OnInterfaceSettings(); // 15155
    void OnBusPathSettings(); // 15515
    // Closes an open connection in S5 mode with the keep-open setting off
    // for the moment (the source choice's PLC button before it ends).
    void ForceCloseConnection();

    // The interface settings as the dialog shows them: the time-out and the
    // pause between telegrams of the mode as the driver uses them (the
    // setting where it agrees), the driver's repeats, the TCP/IP interface
    // types as the serial adapter with the TCP/IP choice.
    ProfileSettings ShownInterfaceSettings(bool s7) const;
    BusDialogFields ShownBusFields(bool s7) const;

private:
    // Closes an open connection with the keep-open setting of the mode off;
    // false when closing failed.
    bool suppressedClose();
    // The slave on the L1 bus answers; false after its message.
    bool testL1Slave();

    TarlonAppCore& m_app;
    InterfaceCommandHost& m_host;
};

} // namespace tarlon::shell
