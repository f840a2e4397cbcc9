#pragma once

// The integrated function blocks FB 240 "COD:B4", FB 241 "COD:16", FB 242
// "MUL:16", FB 243 "DIV:16" and FB 250 "PRINT1": run natively, and built as
// real FB blocks in the integrated area so that a programming device sees
// their names and parameters.

#include "emulator/engine/EngineState.h"

#include <array>
#include <cstdint>

namespace tarlon::emulator {

using IntFbHandler = int (*)(EngineShared& e);

struct IntFbParameter
{
    uint8_t kind; // 2 E, 4 D, 5 T, 6 Z, 7 read-only constant, 8 A; 0 ends the list
    uint8_t type; // E/A: 0x80 BI, 0x40 BY, 0x20 W; D: 8 double word
    char name[5];
};

struct IntFbEntry
{
    IntFbHandler handler; // null: no block
    char name[9];
    IntFbParameter parameters[16];
};

// Entry i is FB 200 + i.
extern const std::array<IntFbEntry, 56> IntFBTabelle;

// The handler of an integrated FB, null when there is none.
IntFbHandler integratedFb(unsigned number);

void EmuIntBstAufbauen(EmuCpuState& c);

// Reads (write false) or writes the actual parameter with the index (0 for
// the first) of the FB being executed; value is 16 bits, or 32 for a double
// word constant. 1 on success, 0 when the parameter cannot be resolved.
int EmuFBParameter(EngineShared& e, unsigned index, uint32_t* value, bool write);
int EmuFBParameterLesen(EngineShared& e, unsigned index, uint32_t* value);
int EmuFBParameterSchreiben(EngineShared& e, unsigned index, uint32_t* value);

int EmuCodB4(EngineShared& e);
int EmuCod16(EngineShared& e);
int EmuMul16(EngineShared& e);
int EmuDiv16(EngineShared& e);
int EmuPrint1(EngineShared& e);

} // namespace tarlon::emulator
