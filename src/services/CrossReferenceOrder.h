#pragma once

// The order of the cross-reference list as the user sets it in the list's
// filter dialog: the symbol-table editor asks for it here before it sorts
// its operands in that order (command 15194). The application installs the
// dialog at start, so that the editor needs no window of the list; without
// one the order stays as the settings hold it.

#include <functional>

namespace tarlon::shell {

// Shows the dialog over the settings' order; OK stores the order in the
// settings and answers true.
std::function<bool()>& crossReferenceOrderDialog();

// True when no dialog is installed.
bool AskCrossReferenceOrder();

} // namespace tarlon::shell
