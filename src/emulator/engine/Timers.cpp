/*
 * Keeps timers and counters as 16-bit words in the emulated memory; edge bits inside each word
 * remember the VKE seen before, so calls can act on its changes. timFnAt turns milliseconds into
 * 10 ms units, countUnits spreads them over four time bases, and EmuZeitenBearbeiten later takes
 * them and counts the timers down. Starting a timer loads its word and notes its mode in ZeitArt.
 * The pass and the query need both, because the flag and run bits mean different things depending
 * on the mode.
 */
#include "emulator/engine/Timers.h"

#include "emulator/engine/Blocks.h"
#include "emulator/engine/EngineProcess.h"
#include "emulator/engine/Execution.h"
#include "emulator/engine/Instructions.h"
#include "emulator/engine/Memory.h"

namespace tarlon::emulator {

namespace {

// Timer word bits.
constexpr uint16_t kValue = 0x03FF;
constexpr uint16_t kEnableEdge = 1u << 10;
constexpr uint16_t kStartEdge = 1u << 11;
constexpr uint16_t kBase = 0x3000;
// For SE and SS this marks a started timer; for SA it is set while the input is on and cleared
// when the off delay begins.
constexpr uint16_t kFlag = 1u << 14;
constexpr uint16_t kRun = 1u << 15;

// Counter word bits.
constexpr uint16_t kCountEnable = 1u << 10;
constexpr uint16_t kCountSet = 1u << 11;
constexpr uint16_t kCountDown = 1u << 12;
constexpr uint16_t kCountUp = 1u << 13;
constexpr uint16_t kCountNonZero = 1u << 15;

inline bool vke(const EngineShared& e)
{
    return statusBit(e.cpu, status::VKE);
}

inline uint16_t timerAddress(const EmuCpuState& c, unsigned n)
{
    return uint16_t(c.Sys.AdrT + 2 * n);
}

inline uint16_t counterAddress(const EmuCpuState& c, unsigned n)
{
    return uint16_t(c.Sys.AdrZ + 2 * n);
}

inline void set(uint16_t& w, uint16_t bits, bool on)
{
    w = on ? uint16_t(w | bits) : uint16_t(w & ~bits);
}

// Runs one counter edge: the action when the edge memory rises.
template <typename Action>
uint16_t counterEdge(EngineShared& e, unsigned n, uint16_t edge, Action action)
{
    if (n > 127)
        return runtimeError(66);
    EmuCpuState& c = e.cpu;
    const uint16_t a = counterAddress(c, n);
    uint16_t w = rdWord(c, a);
    const bool on = vke(e);
    // A VKE that stays 1 over repeated calls runs the action once; the edge bit has to be cleared,
    // normally by a call with VKE 0, before it can run again.
    if ((w & edge) && !on) {
        w = uint16_t(w & ~edge);
    } else if (!(w & edge) && on) {
        w = uint16_t(w | edge);
        action(w);
    }
    set(w, kCountNonZero, (w & kValue) != 0);
    wrWord(c, a, w);
    return 0;
}

// Base 0 counts the 10 ms units, each further base every tenth step of the one before. Remainders
// stay in carry between calls: from zero carries, 25 units add 25 to base 0 and 2 to base 1 and
// leave carry[0] at 5.
void countUnits(EngineShared& e, uint32_t units)
{
    auto& z = e.globals.Zeitbasis;
    // Stops at 0xFFFF, since wrapping to 0 would lose the time collected while no pass takes it.
    auto add = [&z](int i) {
        if (z[i] != 0xFFFF)
            ++z[i];
    };
    uint8_t* carry = engineProcess().carry;
    for (uint32_t u = 0; u < units; ++u) {
        add(0);
        if (++carry[0] < 10)
            continue;
        carry[0] = 0;
        add(1);
        if (++carry[1] < 10)
            continue;
        carry[1] = 0;
        add(2);
        if (++carry[2] < 10)
            continue;
        carry[2] = 0;
        add(3);
    }
}

} // namespace

// 0x2123 gives 1*100 + 2*10 + 3 = 123: bits 12 and up are ignored, so a time value can carry its
// base there. Digits above 9 are not rejected; 0x0FFF gives 1665, more than ten bits hold, so the
// callers here mask the result.
uint16_t bcdToBinary(uint16_t value)
{
    return uint16_t(((value >> 8) & 0xF) * 100 + ((value >> 4) & 0xF) * 10 + (value & 0xF));
}

uint16_t EmuDualNachBCD(uint16_t v)
{
    return uint16_t((v % 10) | (((v % 100) / 10) << 4) | ((v / 100) << 8));
}

uint16_t EmuZeitStarten(EngineShared& e, unsigned n, unsigned mode, uint16_t value)
{
    if (n > 127)
        return runtimeError(59);
    if (mode < timermode::SI || mode > timermode::SA)
        return runtimeError(60);
    EmuCpuState& c = e.cpu;
    const uint16_t a = timerAddress(c, n);
    uint16_t w = rdWord(c, a);
    const bool on = vke(e);
    const uint16_t base = uint16_t(value & kBase);
    // Replaces value and base but keeps the edge, flag and run bits. 0x2015 loads 15 with base 2,
    // that is 15 seconds.
    auto loadTimer = [&] {
        w = uint16_t((w & ~(kValue | kBase)) | (bcdToBinary(value) & kValue) | base);
        c.ZeitArt[n] = uint16_t(mode);
    };
    switch (mode) {
    // The run bit is not set here: the pass sets it when it first counts the timer, and only then
    // does the query give 1. VKE 0 ends the pulse early.
    case timermode::SI:
        w = uint16_t((w & ~kBase) | base);
        if (!(w & kStartEdge) && on) {
            w |= kStartEdge;
            loadTimer();
        }
        if ((w & kStartEdge) && !on)
            w = uint16_t(w & ~(kStartEdge | kRun | kFlag));
        break;
    // VKE 0 clears only the edge bit, so the pulse runs to its end; a new rise reloads it even
    // midway.
    case timermode::SV:
        if (!(w & kStartEdge)) {
            if (on) {
                w |= kStartEdge;
                w = uint16_t(w & ~kRun);
                loadTimer();
            }
        } else if (!on) {
            w = uint16_t(w & ~kStartEdge);
        }
        break;
    // VKE 0 clears the flag, without which the pass no longer counts this timer.
    case timermode::SE:
        w = uint16_t((w & ~kBase) | base);
        if (w & kFlag) {
            if ((w & kStartEdge) && !on)
                w = uint16_t(w & ~(kStartEdge | kFlag | kRun));
        } else if (!(w & kStartEdge) && on) {
            w |= kStartEdge | kFlag;
            loadTimer();
        }
        break;
    // Counting goes on after VKE drops. Once the flag is set, a further rise sets only the edge
    // bit and loads nothing until the word has been cleared.
    case timermode::SS:
        if (!(w & kFlag)) {
            if (!(w & kStartEdge) && on) {
                w |= kStartEdge | kFlag | kRun;
                loadTimer();
            }
        } else {
            if (!(w & kStartEdge) && on)
                w |= kStartEdge;
            if (!on)
                w = uint16_t(w & ~kStartEdge);
        }
        break;
    default: // SA
        if (!(w & kStartEdge) && on) {
            w |= kStartEdge | kFlag;
            w = uint16_t(w & ~kRun);
            c.ZeitArt[n] = timermode::SA;
        }
        // The test of the run bit keeps repeated calls with VKE 0 from reloading the delay. The
        // start edge stays set, as the pass counts SA only with it; a rise during the delay halts
        // the count, and the next fall loads the full time.
        if ((w & kStartEdge) && !on && !(w & kRun)) {
            loadTimer();
            w = uint16_t((w & ~kFlag) | kRun);
        }
        if ((w & kStartEdge) && on) {
            w |= kFlag;
            w = uint16_t(w & ~kRun);
        }
        break;
    }
    wrWord(c, a, w);
    return 0;
}

int EmuZeitAbfragen(const EngineShared& e, unsigned n)
{
    if (n > 127)
        return 0;
    const EmuCpuState& c = e.cpu;
    const uint16_t w = rdWord(c, timerAddress(c, n));
    const bool run = w & kRun;
    const bool flag = w & kFlag;
    switch (c.ZeitArt[n]) {
    case timermode::SI:
    case timermode::SV: return run && !flag;
    case timermode::SE: return (w & kValue) == 0 && (w & kStartEdge);
    case timermode::SS: return flag && !run;
    // The flag alone means the input is on, the run bit alone that the delay is running; after
    // expiry both are clear.
    case timermode::SA: return flag != run;
    default: return 0;
    }
}

// The edge bits go too, so a start call that still sees VKE 1 afterwards counts as a fresh rise.
uint16_t EmuZeitRuecksetzen(EngineShared& e, unsigned n)
{
    if (n > 127)
        return runtimeError(61);
    if (vke(e))
        wrWord(e.cpu, timerAddress(e.cpu, n), 0);
    return 0;
}

// Takes two calls: one with VKE 0 sets the enable edge, a later one with VKE 1 clears the whole
// word. Both act only while the bit watched for the mode is set.
uint16_t EmuZeitFreigeben(EngineShared& e, unsigned n)
{
    if (n > 127)
        return runtimeError(62);
    EmuCpuState& c = e.cpu;
    uint16_t watched = 0;
    switch (c.ZeitArt[n]) {
    case timermode::SI:
    case timermode::SV: watched = kFlag; break;
    case timermode::SE:
    case timermode::SS:
    case timermode::SA: watched = kRun; break;
    default: return 0;
    }
    const uint16_t a = timerAddress(c, n);
    uint16_t w = rdWord(c, a);
    if (w & watched) {
        const bool on = vke(e);
        if (!(w & kEnableEdge) && !on)
            w |= kEnableEdge;
        if ((w & kEnableEdge) && on)
            w = 0;
        wrWord(c, a, w);
    }
    return 0;
}

// Mode 0 makes the pass skip a timer and the query return 0; the timer words themselves are not
// touched.
void EmuZeitenInit(EngineShared& e)
{
    for (auto& z : e.globals.Zeitbasis)
        z = 0;
    for (auto& m : e.cpu.ZeitArt)
        m = 0;
}

uint16_t EmuZeitenBearbeiten(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    const uint16_t raster = c.BSWorte[bs::ob13Raster];
    if (raster != 0) {
        c.OB13Zaehler = uint16_t(c.OB13Zaehler - 1);
        if (c.OB13Zaehler == 0 && (alarmFreigabe(c) & kAlarmOB13)) {
            const uint16_t ob13 = EmuBstAdresse(c, blocktype::OB, 13, false);
            // The timed interrupt enters only a running program: in STOP the
            // registers must keep showing where the PLC stopped.
            if (ob13 != 0 && isRunning(c)) {
                if (c.BstTyp == blocktype::OB && c.BstNr == 13)
                    return runtimeError(57);
                if (!EmuBstAufruf(e))
                    return runtimeError(kErrorStackOverflow);
                setSaz(c, ob13);
                c.BstTyp = blocktype::OB;
                c.BstNr = 13;
            }
            c.OB13Zaehler = raster;
        }
    }

    // Taking and clearing the bases together charges each unit to one pass. The error returns
    // above come earlier, so their units wait for a later pass.
    uint16_t counts[4];
    for (int i = 0; i < 4; ++i) {
        counts[i] = e.globals.Zeitbasis[i];
        e.globals.Zeitbasis[i] = 0;
    }
    for (unsigned n = 0; n < kTimerCount; ++n) {
        const uint16_t mode = c.ZeitArt[n];
        if (mode < timermode::SI || mode > timermode::SA)
            continue;
        const uint16_t a = timerAddress(c, n);
        uint16_t w = rdWord(c, a);
        const uint16_t value = w & kValue;
        if (value == 0)
            continue;
        bool running = false;
        switch (mode) {
        case timermode::SI: running = w & kStartEdge; break;
        case timermode::SV: running = true; break;
        case timermode::SE: running = w & kFlag; break;
        case timermode::SS: running = (w & kFlag) && (w & kRun); break;
        default: running = (w & kStartEdge) && !(w & kFlag); break;
        }
        if (!running)
            continue;
        const uint16_t count = counts[(w & kBase) >> 12];
        // A value of 50 with 3 units becomes 47 and running; 3 or less becomes 0 and stopped. SS
        // keeps its flag, which the query then needs, while SA drops edge and flag to wait for the
        // next rise.
        if (value <= count) {
            w = uint16_t(w & ~(kValue | kRun));
            if (mode == timermode::SA)
                w = uint16_t(w & ~(kStartEdge | kFlag));
        } else {
            w = uint16_t((w & ~kValue) | (value - count) | kRun);
        }
        wrWord(c, a, w);
    }
    return 0;
}

uint16_t EmuZaehlerSetzen(EngineShared& e, unsigned n, uint16_t value)
{
    return counterEdge(e, n, kCountSet,
        [value](uint16_t& w) { w = uint16_t((w & ~kValue) | (bcdToBinary(value) & kValue)); });
}

uint16_t EmuZaehlerVorwaerts(EngineShared& e, unsigned n)
{
    return counterEdge(e, n, kCountUp, [](uint16_t& w) {
        // The limit of 999 lies below the 1023 that ten bits hold, so incrementing the whole word
        // cannot carry into the edge bits.
        if ((w & kValue) < 999)
            ++w;
    });
}

uint16_t EmuZaehlerRueckwaerts(EngineShared& e, unsigned n)
{
    return counterEdge(e, n, kCountDown, [](uint16_t& w) {
        if ((w & kValue) > 0)
            --w;
    });
}

// Forgetting the three edges lets a set or count call whose VKE is still 1 act again.
uint16_t EmuZaehlerFreigeben(EngineShared& e, unsigned n)
{
    return counterEdge(
        e, n, kCountEnable, [](uint16_t& w) { w = uint16_t(w & ~(kCountSet | kCountDown | kCountUp)); });
}

// Acts whenever VKE is 1, without an edge. The edge bits survive, so a count input still at 1 is
// not counted anew.
uint16_t EmuZaehlerRuecksetzen(EngineShared& e, unsigned n)
{
    if (n > 127)
        return runtimeError(66);
    if (vke(e)) {
        EmuCpuState& c = e.cpu;
        const uint16_t a = counterAddress(c, n);
        wrWord(c, a, uint16_t(rdWord(c, a) & ~(kValue | kCountNonZero)));
    }
    return 0;
}

int EmuZaehlerAbfragen(const EngineShared& e, unsigned n)
{
    if (n > 127)
        return 0;
    return (rdWord(e.cpu, counterAddress(e.cpu, n)) & kValue) != 0;
}

void timFnAt(EngineShared& e, uint32_t nowMs)
{
    EngineGlobals& g = e.globals;
    if (g.DllTaktAktiv && e.cpu.Initialisiert) {
        for (int i = 0; i < kTimFnSteps; ++i)
            EmuStep(e);
    }
    // 0 stands for no time taken yet, so a clock reading of 0 is stored as 1.
    if (g.LetzterTick == 0) {
        g.LetzterTick = nowMs ? nowMs : 1;
        return;
    }
    // 55 ms give 5 units, and the 5 ms left over count towards the next call. The unsigned
    // difference stays right when the millisecond clock wraps.
    const uint32_t elapsed = (nowMs - g.LetzterTick) / 10;
    g.LetzterTick += 10 * elapsed;
    g.elapsed = elapsed;
    // LetzterTick has already moved on, so time that passes without ZeitbasisFreigabe is dropped
    // and not made up later.
    if (!g.ZeitbasisFreigabe || elapsed < 1)
        return;
    // Every tick's units count, so S5 times run at real time; the timer
    // pass itself comes every third tick.
    countUnits(e, elapsed);
    if (++g.TaktTeiler <= 2)
        return;
    g.TaktTeiler = 0;
    const uint16_t r = EmuZeitenBearbeiten(e);
    if ((r & 0xFF00u) == kResultError)
        EmuFehlerMeldung(e, uint8_t(r));
}

} // namespace tarlon::emulator
