#pragma once

// The window that asks for the format of an S5 data block listed without
// one (EngineUi::chooseDbFormat asks it when the application's window on
// the engine does not answer itself): installed once for the whole run by
// the windows; an empty function removes it. Its answers are those of
// EngineUi::chooseDbFormat.

#include <functional>
#include <string>

namespace tarlon::stl {

void setDbFormatChooser(std::function<int(const std::string& blockName)> chooser);

} // namespace tarlon::stl
