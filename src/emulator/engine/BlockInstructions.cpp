// Block calls with the block stack, block ends, jumps, the formal operands
// of function blocks and the two instructions that process the following
// instruction word with an operand taken from a flag or data word.

#include "emulator/engine/Blocks.h"
#include "emulator/engine/IntegratedBlocks.h"
#include "emulator/engine/Instructions.h"

namespace tarlon::emulator {

namespace {

inline bool isJumpOpcode(uint8_t op)
{
    switch (op) {
    case 0x0D:
    case 0x15:
    case 0x25:
    case 0x2D:
    case 0x35:
    case 0x45:
    case 0xFA: return true;
    default: return false;
    }
}

inline bool isCallOpcode(uint8_t op)
{
    switch (op) {
    case 0x1D:
    case 0x3D:
    case 0x4D:
    case 0x55:
    case 0x5D:
    case 0x6D:
    case 0x75:
    case 0x7D: return true;
    default: return false;
    }
}

uint16_t endOfCycle(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    if (c.KomprimierenAnstehend) {
        EmuKomprimieren(c);
        c.KomprimierenAnstehend = 0;
    }
    setBetriebszustand(c, betriebszustand(c) & ~mode::ANLAUF);
    const uint16_t ob1 = EmuBstAdresse(c, blocktype::OB, 1, false);
    setSaz(c, ob1);
    if (ob1 != 0) {
        c.BstTyp = blocktype::OB;
        c.BstNr = 1;
    } else {
        c.BstTyp = 0;
        c.BstNr = 0;
    }
    return kResultCycleEnd;
}

// Instructions that themselves take their operation from elsewhere: the
// formal operands and the processing of flag and data words.
inline bool isIndirectOpcode(uint8_t op)
{
    switch (op) {
    case 0x06:
    case 0x07:
    case 0x0E:
    case 0x0F:
    case 0x16:
    case 0x17:
    case 0x1E:
    case 0x1F:
    case 0x26:
    case 0x27:
    case 0x2E:
    case 0x2F:
    case 0x36:
    case 0x37:
    case 0x3E:
    case 0x46:
    case 0x4E:
    case 0x66:
    case 0x6E:
    case 0x76:
    case 0x7E: return true;
    default: return false;
    }
}

// Executes the word in the substitution slot until it returns to the word
// after the slot. A called block runs to its end inside this instruction
// (bounded by the cycle watch); a word that jumps takes its jump from the
// place of the instruction that built it; a block end leaves the block.
uint16_t executeInSlot(EngineShared& e, uint16_t word, uint16_t saved, bool untilReturn)
{
    EmuCpuState& c = e.cpu;
    // A substituted word that is itself indirect would take its own place
    // again (a formal operand naming itself) and never end.
    if (isIndirectOpcode(uint8_t(word >> 8)))
        return runtimeError(16);
    const uint16_t slot = substitutionSlot(c);
    wrWord(c, slot, word);
    setSaz(c, slot);
    const uint32_t previous = c.BearbeiteAktiv;
    c.BearbeiteAktiv = 1;
    const uint8_t startDepth = c.BStackTiefe;
    const uint8_t op = uint8_t(word >> 8);
    uint16_t result = 0;
    bool restore = true;
    for (;;) {
        const int r = EmuStep(e);
        if (r == kStepStopped)
            break;
        if (c.BStackTiefe < startDepth) {
            restore = false; // the block itself ended
            break;
        }
        if (c.BStackTiefe > startDepth) {
            if (untilReturn)
                continue; // a called block runs
            if (isCallOpcode(op)) {
                wrWord(c, uint16_t(c.BSWorte[bs::bstackZeiger] - 3), saved);
                restore = false;
            }
            break;
        }
        if (saz(c) == uint16_t(slot + 2))
            break;
        if (r == kStepCycleEnd) {
            restore = false;
            result = kResultCycleEnd;
            break;
        }
        // The word left the slot without a call: a jump counts from the
        // place of the instruction that built it; anything else (a two-word
        // instruction) has run once.
        if (isJumpOpcode(op) || word == 0x700B) {
            setSaz(c, uint16_t(saved + (saz(c) - slot) - 2));
            restore = false;
        }
        break;
    }
    if (restore)
        setSaz(c, saved);
    c.BearbeiteAktiv = previous;
    return result;
}

uint8_t formalOpcode(uint8_t f, uint8_t a)
{
    const bool timer = a == 0x02;
    const bool counter = a == 0x42;
    switch (f) {
    case 0x07: return timer ? 0xF8 : counter ? 0xB8 : a;
    case 0x0F: return timer ? 0xF9 : counter ? 0xB9 : uint8_t(a | 0x08);
    case 0x27: return timer ? 0xFC : counter ? 0xBC : uint8_t(a | 0x20);
    case 0x2F: return timer ? 0xFD : counter ? 0xBD : uint8_t(a | 0x28);
    case 0x17: return uint8_t(a | 0x10);
    case 0x1F: return uint8_t(a | 0x18);
    case 0x37: return uint8_t(a | 0x30);
    case 0x66: return uint8_t(a | 0x01);
    case 0x26:
    case 0x36: return timer ? uint8_t(f & 0xFD) : a;
    case 0x06:
    case 0x0E:
    case 0x16:
    case 0x1E:
    case 0x2E:
    case 0x3E: return timer ? uint8_t(f & 0xFD) : uint8_t((f & 0xFD) | 0x40);
    default: return a; // 0x46 load, 0x76 and 0x7E process
    }
}

uint16_t formal(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    const uint8_t f = uint8_t(befehl(c) >> 8);
    const uint8_t p = f == 0x7E ? uint8_t(akku1(c)) : parameter(c);
    const uint16_t w = actualParameter(c, p);
    const uint8_t x = formalOpcode(f, uint8_t(w >> 8));
    return executeInSlot(e, uint16_t((x << 8) | (w & 0xFF)), saz(c), true);
}

} // namespace

bool EmuBstAufruf(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    if (c.BStackTiefe + 1 >= 16)
        return false;
    BstRahmenEintrag& f = c.BstRahmen[c.BStackTiefe];
    f.DBNr = c.DBNr;
    f.Status = statusByte(c);
    f.Akku1 = akku1(c);
    f.Akku2 = akku2(c);
    f.BstTyp = c.BstTyp;
    f.BstNr = c.BstNr;
    f.DBLaenge = c.DBLaenge;
    const uint16_t zeiger = c.BSWorte[bs::bstackZeiger];
    wrWord(c, uint16_t(zeiger + 1), saz(c));
    wrWord(c, uint16_t(zeiger + 3), dbAdr(c));
    c.BSWorte[bs::bstackZeiger] = uint16_t(zeiger + 4);
    ++c.BStackTiefe;
    return true;
}

void EmuBstRuecksprung(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    if (c.BStackTiefe == 0 || c.BStackTiefe > 16)
        return;
    --c.BStackTiefe;
    const uint16_t zeiger = uint16_t(c.BSWorte[bs::bstackZeiger] - 4);
    c.BSWorte[bs::bstackZeiger] = zeiger;
    const BstRahmenEintrag& f = c.BstRahmen[c.BStackTiefe];
    setSaz(c, rdWord(c, uint16_t(zeiger + 1)));
    setDbAdr(c, rdWord(c, uint16_t(zeiger + 3)));
    c.DBNr = f.DBNr;
    if (c.BstTyp == blocktype::OB && c.BstNr == 13) {
        setAkku1(c, f.Akku1);
        setAkku2(c, f.Akku2);
        setStatusByte(c, f.Status);
    }
    c.BstTyp = f.BstTyp;
    c.BstNr = f.BstNr;
    c.DBLaenge = f.DBLaenge;
}

uint16_t hCall(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    const uint8_t op = uint8_t(befehl(c) >> 8);
    const uint8_t n = parameter(c);
    const bool conditional = (op & 0x20) == 0; // 0x1D, 0x4D, 0x55, 0x5D
    if (conditional && !statusBit(c, status::VKE) && !statusBit(c, status::OR)) {
        setBits(c, status::VKE | status::ER, status::OR);
        return 0;
    }
    uint8_t type = 0;
    uint8_t missing = 0;
    switch (op | 0x20) {
    case 0x3D: type = blocktype::FB; missing = 3; break;
    case 0x6D: type = blocktype::OB; missing = 4; break;
    case 0x75: type = blocktype::PB; missing = 5; break;
    default: type = blocktype::SB; missing = 6; break;
    }
    if (!EmuBstAufruf(e))
        return runtimeError(kErrorStackOverflow);
    setBits(c, status::ER, status::OR);
    if (type == blocktype::FB && n >= 200) {
        if (const IntFbHandler handler = integratedFb(n)) {
            c.BstTyp = blocktype::FB;
            c.BstNr = n;
            handler(e);
            EmuBstRuecksprung(e);
            return 0;
        }
    }
    const uint16_t start = EmuBstAdresse(c, type, n, true);
    setSaz(c, start);
    if (start == 0)
        return runtimeError(missing);
    c.BstTyp = type;
    c.BstNr = n;
    return 0;
}

uint16_t hBlockEnd(EngineShared& e)
{
    if (e.cpu.BStackTiefe > 0) {
        EmuBstRuecksprung(e);
        return 0;
    }
    return endOfCycle(e);
}

uint16_t hConditionalBlockEnd(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    if (statusBit(c, status::VKE) || statusBit(c, status::OR)) {
        setBits(c, status::ER, status::OR);
        if (c.BStackTiefe == 0)
            return endOfCycle(e);
        EmuBstRuecksprung(e);
    }
    setBits(c, status::ER | status::VKE, status::OR);
    return 0;
}

uint16_t longJump(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    const uint16_t second = saz(c);
    const int16_t d = int16_t(rdWord(c, second));
    setSaz(c, uint16_t(second + 2 * d));
    return 0;
}

uint16_t hFormal(EngineShared& e)
{
    return formal(e);
}

uint16_t hFormalTimerCounter(EngineShared& e)
{
    EmuStatusBitSetzen(e.cpu, status::ER, true);
    return formal(e);
}

uint16_t hLoadParameterWord(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    const uint8_t p = parameter(c);
    setAkku2(c, akku1(c));
    const uint16_t fb = EmuBstAdresse(c, blocktype::FB, c.BstNr, false);
    uint8_t kind = 0;
    if (fb != 0)
        kind = rdByte(c, uint16_t(fb + 10 + 6 * (int(p) - 1)));
    switch (kind) {
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8: setAkku1(c, actualParameter(c, p)); break;
    default: setAkku1(c, 0); break;
    }
    return 0;
}

uint16_t hProcessWord(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    const uint8_t n = parameter(c);
    uint16_t w = 0;
    if ((befehl(c) >> 8) == 0x4E) {
        w = rdWord(c, uint16_t(c.Sys.AdrM + n));
    } else {
        if (dbAdr(c) == 0)
            return runtimeError(19);
        if (n >= c.DBLaenge)
            return runtimeError(20);
        w = rdWord(c, uint16_t(dbAdr(c) + 2 * n));
    }
    const uint16_t i = rdWord(c, saz(c));
    setSaz(c, uint16_t(saz(c) + 2));
    const uint16_t saved = saz(c);
    const uint8_t op = uint8_t(i >> 8);
    uint16_t x = uint16_t((i & 0xFF00) | (w & 0x00FF));
    if (op >= 0x80 && op <= 0xF7 && !(op >= 0xB8 && op <= 0xBF))
        x = uint16_t((x & ~0x0700) | (w & 0x0700));
    return executeInSlot(e, x, saved, false);
}

} // namespace tarlon::emulator
