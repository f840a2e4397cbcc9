/*
 * Holds the engine's messages in a bounded queue until they can be delivered, and supplies its
 * millisecond clock, from the host's function if one is set.
 */
#include "emulator/engine/EngineProcess.h"

#include "platform/Codepage.h"
#include "platform/Ticks.h"

#include <cstdio>

namespace tarlon::emulator {

namespace {
constexpr size_t kMaxPending = 16;
}

constinit EngineProcess theEngineProcess;

uint32_t EngineProcess::nowMs() const
{
    return clockMs ? clockMs() : platform::tickCountMs();
}

void EngineProcess::postMessage(std::string title, std::string text)
{
    std::lock_guard guard(m_queueLock);
    // With 16 messages waiting a new one is dropped and the older ones are kept.
    if (m_pending.size() < kMaxPending)
        m_pending.emplace_back(std::move(title), std::move(text));
    m_waiting.store(true, std::memory_order_release);
}

std::vector<std::pair<std::string, std::string>> EngineProcess::takeMessages()
{
    std::lock_guard guard(m_queueLock);
    std::vector<std::pair<std::string, std::string>> out;
    out.swap(m_pending);
    m_waiting.store(false, std::memory_order_relaxed);
    return out;
}

void EngineProcess::deliverWaiting()
{
    // takeMessages has released the queue lock before the first hook call, so a hook may post a
    // message itself; that one waits for the next delivery.
    for (const auto& [title, text] : takeMessages()) {
        if (messageHook) {
            messageHook(messageContext, title.c_str(), text.c_str());
            continue;
        }
        const std::string line = platform::cp1252ToUtf8(title) + ": " + platform::cp1252ToUtf8(text);
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

} // namespace tarlon::emulator
