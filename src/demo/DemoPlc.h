#pragma once

// The demo program in the emulated PLC: its PLC blocks (the code and data
// blocks, not the comment and label blocks the programming device keeps)
// created in the engine as a programming device would load them, and the
// engine's own program image "S5PROG.BIN" made from them.

#include "emulator/engine/QuorlApi.h"

#include <filesystem>
#include <string>

namespace tarlon {
class ProgramFile;
}

namespace tarlon::demo {

// Creates every PLC block of the program in the opened engine; false with
// the block that the engine refused.
bool LoadIntoEmulator(const emulator::QuorlApi& api, EmulatorHandle handle, const ProgramFile& program,
    std::string& why);

// Writes the program image of an emulated PLC that holds the program's PLC
// blocks: the engine is loaded from the program folder and runs on a
// shared section and a data folder of its own for the time of the call.
bool WritePlcImage(const ProgramFile& program, const std::filesystem::path& image, std::string& why);

} // namespace tarlon::demo
