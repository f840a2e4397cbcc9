// The exports of quorldll32.so: each checks the handle, takes the section
// lock for its work, and hands the messages raised meanwhile to the host
// once the lock is released.

#include "emulator/engine/Quorl.h"

#include "emulator/engine/BlockStatus.h"
#include "emulator/engine/Blocks.h"
#include "emulator/engine/ComPort.h"
#include "emulator/engine/EngineProcess.h"
#include "emulator/engine/Execution.h"
#include "emulator/engine/Interface.h"
#include "emulator/engine/PgLink.h"
#include "emulator/engine/SharedSection.h"
#include "emulator/engine/Timers.h"

#include <algorithm>
#include <atomic>
#include <unistd.h>

// Gives the functions unmangled C names and keeps them visible to a host even when the library is
// built with hidden symbols.
#define QUORL_EXPORT extern "C" __attribute__((visibility("default")))

using namespace tarlon::emulator;

namespace {

// Steps per lock while running whole cycles: other processes get the PLC
// between two batches.
constexpr uint64_t kBatchSteps = 4096;
// TimFn sweeps the client mask for stale bits about once a second.
constexpr uint32_t kSweepTicks = 18;

EngineProcess& process()
{
    return engineProcess();
}

// A handle is the address of the CPU state in this process's mapping of the section. Null, a
// foreign pointer or a call before the section is attached gives nullptr, and each export turns
// that into its own failure value.
EngineShared* sectionOf(EmulatorHandle h)
{
    EngineShared* e = process().shared;
    if (!h || !e || h != static_cast<void*>(&e->cpu))
        return nullptr;
    return e;
}

// Runs one call on the handle's section under the lock; 0 for a handle
// that is not this process's engine.
template <typename F> int32_t locked(EmulatorHandle h, F&& f)
{
    EngineShared* e = sectionOf(h);
    if (!e)
        return 0;
    // Held until f has returned. Messages are not delivered here; exports that may raise some put
    // a Deliver in their own scope, which ends after this lock is gone.
    SectionLock lock(*e);
    return f(*e);
}

// The section, attached on first use. Why it cannot be had is told once
// (again only when the reason changes), not on every call that finds it
// missing.
EngineShared* attached()
{
    std::string error;
    EngineShared* e = attachSharedSection(&error);
    // Lives as long as the process and holds the last reason shown, so a host polling with
    // QuorlGetCPU does not get the same message on each call.
    static std::string told;
    if (!e && error != told) {
        told = error;
        // Uses the process's language, since the one in the section cannot be read when the
        // section is missing.
        process().postMessage(errorMessageTitle(process().language), error);
        process().deliverMessages();
    }
    return e;
}

// Delivers the queued messages when it goes out of scope, after the lock.
struct Deliver
{
    // Declare it before any SectionLock in the same scope: C++ destroys locals in reverse order,
    // so the lock is released first and the host's hook runs without it.
    ~Deliver() { process().deliverMessages(); }
};

// Enables the time base in the section and asks the host for a periodic call. The inner scope ends
// the lock before the host's function is called.
void startTimer(EngineShared& e)
{
    EngineProcess& p = process();
    {
        SectionLock lock(e);
        e.globals.ZeitbasisFreigabe = 1;
        e.globals.DllTaktAktiv = 0;
    }
    // A timer id of 0 means no timer, so opening again keeps the running one. If the host returns
    // 0, the next QuorlOpen tries again.
    if (p.timerId == 0 && p.timerStart)
        p.timerId = p.timerStart(p.timerContext, 55);
}

void stopTimer()
{
    EngineProcess& p = process();
    if (p.timerId != 0 && p.timerStop)
        p.timerStop(p.timerContext, p.timerId);
    p.timerId = 0;
}

// May be called with no port open; resetting pgPort to kNoPort keeps a second call from closing
// the port twice.
void closePort()
{
    EngineProcess& p = process();
    if (p.pgPort != kNoPort)
        EmuComClose(p.pgPort);
    p.pgPort = kNoPort;
}

} // namespace

