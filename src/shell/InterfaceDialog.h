#pragma once

// The interface dialog (118): the interface settings of the current mode,
// over the rules of shell/connection/InterfaceDialogModel.h.

#include "shell/connection/InterfaceDialogModel.h"
#include "shell/frame/core/InterfaceCommands.h"

#include <functional>
#include <optional>

class QWidget;

namespace tarlon::shell {

// Shows the dialog; true on OK with the settings stored.
bool runInterfaceDialog(QWidget* parent, ProfileSettings& settings, bool s7, const InterfaceEnvironment& env);

// The PLC address and bus path dialog (186, buspath/dialogs): the L1 bus
// with the slave number and the two driver flags, the bus path chosen from
// a path file and edited level by level, and in S7 mode the station and the
// rack slot of the CPU. True on OK; applying stores the bus path's hops and
// its record at once.
bool runBusDialog(QWidget* parent, BusDialogFields& fields, std::function<std::optional<int32_t>()> scanStations = {});

// The environment of the running program: the language pack, the ports of
// the system, the driver files of the program folder, the PC's adapters.
InterfaceEnvironment systemInterfaceEnvironment(std::function<bool(const char*)> driverExists);

} // namespace tarlon::shell
