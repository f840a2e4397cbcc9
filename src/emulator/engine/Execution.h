#pragma once

// Execution control of the emulated CPU: the initialisation, the restarts,
// the per-step mode handling with its STOP/RUN transitions, one step, and
// the run-time errors with their texts.

#include "emulator/engine/EngineState.h"

#include <cstdint>
#include <string>

namespace tarlon::emulator {

// Handler results.
constexpr uint16_t kResultError = 0x0100; // | error code
constexpr uint16_t kResultCycleEnd = 0x0200;
constexpr uint16_t runtimeError(uint8_t code) { return uint16_t(kResultError | code); }

// Step results.
constexpr int kStepDone = 0;
constexpr int kStepCycleEnd = 1;
constexpr int kStepStopped = 2;

// Error codes the engine adds to the stored ones.
constexpr uint8_t kErrorCycleTime = 58;
constexpr uint8_t kErrorStackOverflow = 68;
constexpr int kErrorCodeCount = 69;

// Instructions one PLC cycle may take before the cycle watch stops the PLC
// with error 58, as an S5 CPU's cycle-time monitor does. It keeps a program
// that never ends its cycle (or a formal operand that never returns) from
// holding a caller inside one call for ever.
constexpr uint32_t kCycleStepLimit = 20'000'000;

int EmuNeustart(EngineShared& e, uint16_t ignored, bool clear);
void EmuWiederanlauf(EngineShared& e);
void EmuZustand(EngineShared& e);
int EmuStep(EngineShared& e);
void EmuFehlerMeldung(EngineShared& e, uint8_t code);

// What a handler's result makes of the step: a run-time error stops the
// PLC (kStepStopped), the end of OB 1 ends the cycle (kStepCycleEnd).
int stepResult(EngineShared& e, uint16_t handlerResult);

// Runs steps until cyclesLeft (at least 1) steps have ended a cycle (1) or
// one reports the PLC stopped (2); after maxSteps steps (0: no limit) it
// returns 0 with cyclesLeft counting the cycles still to run.
int runSteps(EngineShared& e, uint32_t& cyclesLeft, uint64_t maxSteps);

// The error text of a code in a language (0 German, other English), in
// Windows-1252; empty for code 0 and codes the tables do not hold.
const char* errorText(int code, uint32_t language);
// "DB", "SB", ... for a type code ("DB" for unknown codes).
const char* blockTypeName(unsigned type);
// The text of the run-time error message, and its title.
std::string errorMessageText(const EmuCpuState& c, uint8_t code, uint32_t language);
const char* errorMessageTitle(uint32_t language);

} // namespace tarlon::emulator
