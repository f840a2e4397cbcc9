#pragma once

// The lines' sense of time: the millisecond tick count, the 55 ms tick
// clock ComClock and the sleeps of a line. Every wait of a driver and of
// the emulated PLC's programming-device port goes through here, so that one
// switch can run a line faster than the wall clock (a divisor for tests
// against real peers) or on a clock that only moves when the line sleeps or
// waits (fuzzing and in-memory lines).

#include <cstdint>

namespace tarlon::platform {

// The system's millisecond tick count as the drivers see it; wraps at 2^32.
uint32_t lineTickMs();
// Sleeps; 0 only yields the processor.
void lineSleepMs(uint32_t ms);
// Busy-waits for a short, precisely measured time (the 5 ms break).
void lineBusyWaitMs(uint32_t ms);
// The real milliseconds a device wait of ms line milliseconds may take
// (for poll); 0 stays 0, anything else at least 1.
int lineRealWaitMs(uint32_t ms);
// A device wait that found nothing in ms line milliseconds: on the virtual
// clock the time passes at once.
void lineWaitPassed(uint32_t ms);

// Tests: time runs divisor times faster than the wall clock (1 = real).
void setLineTimeDivisor(uint32_t divisor);
// Tests and fuzzers: a clock that moves only by sleeps and waits.
void setLineVirtualTime(bool on);
bool lineVirtualTime();

// The clock operations of a line.
uint32_t ComClock(); // ticks of 55 ms: the tick count divided by 55
void ComDelay(uint32_t ticks); // sleeps ticks x 55 ms
void DelayMS(uint16_t ms);
uint32_t ComWaitMS(uint32_t ms); // sleeps, then answers the tick count

} // namespace tarlon::platform
