#pragma once

// The interface dialog (118): the interface settings of the current mode,
// over the rules of shell/connection/InterfaceDialogModel.h.

#include "shell/connection/InterfaceDialogModel.h"

class QWidget;

namespace tarlon::shell {

// Shows the dialog; true on OK with the settings stored.
bool runInterfaceDialog(QWidget* parent, ProfileSettings& settings, bool s7, const InterfaceEnvironment& env);

// The environment of the running program: the language pack, the ports of
// the system, the driver files of the program folder, the PC's adapters.
InterfaceEnvironment systemInterfaceEnvironment(std::function<bool(const char*)> driverExists);

} // namespace tarlon::shell
