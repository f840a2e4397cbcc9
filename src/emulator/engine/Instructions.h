#pragma once

// The instruction handlers of the opcode table, by family, and the helpers
// they share. Operand conventions: area addresses come from the system data
// at every execution; input/output byte parameters 0..127 are inputs and
// 128..255 outputs; words lie at any byte address, high-order byte first;
// jump displacements count words from the jump word itself.

#include "emulator/engine/Execution.h"
#include "emulator/engine/Memory.h"
#include "emulator/engine/RegisterInstructions.h"

#include <cstdint>

namespace tarlon::emulator {

inline uint8_t parameter(const EmuCpuState& c)
{
    return uint8_t(befehl(c));
}

inline void setBits(EmuCpuState& c, uint8_t set, uint8_t clear)
{
    setStatusByte(c, uint8_t((statusByte(c) & ~clear) | set));
}

// The substitution slot, where instruction words built at run time execute.
inline uint16_t substitutionSlot(const EmuCpuState& c)
{
    return uint16_t(c.Sys.AdrBS + 410);
}

// The newest return record's return address and the actual parameter p of
// the FB call it belongs to.
inline uint16_t newestReturnAddress(const EmuCpuState& c)
{
    return rdWord(c, uint16_t(c.BSWorte[bs::bstackZeiger] - 3));
}
inline uint16_t actualParameter(const EmuCpuState& c, unsigned p)
{
    return rdWord(c, uint16_t(newestReturnAddress(c) + 2 * p));
}

// Pushes a frame and a return record for a call; false (nothing stored)
// when all frames are in use.
bool EmuBstAufruf(EngineShared& e);
// Pops them on return.
void EmuBstRuecksprung(EngineShared& e);

// The accumulator instructions, jumps, brackets and bit instructions are
// in RegisterInstructions.h.

// Block calls, block ends, the long jump, formal operands, processing of
// words.
uint16_t hBlockEnd(EngineShared& e);
uint16_t hConditionalBlockEnd(EngineShared& e);
uint16_t hCall(EngineShared& e);
uint16_t hFormal(EngineShared& e);
uint16_t hFormalTimerCounter(EngineShared& e);
uint16_t hLoadParameterWord(EngineShared& e);
uint16_t hProcessWord(EngineShared& e);
uint16_t longJump(EngineShared& e);

// Word-bit, timer, counter and control instructions.
uint16_t hIllegal(EngineShared& e);
uint16_t hGroup70(EngineShared& e);
uint16_t hGroup78(EngineShared& e);
uint16_t hInterruptSwitch(EngineShared& e);
uint16_t hTimer(EngineShared& e);
uint16_t hCounter(EngineShared& e);
uint16_t hTimerCounterScan(EngineShared& e);

} // namespace tarlon::emulator
