#pragma once

// The emulated PLC as the front end reaches it: the bound exports of
// "quorldll32.so" and the one engine handle of the program. Without either,
// the front end's operand reads and writes do nothing.

#include "emulator/engine/QuorlApi.h"

namespace tarlon::quorl {

struct EngineLink
{
    const emulator::QuorlApi* api = nullptr;
    EmulatorHandle handle = nullptr;

    bool attached() const { return api && handle; }
};

} // namespace tarlon::quorl
