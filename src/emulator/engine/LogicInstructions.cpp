// The instructions beside the register instructions (RegisterInstructions.h)
// that work on the result of logic operation or control the PLC: bit
// operations on timer, counter, data and system data words, generating a
// data block, starting and resetting timers and counters, their scans, the
// interrupt switch, the stop instructions and the unassigned opcodes.

#include "emulator/engine/Blocks.h"
#include "emulator/engine/Instructions.h"
#include "emulator/engine/Timers.h"

namespace tarlon::emulator {

namespace {

// The second word holds the operation in its top four bits, then the bit number, then the word
// number: 0x450A sets bit 5 of word 10. The program counter is moved past it first, so the errors
// below leave it behind the instruction.
uint16_t wordBitOperation(EngineShared& e, uint8_t kind)
{
    EmuCpuState& c = e.cpu;
    const uint16_t second = rdWord(c, saz(c));
    setSaz(c, uint16_t(saz(c) + 2));
    const uint8_t n = uint8_t(second);
    const unsigned m = (second >> 8) & 0xF;
    uint16_t address = 0;
    switch (kind) {
    case 0x15: address = uint16_t(c.Sys.AdrZ + 2 * n); break;
    case 0x25: address = uint16_t(c.Sys.AdrT + 2 * n); break;
    case 0x57: address = uint16_t(c.Sys.AdrBS + 2 * n); break;
    default: { // 0x46: data block DBNr as the list holds it now
        const uint16_t entry = EmuBstAdresse(c, blocktype::DB, c.DBNr, false);
        if (entry == 0)
            return runtimeError(40);
        if (n >= dataWordsAt(c, entry))
            return runtimeError(41);
        address = uint16_t(entry + 2 * n);
        break;
    }
    }
    const uint16_t w = rdWord(c, address);
    const uint16_t mask = uint16_t(1u << m);
    switch (second >> 12) {
    case 0x0: wrWord(c, address, uint16_t(w & ~mask)); return 0;
    case 0x4: wrWord(c, address, uint16_t(w | mask)); return 0;
    // Operation 8 makes VKE the inverse of the bit, operation C the bit itself. Clearing ER makes
    // the next scan combine with this VKE instead of starting afresh.
    case 0x8: setBits(c, (w & mask) ? 0 : status::VKE, uint8_t(status::ER | ((w & mask) ? status::VKE : 0))); return 0;
    case 0xC: setBits(c, (w & mask) ? status::VKE : 0, uint8_t(status::ER | ((w & mask) ? 0 : status::VKE))); return 0;
    default: return runtimeError(43);
    }
}

// Creates the data block named in the second word, with the accumulator giving its highest data
// word number. A block that already exists is left untouched and only the second word is skipped.
uint16_t generateDataBlock(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    const uint16_t second = rdWord(c, saz(c));
    const uint8_t number = uint8_t(second);
    if (EmuBstAdresse(c, blocktype::DB, number, false) != 0) {
        setSaz(c, uint16_t(saz(c) + 2));
        return 0;
    }
    // An accumulator of 9 gives data words 0 to 9, so 10 data words and 15 words with the header.
    // 0xFFFF wraps to 0 data words, leaving a bare header.
    const uint32_t dataWords = uint16_t(akku1(c) + 1);
    const uint32_t words = dataWords + 5;
    const uint16_t at = EmuPlatzFrei(c, words);
    if (at == 0)
        return runtimeError(14);
    // Clears the whole block first, so the data words and the header bytes not set below start as
    // 0.
    for (uint32_t i = 0; i < words; ++i)
        wrWord(c, uint16_t(at + 2 * i), 0);
    wrWord(c, at, kSyncWord);
    wrByte(c, uint16_t(at + 2), kFlagValid | blocktype::DB);
    wrByte(c, uint16_t(at + 3), number);
    wrByte(c, uint16_t(at + 4), 0x80);
    wrWord(c, uint16_t(at + 8), uint16_t(words));
    // Registered only once the header is complete.
    EmuBstAnlegen(c, blocktype::DB, number, words);
    setSaz(c, uint16_t(saz(c) + 2));
    return 0;
}

// Works on the data block currently open, through its stored address and length, where
// wordBitOperation looks the block up by number. Operations 0 to 3 scan the bit, 4 sets it, 5
// resets it and 6 assigns the logic result; higher ones change nothing.
uint16_t dataWordBit(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    const uint16_t second = rdWord(c, saz(c));
    const uint8_t n = uint8_t(second);
    if (dbAdr(c) == 0)
        return runtimeError(19);
    if (n >= c.DBLaenge)
        return runtimeError(20);
    // Moved on only after both checks, so errors 19 and 20 leave the program counter at the second
    // word.
    setSaz(c, uint16_t(saz(c) + 2));
    const uint16_t address = uint16_t(dbAdr(c) + 2 * n);
    const uint16_t w = rdWord(c, address);
    const uint16_t mask = uint16_t(1u << ((second >> 8) & 0xF));
    const unsigned f = second >> 12;
    uint8_t st = statusByte(c);
    const bool vke = st & status::VKE;
    const bool orBit = st & status::OR;
    switch (f) {
    case 0x0:
    case 0x1:
    case 0x2:
    case 0x3: {
        bool value = (w & mask) != 0;
        // STA shows the bit as stored; the negation for operations 2 and 3 follows after it.
        st = value ? uint8_t(st | status::STA) : uint8_t(st & ~status::STA);
        if (f >= 2)
            value = !value;
        bool result;
        // With ER set this is a first scan, and its value replaces VKE. Otherwise it combines with
        // it: 0 and 2 by AND, 1 and 3 by OR. With VKE 1 and the bit set, operation 2 gives VKE 0
        // but STA 1.
        if (st & status::ER) {
            st = uint8_t(st & ~status::ER);
            result = value;
        } else {
            result = (f == 0 || f == 2) ? (vke && value) : (vke || value);
        }
        st = result ? uint8_t(st | status::VKE) : uint8_t(st & ~status::VKE);
        break;
    }
    case 0x4:
    case 0x5:
        // The word changes only if the condition holds, while STA follows the operation in either
        // case.
        if (vke || orBit)
            wrWord(c, address, f == 4 ? uint16_t(w | mask) : uint16_t(w & ~mask));
        st = f == 4 ? uint8_t(st | status::STA) : uint8_t(st & ~status::STA);
        // Ends the logic operation: the next scan is a first one and the OR memory is empty.
        st = uint8_t((st & ~status::OR) | status::ER);
        break;
    case 0x6: {
        const bool value = vke || orBit;
        // Unlike set and reset, an assignment writes in both cases, so a false result clears the
        // bit.
        wrWord(c, address, value ? uint16_t(w | mask) : uint16_t(w & ~mask));
        st = value ? uint8_t(st | status::STA) : uint8_t(st & ~status::STA);
        st = uint8_t((st & ~status::OR) | status::ER);
        break;
    }
    default: break;
    }
    setStatusByte(c, st);
    return 0;
}

} // namespace

uint16_t hIllegal(EngineShared&)
{
    return runtimeError(1);
}

// Chooses by the whole instruction word, since the low byte here is part of the opcode and not an
// operand.
uint16_t hGroup70(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    switch (befehl(c)) {
    case 0x7000:
    case 0x7003: return runtimeError(2);
    case 0x7002: {
        SectionRegisters r(c);
        ops::swapAccumulators(r);
        return 0;
    }
    case 0x700B: return longJump(e);
    case 0x7015:
    case 0x7025:
    case 0x7046:
    case 0x7057: return wordBitOperation(e, parameter(c));
    default: return runtimeError(7);
    }
}

uint16_t hGroup78(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    switch (parameter(c)) {
    case 0x05: return generateDataBlock(e);
    case 0x3F: return dataWordBit(e);
    // Other codes of this group also occupy two words. Without skipping the second, it would be
    // executed as an instruction.
    default: setSaz(c, uint16_t(saz(c) + 2)); return 0;
    }
}

// Parameter 0x00 masks the OB 13 alarm and 0x80 releases it; other alarm bits stay as they are.
uint16_t hInterruptSwitch(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    switch (parameter(c)) {
    case 0x00: setAlarmFreigabe(c, alarmFreigabe(c) & ~kAlarmOB13); return 0;
    case 0x80: setAlarmFreigabe(c, alarmFreigabe(c) | kAlarmOB13); return 0;
    default: return runtimeError(49);
    }
}

// Timer and counter operations end the logic operation, as an assignment
// does: the next scan is a first one and an OR of AND groups before them
// (its memory) does not reach into the next operation.
uint16_t hTimer(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    // VKE is left alone, so the timer routines called below can still find the result of the logic
    // operation.
    setBits(c, status::ER, status::OR);
    const uint8_t n = parameter(c);
    switch (befehl(c) >> 8) {
    case 0x14: return EmuZeitStarten(e, n, timermode::SA, akku1(c));
    case 0x1C: return EmuZeitStarten(e, n, timermode::SV, akku1(c));
    case 0x24: return EmuZeitStarten(e, n, timermode::SE, akku1(c));
    case 0x2C: return EmuZeitStarten(e, n, timermode::SS, akku1(c));
    case 0x34: return EmuZeitStarten(e, n, timermode::SI, akku1(c));
    case 0x04: return EmuZeitFreigeben(e, n);
    // Takes in every opcode not listed above, so an opcode newly routed here needs its own case or
    // it resets the timer.
    default: return EmuZeitRuecksetzen(e, n); // 0x3C
    }
}

uint16_t hCounter(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    setBits(c, status::ER, status::OR);
    const uint8_t n = parameter(c);
    switch (befehl(c) >> 8) {
    case 0x44: return EmuZaehlerFreigeben(e, n);
    case 0x54: return EmuZaehlerRueckwaerts(e, n);
    // Only setting the counter takes a value, from the accumulator.
    case 0x5C: return EmuZaehlerSetzen(e, n, akku1(c));
    case 0x6C: return EmuZaehlerVorwaerts(e, n);
    default: return EmuZaehlerRuecksetzen(e, n); // 0x7C
    }
}

uint16_t hTimerCounterScan(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    const uint8_t op = uint8_t(befehl(c) >> 8);
    const uint8_t n = parameter(c);
    // Opcodes from 0xF8 up scan timers, lower ones counters.
    const bool s = op >= 0xF8 ? EmuZeitAbfragen(e, n) != 0 : EmuZaehlerAbfragen(e, n) != 0;
    const uint8_t kind = op & 0x07; // 0 U, 1 O, 4 UN, 5 ON
    SectionRegisters r(c);
    // Kinds 4 and 5 negate the scan, kinds 0 and 4 combine by AND. 0xFC03 is kind 4 on timer 3:
    // AND with the inverted timer state.
    ops::scanCombine(r, s, kind >= 4, kind == 0 || kind == 4);
    return 0;
}

} // namespace tarlon::emulator