// Attaches the section, prepares its state, opens the programming-device port and starts the
// timer. The lock is taken in short pieces, so neither opening the port nor the host's timer
// function runs under it. Returns the handle, or null if the section cannot be attached.
QUORL_EXPORT EmulatorHandle QuorlOpen(int32_t port)
{
    Deliver deliver;
    EngineShared* e = attached();
    if (!e)
        return nullptr;
    EngineProcess& p = process();
    {
        SectionLock lock(*e);
        openState(*e);
    }
    // The old port is closed before the new one is opened, so reopening with the same number does
    // not collide with this process's own use of it.
    closePort();
    const uint32_t wanted = uint32_t(port) & 0xFFFF;
    // A port that cannot be opened does not fail the call: the handle is still returned and pgPort
    // stays at kNoPort.
    if (wanted != kNoPort && EmuComOpen(wanted, 9600, 8, 'E', 2)) {
        p.pgPort = uint16_t(wanted);
        SectionLock lock(*e);
        e->PgPort = uint16_t(wanted);
    }
    p.opened = true;
    startTimer(*e);
    SectionLock lock(*e);
    e->cpu.Fehler = 0;
    return &e->cpu;
}

// Stops this process's timer and port but leaves the section attached, so sectionOf still accepts
// the handle afterwards. Returns 0 if the engine was not open.
QUORL_EXPORT int32_t QuorlClose(void)
{
    EngineProcess& p = process();
    if (!p.opened || !p.shared)
        return 0;
    {
        SectionLock lock(*p.shared);
        // Stale bits go first, or a client that has died could keep the engine open.
        sweepStaleClients(*p.shared);
        const uint16_t clients = p.shared->cpu.Clients;
        // Clients is a bit mask: 2 is bit 1 alone, 3 is bits 0 and 1 together. In both cases the
        // timer and port keep running, yet the result is 1 as for a real close.
        if (clients == 2 || clients == 3)
            return 1;
    }
    stopTimer();
    closePort();
    p.opened = false;
    return 1;
}

// Gives access to an engine that is already set up. It may attach the section but does not
// initialise it, and returns null until EmuNeustart has set Initialisiert.
QUORL_EXPORT EmulatorHandle QuorlGetCPU(void)
{
    EngineShared* e = attached();
    if (!e)
        return nullptr;
    SectionLock lock(*e);
    sweepStaleClients(*e);
    return e->cpu.Initialisiert == 1 ? &e->cpu : nullptr;
}

QUORL_EXPORT void QuorlSetStatus(EmulatorHandle h, int32_t state)
{
    Deliver deliver;
    if (EngineShared* e = sectionOf(h)) {
        SectionLock lock(*e);
        setStatus(*e, state);
    }
}

QUORL_EXPORT int32_t QuorlGetStatus(EmulatorHandle h)
{
    EngineShared* e = sectionOf(h);
    // 2 stands for no engine here, while exports built on locked() return 0 for a bad handle.
    if (!e)
        return 2;
    SectionLock lock(*e);
    return getStatus(*e);
}

// Returns the step result unchanged; 2 also covers an invalid handle, so a caller sees it as a
// stopped PLC.
QUORL_EXPORT int32_t QuorlStep(EmulatorHandle h)
{
    EngineShared* e = sectionOf(h);
    if (!e)
        return 2;
    int result = kStepDone;
    {
        SectionLock lock(*e);
        result = EmuStep(*e);
    }
    process().deliverMessages();
    return result;
}

// Runs whole cycles in batches and returns 1 when they are done or 2 when the PLC stops. runSteps
// lowers left through its reference, so the count carries over between batches. One cycle of 10000
// steps takes batches of 4096, 4096 and 1808 steps.
QUORL_EXPORT int32_t QuorlRunZyklus(EmulatorHandle h, int32_t cycles)
{
    EngineShared* e = sectionOf(h);
    if (!e || cycles <= 0)
        return 2;
    uint32_t left = uint32_t(cycles);
    for (;;) {
        int r = 0;
        {
            SectionLock lock(*e);
            r = runSteps(*e, left, kBatchSteps);
        }
        process().deliverMessages();
        if (r != kStepDone)
            return r;
    }
}

