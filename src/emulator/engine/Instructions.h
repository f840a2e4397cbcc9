#pragma once

// The instruction handlers of the opcode table, by family, and the helpers
// they share. Operand conventions: area addresses come from the system data
// at every execution; input/output byte parameters 0..127 are inputs and
// 128..255 outputs; words lie at any byte address, high-order byte first;
// jump displacements count words from the jump word itself.

#include "emulator/engine/Execution.h"
#include "emulator/engine/Memory.h"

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

// The condition codes: zero (OV, ANZ0 and ANZ1 cleared), positive, negative.
inline void conditionZero(EmuCpuState& c)
{
    setBits(c, 0, status::OV | status::ANZ0 | status::ANZ1);
}
inline void conditionPositive(EmuCpuState& c)
{
    setBits(c, status::ANZ1, status::ANZ0);
}
inline void conditionNegative(EmuCpuState& c)
{
    setBits(c, status::ANZ0, status::ANZ1);
}

inline uint16_t ioByteAddress(const EmuCpuState& c, uint8_t p)
{
    return p < 128 ? uint16_t(c.Sys.AdrPAE + p) : uint16_t(c.Sys.AdrPAA + (p - 128));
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

// Accumulator instructions.
uint16_t hComplement(EngineShared& e);
uint16_t hLoadTimerCounter(EngineShared& e);
uint16_t hBlockTransfer(EngineShared& e);
uint16_t hLoadFlagByte(EngineShared& e);
uint16_t hLoadFlagWord(EngineShared& e);
uint16_t hLoadByteConstant(EngineShared& e);
uint16_t hLoadConstant(EngineShared& e);
uint16_t hLoadIoByte(EngineShared& e);
uint16_t hLoadIoWord(EngineShared& e);
uint16_t hLoadDataWord(EngineShared& e);
uint16_t hLoadDataRight(EngineShared& e);
uint16_t hLoadDataLeft(EngineShared& e);
uint16_t hLoadSystemWord(EngineShared& e);
uint16_t hTransfer(EngineShared& e);
uint16_t hOpenDataBlock(EngineShared& e);
uint16_t hCompare(EngineShared& e);
uint16_t hByteArithmetic(EngineShared& e);
uint16_t hAddConstant(EngineShared& e);
uint16_t hAdd(EngineShared& e);
uint16_t hSubtract(EngineShared& e);
uint16_t hWordLogic(EngineShared& e);
uint16_t hShift(EngineShared& e);
uint16_t hLoadIndirect(EngineShared& e);
uint16_t hTransferIndirect(EngineShared& e);
void swapAccumulators(EmuCpuState& c);

// Block calls, block ends, jumps, formal operands, processing of words.
uint16_t hBlockEnd(EngineShared& e);
uint16_t hConditionalBlockEnd(EngineShared& e);
uint16_t hJump(EngineShared& e);
uint16_t hCall(EngineShared& e);
uint16_t hFormal(EngineShared& e);
uint16_t hFormalTimerCounter(EngineShared& e);
uint16_t hLoadParameterWord(EngineShared& e);
uint16_t hProcessWord(EngineShared& e);
uint16_t longJump(EngineShared& e);

// RLO, word-bit, timer, counter and control instructions.
uint16_t hNop(EngineShared& e);
uint16_t hIllegal(EngineShared& e);
uint16_t hGroup70(EngineShared& e);
uint16_t hGroup78(EngineShared& e);
uint16_t hBracketOpen(EngineShared& e);
uint16_t hBracketClose(EngineShared& e);
uint16_t hOrGroups(EngineShared& e);
uint16_t hInterruptSwitch(EngineShared& e);
uint16_t hTimer(EngineShared& e);
uint16_t hCounter(EngineShared& e);
uint16_t hTimerCounterScan(EngineShared& e);

} // namespace tarlon::emulator
