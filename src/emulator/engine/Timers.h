#pragma once

// The 128 timers and 128 counters, the four time bases, the timer pass with
// the timed interrupt OB 13, and the engine timer procedure that measures
// time and, while only a programming device is attached, runs the PLC.

#include "emulator/engine/EngineState.h"

#include <cstdint>

namespace tarlon::emulator {

// Timer modes (ZeitArt).
namespace timermode {
constexpr uint8_t none = 0;
constexpr uint8_t SI = 1;
constexpr uint8_t SV = 2;
constexpr uint8_t SE = 3;
constexpr uint8_t SS = 4;
constexpr uint8_t SA = 5;
} // namespace timermode

uint16_t EmuZeitStarten(EngineShared& e, unsigned timer, unsigned mode, uint16_t value);
uint16_t EmuZeitRuecksetzen(EngineShared& e, unsigned timer);
uint16_t EmuZeitFreigeben(EngineShared& e, unsigned timer);
int EmuZeitAbfragen(const EngineShared& e, unsigned timer);
void EmuZeitenInit(EngineShared& e);
uint16_t EmuZeitenBearbeiten(EngineShared& e);

uint16_t EmuZaehlerSetzen(EngineShared& e, unsigned counter, uint16_t value);
uint16_t EmuZaehlerRuecksetzen(EngineShared& e, unsigned counter);
uint16_t EmuZaehlerVorwaerts(EngineShared& e, unsigned counter);
uint16_t EmuZaehlerRueckwaerts(EngineShared& e, unsigned counter);
uint16_t EmuZaehlerFreigeben(EngineShared& e, unsigned counter);
int EmuZaehlerAbfragen(const EngineShared& e, unsigned counter);

uint16_t EmuDualNachBCD(uint16_t value);
// Three BCD digits (each taken as a 4-bit number) to binary.
uint16_t bcdToBinary(uint16_t value);

// Steps TimFn takes per tick while only a programming device is attached.
constexpr int kTimFnSteps = 2000;

// The timer procedure at a given millisecond tick: the steps of the
// engine's own clock, then the time bases and, every third tick, the timer
// pass. The caller holds the section lock.
void timFnAt(EngineShared& e, uint32_t nowMs);

} // namespace tarlon::emulator