// Runs a fixed number of steps, however many cycles end meanwhile. Returns 2 if the PLC stopped,
// otherwise 1 if a cycle ended and 0 if none did; a count of 0 or less runs nothing.
QUORL_EXPORT int32_t QuorlRunSteps(EmulatorHandle h, int32_t steps, int32_t* cyclesEnded)
{
    EngineShared* e = sectionOf(h);
    if (cyclesEnded)
        *cyclesEnded = 0;
    if (!e)
        return 2;
    int32_t ended = 0;
    int r = kStepDone;
    for (int32_t left = steps; left > 0 && r != kStepStopped;) {
        const int32_t batch = std::min<int32_t>(left, int32_t(kBatchSteps));
        // Starts so high that no batch can use it up, so runSteps stops only at the step limit or
        // on a stopped PLC. What is missing afterwards is the number of cycles ended: UINT32_MAX -
        // 3 left means 3.
        uint32_t cycles = UINT32_MAX;
        {
            SectionLock lock(*e);
            r = runSteps(*e, cycles, uint64_t(batch));
        }
        process().deliverMessages();
        ended += int32_t(UINT32_MAX - cycles);
        left -= batch;
    }
    // Written for a stopped PLC as well, so cycles completed before the stop are not lost.
    if (cyclesEnded)
        *cyclesEnded = ended;
    return r == kStepStopped ? 2 : ended > 0 ? 1 : 0;
}

// Switches the time base in the shared section and returns the old value. The 0 returned when the
// section is missing looks the same as "was off". QuorlOpen sets the flag back to 1.
QUORL_EXPORT int32_t QuorlEnableTimer(int32_t flag)
{
    EngineShared* e = attached();
    if (!e)
        return 0;
    SectionLock lock(*e);
    const int32_t previous = int32_t(e->globals.ZeitbasisFreigabe);
    e->globals.ZeitbasisFreigabe = uint32_t(flag);
    return previous;
}

QUORL_EXPORT void QuorlConnectionStart(EmulatorHandle h, int32_t client)
{
    EngineShared* e = sectionOf(h);
    if (!e)
        return;
    SectionLock lock(*e);
    // Swept before the new bits are set, because this process takes its hold on them only in the
    // loop below.
    sweepStaleClients(*e);
    connectionStart(*e, uint16_t(client));
    // client is a mask and not a number: 5 holds bits 0 and 2.
    for (unsigned bit = 0; bit < 16; ++bit)
        if (client & (1 << bit))
            holdClientBit(bit);
}

QUORL_EXPORT void QuorlConnectionStop(EmulatorHandle h, int32_t client)
{
    EngineShared* e = sectionOf(h);
    if (!e)
        return;
    SectionLock lock(*e);
    connectionStop(*e, uint16_t(client));
    for (unsigned bit = 0; bit < 16; ++bit)
        if (client & (1 << bit))
            releaseClientBit(bit);
    // Swept last, after this process has released its bits.
    sweepStaleClients(*e);
}

QUORL_EXPORT int32_t QuorlGetConnection(EmulatorHandle h)
{
    EngineShared* e = sectionOf(h);
    if (!e)
        return 0;
    SectionLock lock(*e);
    sweepStaleClients(*e);
    return e->cpu.Clients;
}

QUORL_EXPORT int32_t QuorlSetLanguage(int32_t language)
{
    // -1 only asks for the current language. Setting the process copy before attaching means a
    // failure message from attached() already uses the new language.
    if (language != -1)
        process().language = uint32_t(language);
    EngineShared* e = attached();
    if (!e)
        return 0;
    SectionLock lock(*e);
    // The section's copy is the one EmuFehlerMeldung uses, so the change applies to each process
    // sharing this PLC.
    if (language != -1)
        e->globals.Sprache = uint32_t(language);
    return int32_t(e->globals.Sprache);
}

QUORL_EXPORT int32_t QuorlGetErr(EmulatorHandle h)
{
    return locked(h, [](EngineShared& e) { return int32_t(e.cpu.Fehler); });
}

// Timer procedure for the host to call periodically; its arguments are unused. It advances the
// PLC's clock, and a flag in the section lets one process at a time do so.
QUORL_EXPORT void TimFn(void*, uint32_t, uintptr_t, uint32_t)
{
    EngineProcess& p = process();
    EngineShared* e = p.shared;
    if (!e)
        return;
    // The flag is a plain integer in shared memory, so atomic_ref makes the test and the claim one
    // step: an old value other than 0 means it was already taken.
    std::atomic_ref<uint32_t> active(e->TimFnAktiv);
    if (active.exchange(1) != 0) {
        // Another timer procedure runs; one whose process has died does
        // not hold the PLC's clock for ever.
        if (processAlive(e->timFnOwner))
            return;
    }
    e->timFnOwner = int32_t(::getpid());
    {
        static uint32_t ticks = 0;
        SectionLock lock(*e);
        // 18 ticks at the interval of 55 passed to timerStart make 990 ms. The counter belongs to
        // this process, not to the section.
        if (++ticks % kSweepTicks == 0)
            sweepStaleClients(*e);
        timFnAt(*e, p.nowMs());
    }
    // Cleared before the flag is released. The other way round, this line could wipe the owner a
    // following timer procedure has just entered.
    e->timFnOwner = 0;
    active.store(0);
    p.deliverMessages();
}

