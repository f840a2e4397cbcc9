#pragma once

// The engine's state shared by every process that uses it: a POSIX
// shared-memory object named after the library ("/quorldll32-<uid>", or
// $TARLON_EMULATOR_SHM), mapped by each process.
//
// Who initialises it: the section lives as long as one process has it
// mapped. Every attached process holds a shared lock on the object; a
// process that attaches while nobody else holds one is the first and fills
// the section with the engine's initial image, so a section left behind by
// processes that all ended (or crashed) starts afresh.
//
// Who may use it: the object is created for this user alone (mode 0600);
// one that another user owns, or whose mode lets others in, is refused with
// a message naming it. The process that detaches last, at its end or when
// the engine is unloaded, removes the object.
//
// Clients: a process that attaches a client bit (QuorlConnectionStart)
// also holds a lock for that bit. A bit whose holder has gone (a crashed
// front end or driver) is stale: the next look at the mask clears it, as a
// detach of that client would.
//
// The section lock is taken per interface call, per batch of steps and per
// state access of a programming-device job; a single step (QuorlStep) takes
// it per instruction, so when nobody else holds it, it costs one atomic
// compare-and-swap and a plain store. It is one word in the section that holds the process id of its
// holder; a thread that finds it held spins briefly, then yields and
// sleeps in short naps until it is free. A holder that died (a crashed
// process) releases it: the waiter that finds its process gone takes over.

#include "emulator/engine/EngineState.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace tarlon::emulator {

// The object's name for this user, or the override from the environment.
std::string sharedSectionName();

// Maps the section into this process (once); null with the reason when it
// cannot be mapped or an incompatible build owns it.
EngineShared* attachSharedSection(std::string* error = nullptr);
// Unmaps it again, removing the object when no other process has it (tests;
// the engine itself keeps it for the process).
void detachSharedSection();

// The engine's initial image: what a freshly created section holds.
void initialiseSection(EngineShared& e);

// Whether a section another process left was made by this build (magic,
// version and size); an attaching process uses no other.
bool sectionOfThisBuild(const EngineShared& e);

// Client bits: hold while attached, release when detached.
void holdClientBit(unsigned bit);
void releaseClientBit(unsigned bit);
// Clears the client bits whose holders have gone; true when one was
// cleared. Call with the section lock held.
bool sweepStaleClients(EngineShared& e);

// Whether a process lives (one of another user counts as living).
bool processAlive(int32_t pid);

// The section lock for one batch of work.
class SectionLock
{
public:
    explicit SectionLock(EngineShared& e)
        : m_word(e.lockOwner)
    {
        uint32_t expected = 0;
        if (!std::atomic_ref<uint32_t>(m_word).compare_exchange_strong(
                expected, ownId(), std::memory_order_acquire, std::memory_order_relaxed))
            waitForLock();
    }
    ~SectionLock() { std::atomic_ref<uint32_t>(m_word).store(0, std::memory_order_release); }
    SectionLock(const SectionLock&) = delete;
    SectionLock& operator=(const SectionLock&) = delete;

    // What this process writes into the lock word: its process id.
    static uint32_t ownId()
    {
        const uint32_t id = theLockId;
        return id != 0 ? id : firstId();
    }

private:
    static uint32_t firstId();
    void waitForLock();

    static uint32_t theLockId; // 0 until the first lock; renewed in a forked child
    uint32_t& m_word;
};

} // namespace tarlon::emulator
