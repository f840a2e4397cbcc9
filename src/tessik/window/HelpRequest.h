#pragma once

// The way Tessik's windows ask for help: F1 in a dialog asks for the help
// of the dialog (131072 + its id); the application answers.

#include <cstdint>
#include <functional>

class QDialog;

namespace tarlon::tessik {

using HelpHandler = std::function<void(uint32_t id, int command)>;
// The application's answer; an empty one while there is none.
void setHelpHandler(HelpHandler handler);
void requestHelp(uint32_t id, int command);
// F1 in the dialog asks for the help of dialog `id`.
void addDialogHelp(QDialog& dialog, uint32_t id);

} // namespace tarlon::tessik