QUORL_EXPORT void DoAGCom(void)
{
    Deliver deliver;
    serveProgrammingDevice();
}

QUORL_EXPORT int32_t WEP(int32_t)
{
    return 1;
}

// Operands: a null handle is tolerated (result 0).

QUORL_EXPORT int32_t QuorlRdB(EmulatorHandle h, int32_t area, int32_t address, uint8_t* out)
{
    // Addresses are cut to 16 bits here and in the operand exports below, so 65536 reads address
    // 0.
    return locked(h, [&](EngineShared& e) { return readByte(e, area, uint16_t(address), out); });
}

QUORL_EXPORT int32_t QuorlWrB(EmulatorHandle h, int32_t area, int32_t address, int32_t value)
{
    return locked(h, [&](EngineShared& e) { return writeByte(e, area, uint16_t(address), uint8_t(value)); });
}

QUORL_EXPORT int32_t QuorlRdBi(
    EmulatorHandle h, int32_t area, int32_t block, int32_t address, int32_t bit, uint8_t* out)
{
    // The block number is cut to its low byte: 256 means block 0.
    return locked(h, [&](EngineShared& e) {
        return readBit(e, area, unsigned(block) & 0xFF, uint16_t(address), unsigned(bit), out);
    });
}

QUORL_EXPORT int32_t QuorlWrBi(
    EmulatorHandle h, int32_t area, int32_t block, int32_t address, int32_t bit, int32_t value)
{
    return locked(h, [&](EngineShared& e) {
        return writeBit(e, area, unsigned(block) & 0xFF, uint16_t(address), unsigned(bit), uint16_t(value));
    });
}

QUORL_EXPORT int32_t QuorlRdW(EmulatorHandle h, int32_t area, int32_t block, int32_t address, uint16_t* out)
{
    return locked(
        h, [&](EngineShared& e) { return readWord(e, area, unsigned(block) & 0xFF, uint16_t(address), out); });
}

QUORL_EXPORT int32_t QuorlWrW(EmulatorHandle h, int32_t area, int32_t block, int32_t address, int32_t value)
{
    return locked(h, [&](EngineShared& e) {
        return writeWord(e, area, unsigned(block) & 0xFF, uint16_t(address), uint16_t(value));
    });
}

QUORL_EXPORT int32_t QuorlSetAB(EmulatorHandle h, int32_t address, int32_t value)
{
    // The value is cut to a byte as in QuorlWrB, so 256 writes 0.
    return locked(h, [&](EngineShared& e) { return setOutputByte(e, uint16_t(address), uint8_t(value)); });
}

// Information and blocks.

QUORL_EXPORT int32_t QuorlGetAGInfo(EmulatorHandle h, uint8_t* out44)
{
    return locked(h, [&](EngineShared& e) { return getAgInfo(e, out44); });
}

QUORL_EXPORT int32_t QuorlGetSPAUS(EmulatorHandle h, uint16_t* start, uint16_t* free)
{
    return locked(h, [&](EngineShared& e) { return getMemoryUse(e, start, free); });
}

QUORL_EXPORT int32_t QuorlRdDir(EmulatorHandle h, int32_t type, uint16_t* out)
{
    // The type is cut to 16 bits here, while the block exports below pass type and number on at
    // full width, where -1 becomes a very large unsigned number.
    return locked(h, [&](EngineShared& e) { return readDirectory(e, unsigned(type) & 0xFFFF, out); });
}

QUORL_EXPORT int32_t QuorlRdBst(EmulatorHandle h, int32_t type, int32_t number, uint8_t* header, uint8_t* body)
{
    return locked(h, [&](EngineShared& e) { return readBlock(e, unsigned(type), unsigned(number), header, body); });
}

