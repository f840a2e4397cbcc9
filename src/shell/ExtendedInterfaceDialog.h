#pragma once

// The extended interface dialog (230), over shell/connection/ExtendedInterface.h.

#include "shell/connection/ExtendedInterface.h"

class QWidget;

namespace tarlon::shell {

// Shows the dialog; OK stores the address shown, Cancel nothing.
bool runExtendedInterfaceDialog(QWidget* parent, ProfileSettings& settings, bool s7, const ExtendedInterfaceDriver& driver,
    const ExtendedInterfaceEnvironment& env);

} // namespace tarlon::shell
