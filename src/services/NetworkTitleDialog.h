#pragma once

// The network title dialog as the graphic editor asks for it: the
// application installs it at start, so that the editor needs no window of
// the application. It shows the title and the network's first line (whose
// number check box changes the line at once) and gives back the title and
// the number typed; without a dialog installed the title stays.

#include "stl/TextLine.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tarlon::shell {

using NetworkTitleDialog = std::function<bool(std::string& title, int32_t& number, stl::TextLine& line)>;

NetworkTitleDialog& networkTitleDialog();

// False when no dialog is installed or it was cancelled.
bool AskNetworkTitle(std::string& title, int32_t& number, stl::TextLine& line);

} // namespace tarlon::shell
