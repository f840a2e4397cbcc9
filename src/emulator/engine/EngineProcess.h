#pragma once

// What each process that uses the engine keeps for itself: whether it has
// opened the engine, its 55 ms timer, its programming-device port, the carry
// counters of the time bases, and the hooks through which the host shows the
// engine's messages and drives its timer. The engine shows no window itself;
// messages raised while a batch of steps holds the section lock wait here
// and reach the host once the lock is released.

#include "emulator/engine/EngineState.h"
#include "emulator/engine/Execution.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tarlon::emulator {

using MessageHook = void (*)(void* context, const char* title, const char* text);
using TimerStartHook = uintptr_t (*)(void* context, uint32_t intervalMs);
using TimerStopHook = void (*)(void* context, uintptr_t timerId);

class EngineProcess
{
public:
    EngineShared* shared = nullptr; // this process's view of the section
    bool opened = false; // QuorlOpen was called here
    uintptr_t timerId = 0; // 0: no timer installed
    uint16_t pgPort = kNoPort;
    uint8_t carry[3] = {}; // 10 ms -> 100 ms, 100 ms -> 1 s, 1 s -> 10 s
    uint8_t lastErrorCode = 0; // the run-time error this process reported last
    uint32_t cycleStepLimit = kCycleStepLimit; // instructions one PLC cycle may take
    bool saveProgramImage = true; // off: changes stay in memory (fuzzing)
    uint32_t language = 0; // of the messages raised before a section is attached (0 German)

    MessageHook messageHook = nullptr;
    void* messageContext = nullptr;
    TimerStartHook timerStart = nullptr;
    TimerStopHook timerStop = nullptr;
    void* timerContext = nullptr;

    // How long the programming-device link waits for one character: 30
    // ticks of 55 ms.
    int pgCharTimeoutMs = 30 * 55;

    // The millisecond tick count the engine's clock reads.
    uint32_t (*clockMs)() = nullptr;
    uint32_t nowMs() const;

    // Queues a message (Windows-1252 texts); delivered by deliverMessages.
    void postMessage(std::string title, std::string text);
    // Hands the queued messages to the hook, or to the standard error stream
    // when the host set none. Call without the section lock held; with no
    // message waiting it costs one load.
    void deliverMessages()
    {
        if (m_waiting.load(std::memory_order_acquire))
            deliverWaiting();
    }
    // The queued messages, taken out (tests).
    std::vector<std::pair<std::string, std::string>> takeMessages();

private:
    void deliverWaiting();

    std::atomic<bool> m_waiting { false }; // m_pending has messages
    std::mutex m_queueLock;
    std::vector<std::pair<std::string, std::string>> m_pending;
};

extern EngineProcess theEngineProcess;
inline EngineProcess& engineProcess()
{
    return theEngineProcess;
}

} // namespace tarlon::emulator
