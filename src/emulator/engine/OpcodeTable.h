#pragma once

// The MC5 instruction decoder: one entry per opcode (the high byte of the
// instruction word) with the instruction's name, its handler and its class.
// Every opcode has a handler; the 31 unassigned ones stop the PLC with
// run-time error 1.

#include "emulator/engine/EngineState.h"

#include <array>
#include <cstdint>

namespace tarlon::emulator {

// A handler works on the engine state; on entry Befehl holds the
// instruction word and SAZ points behind it. It returns 0 (go on),
// 0x0100 | code (run-time error) or 0x0200 (end of the PLC cycle).
using Mc5Handler = uint16_t (*)(EngineShared& e);

struct Mc5OpcodeEntry
{
    char mnemonic[10]; // blank-padded to 9 characters
    Mc5Handler handler;
    uint8_t opClass; // 0 unassigned, 3 the rows 0x30, 0x58, 0x78, 1 all others
};

extern const std::array<Mc5OpcodeEntry, 256> Mc5OpcodeTable;
// The handlers of Mc5OpcodeTable alone, as the step dispatches them: 2 KB
// that stay in the cache beside the program.
extern const std::array<Mc5Handler, 256> Mc5Handlers;

// The opcodes the decoder does not assign.
constexpr uint8_t kIllegalOpcodes[31] = { 0x18, 0x1A, 0x1B, 0x29, 0x31, 0x38, 0x39, 0x3A, 0x3B, 0x43, 0x47, 0x4F,
    0x56, 0x57, 0x5A, 0x5B, 0x5E, 0x5F, 0x60, 0x64, 0x67, 0x68, 0x6A, 0x6B, 0x6F, 0x71, 0x74, 0x77, 0x7F, 0xBE, 0xFE };

} // namespace tarlon::emulator