QUORL_EXPORT int32_t QuorlBstInfo(EmulatorHandle h, int32_t type, int32_t number, uint8_t* header, uint16_t* address)
{
    return locked(h, [&](EngineShared& e) { return blockInfo(e, unsigned(type), unsigned(number), header, address); });
}

// Checks the header along with the handle, before any lock is taken, and returns 0 if either is
// missing; body is passed on unchecked.
QUORL_EXPORT int32_t QuorlCreateBst(
    EmulatorHandle h, int32_t type, int32_t number, const uint8_t* header, const uint8_t* body)
{
    Deliver deliver;
    EngineShared* e = sectionOf(h);
    if (!e || !header)
        return 0;
    SectionLock lock(*e);
    return createBlock(*e, unsigned(type), unsigned(number), header, body);
}

QUORL_EXPORT int32_t QuorlDelBst(EmulatorHandle h, int32_t type, int32_t number)
{
    // Deleting may raise messages; the Deliver hands them over once locked() has released the
    // section.
    Deliver deliver;
    return locked(h, [&](EngineShared& e) { return deleteBlock(e, unsigned(type), unsigned(number)); });
}

QUORL_EXPORT int32_t QuorlCompress(EmulatorHandle h)
{
    Deliver deliver;
    return locked(h, [&](EngineShared& e) { return compressMemory(e); });
}

QUORL_EXPORT int32_t QuorlClearAll(EmulatorHandle h)
{
    Deliver deliver;
    return locked(h, [&](EngineShared& e) { return clearAll(e); });
}

QUORL_EXPORT int32_t QuorlUstack(EmulatorHandle h, uint16_t* out16)
{
    return locked(h, [&](EngineShared& e) { return interruptStack(e, out16); });
}

QUORL_EXPORT int32_t QuorlBstack(EmulatorHandle h, uint16_t* out30, uint16_t* count)
{
    return locked(h, [&](EngineShared& e) { return blockStack(e, out30, count); });
}

// Status.

QUORL_EXPORT int32_t QuorlStatusVarEin(EmulatorHandle h, StatusOperand* items, int32_t count)
{
    return locked(h, [&](EngineShared& e) { return statusVarEin(e, items, count); });
}

QUORL_EXPORT int32_t QuorlStatusVarData(EmulatorHandle h, StatusOperand* items, int32_t count, uint8_t* running)
{
    return locked(h, [&](EngineShared& e) { return statusVarData(e, items, count, running); });
}

QUORL_EXPORT int32_t QuorlStatusBstEin(
    EmulatorHandle h, StatusOperand* items, int32_t count, int32_t type, int32_t number, int32_t offset)
{
    // Type and number are cut to a byte and the offset to 16 bits before the request is passed on.
    return locked(h, [&](EngineShared& e) {
        return statusBstEin(e, items, count, unsigned(type) & 0xFF, unsigned(number) & 0xFF, uint16_t(offset));
    });
}

QUORL_EXPORT int32_t QuorlStatusBstRequestData(EmulatorHandle h)
{
    return locked(h, [&](EngineShared& e) { return statusBstRequestData(e); });
}

QUORL_EXPORT int32_t QuorlStatusBstData(EmulatorHandle h, StatusOperand* items, int32_t count, uint16_t* dbAddress)
{
    return locked(h, [&](EngineShared& e) { return statusBstData(e, items, count, dbAddress); });
}

QUORL_EXPORT int32_t QuorlStatusExit(EmulatorHandle h)
{
    return locked(h, [&](EngineShared& e) { return statusExit(e); });
}

// Host hooks.

QUORL_EXPORT void QuorlSetMessageHook(QuorlMessageHook hook, void* context)
{
    // The hook and its context belong to this process alone, so no section lock is needed. It is
    // called from deliverMessages, on whichever thread made the export call.
    process().messageHook = hook;
    process().messageContext = context;
}

// Set the hooks before QuorlOpen: the timer is started only there, so a start function set later
// has no effect until the next open. Stopping uses the stop function and context set at that time.
QUORL_EXPORT void QuorlSetTimerHook(QuorlTimerStart start, QuorlTimerStop stop, void* context)
{
    process().timerStart = start;
    process().timerStop = stop;
    process().timerContext = context;
}
