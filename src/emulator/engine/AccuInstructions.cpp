// The accumulator instructions: loads, transfers, opening a data block,
// fixed-point arithmetic, comparison, word logic, complements, shifts and
// the indirect and block-copy instructions. Values are 16-bit; arithmetic
// and comparison take the accumulators as signed numbers.

#include "emulator/engine/Blocks.h"
#include "emulator/engine/Instructions.h"
#include "emulator/engine/Timers.h"

namespace tarlon::emulator {

namespace {

// Pushes a value onto the two-register stack. The old accumulator 1 has to move to accumulator 2
// before the new value lands, or it would be lost.
inline void load(EmuCpuState& c, uint16_t v)
{
    setAkku2(c, akku1(c));
    setAkku1(c, v);
}

// The open data block as the last opening left it: its address, or an
// error when none is open or the word lies beyond it.
inline uint16_t openDataWord(const EmuCpuState& c, uint8_t n, uint8_t errNone, uint8_t errBeyond, uint16_t* error)
{
    // An address of 0 means that no block is open, and this test has to come first: a failed
    // opening leaves DBLaenge as it was, so the limit below says nothing then.
    if (dbAdr(c) == 0) {
        *error = runtimeError(errNone);
        return 0;
    }
    // Data words count from 0. With DBLaenge 10, word 9 is the last one and lies 18 bytes behind
    // the block's address; word 10 is an error.
    if (n >= c.DBLaenge) {
        *error = runtimeError(errBeyond);
        return 0;
    }
    *error = 0;
    return uint16_t(dbAdr(c) + 2 * n);
}

// Data block DBNr as the list holds it now (the transfers do not trust
// DBAdr), with its current number of data words as the limit.
inline uint16_t currentDataWord(const EmuCpuState& c, uint8_t n, uint8_t errNone, uint8_t errBeyond, uint16_t* error)
{
    // The block is looked up by its number on each call, so a block that was moved, resized or
    // deleted since it was opened is judged by its present entry and length.
    const uint16_t entry = EmuBstAdresse(c, blocktype::DB, c.DBNr, false);
    if (entry == 0) {
        *error = runtimeError(errNone);
        return 0;
    }
    if (n >= dataWordsAt(c, entry)) {
        *error = runtimeError(errBeyond);
        return 0;
    }
    *error = 0;
    return uint16_t(entry + 2 * n);
}

// Reads the register as two's complement: 0xFFFF becomes -1, 0x8000 becomes -32768.
inline int16_t s16(uint16_t v)
{
    return int16_t(v);
}

} // namespace

void swapAccumulators(EmuCpuState& c)
{
    const uint16_t a = akku1(c);
    setAkku1(c, akku2(c));
    setAkku2(c, a);
}

uint16_t hLoadByteConstant(EngineShared& e)
{
    load(e.cpu, parameter(e.cpu));
    return 0;
}

uint16_t hLoadConstant(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    const uint16_t k = rdWord(c, saz(c));
    // SAZ points at the constant behind the instruction word. Without this step the constant would
    // be fetched as the next instruction.
    setSaz(c, uint16_t(saz(c) + 2));
    load(c, k);
    return 0;
}

uint16_t hLoadFlagByte(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    load(c, rdByte(c, uint16_t(c.Sys.AdrM + parameter(c))));
    return 0;
}

// The parameter is a byte number and is not doubled, so flag words n and n + 1 share a byte.
uint16_t hLoadFlagWord(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    load(c, rdWord(c, uint16_t(c.Sys.AdrM + parameter(c))));
    return 0;
}

uint16_t hLoadIoByte(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    load(c, rdByte(c, ioByteAddress(c, parameter(c))));
    return 0;
}

uint16_t hLoadIoWord(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    load(c, rdWord(c, ioByteAddress(c, parameter(c))));
    return 0;
}

uint16_t hLoadDataWord(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    // Accumulator 1 is moved up before the address is checked, so an instruction that ends in a
    // run-time error has already changed accumulator 2, while accumulator 1 keeps its value. The
    // two byte loads below keep the same order.
    setAkku2(c, akku1(c));
    uint16_t error = 0;
    const uint16_t a = openDataWord(c, parameter(c), 19, 20, &error);
    if (error)
        return error;
    setAkku1(c, rdWord(c, a));
    return 0;
}

uint16_t hLoadDataRight(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    setAkku2(c, akku1(c));
    uint16_t error = 0;
    const uint16_t a = openDataWord(c, parameter(c), 21, 22, &error);
    if (error)
        return error;
    // The right byte of a data word is the one at its address plus 1, the left byte the one at the
    // address itself. hTransfer divides the word the same way.
    setAkku1(c, rdByte(c, uint16_t(a + 1)));
    return 0;
}

uint16_t hLoadDataLeft(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    setAkku2(c, akku1(c));
    uint16_t error = 0;
    const uint16_t a = openDataWord(c, parameter(c), 21, 22, &error);
    if (error)
        return error;
    setAkku1(c, rdByte(c, a));
    return 0;
}

uint16_t hLoadSystemWord(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    // System data is numbered in words, hence the doubling: word 5 lies 10 bytes behind AdrBS.
    load(c, rdWord(c, uint16_t(c.Sys.AdrBS + 2 * parameter(c))));
    return 0;
}

uint16_t hLoadTimerCounter(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    const uint8_t n = parameter(c);
    const uint16_t timer = rdWord(c, uint16_t(c.Sys.AdrT + 2 * n));
    const uint16_t counter = rdWord(c, uint16_t(c.Sys.AdrZ + 2 * n));
    uint16_t v = 0;
    // The high byte of the instruction picks timer or counter and the form. All four use only the
    // low ten bits as the value; 0x0C also keeps bits 12 and 13 of the timer word, in their places
    // beside the converted value.
    switch (befehl(c) >> 8) {
    case 0x02: v = timer & 0x03FF; break;
    case 0x0C: v = uint16_t((timer & 0x3000) | EmuDualNachBCD(timer & 0x03FF)); break;
    case 0x42: v = counter & 0x03FF; break;
    case 0x4C: v = EmuDualNachBCD(counter & 0x03FF); break;
    default: v = 0; break; // periphery: the engine has none
    }
    load(c, v);
    return 0;
}

uint16_t hTransfer(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    const uint8_t n = parameter(c);
    const uint16_t v = akku1(c);
    // Stays 0 for all targets but the data block ones, which set it through currentDataWord and
    // write nothing when it reports an error.
    uint16_t error = 0;
    switch (befehl(c) >> 8) {
    case 0x0B: wrByte(c, uint16_t(c.Sys.AdrM + n), uint8_t(v)); break;
    case 0x13: wrWord(c, uint16_t(c.Sys.AdrM + n), v); break;
    case 0x4B: wrByte(c, ioByteAddress(c, n), uint8_t(v)); break;
    case 0x53: wrWord(c, ioByteAddress(c, n), v); break;
    case 0x33: {
        const uint16_t a = currentDataWord(c, n, 30, 31, &error);
        if (!error)
            wrWord(c, a, v);
        break;
    }
    case 0x2B: {
        const uint16_t a = currentDataWord(c, n, 26, 27, &error);
        if (!error)
            wrByte(c, uint16_t(a + 1), uint8_t(v));
        break;
    }
    case 0x23: {
        const uint16_t a = currentDataWord(c, n, 28, 29, &error);
        if (!error)
            wrByte(c, a, uint8_t(v));
        break;
    }
    case 0x63: wrWord(c, uint16_t(c.Sys.AdrBS + 2 * n), v); break;
    default: break; // periphery: nothing is written
    }
    return error;
}

uint16_t hOpenDataBlock(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    const uint8_t n = parameter(c);
    // The number is stored even when the block does not exist. DBAdr then becomes 0, so later data
    // loads report that no block is open.
    c.DBNr = n;
    const uint16_t entry = EmuBstAdresse(c, blocktype::DB, n, false);
    setDbAdr(c, entry);
    if (entry == 0)
        return runtimeError(33);
    c.DBLaenge = dataWordsAt(c, entry);
    return 0;
}

// Accumulator 2 is the left operand: with 5 there and 3 in accumulator 1, "greater" (0x2) sets
// VKE. The condition bits show how the two values relate, whichever comparison was asked for. Only
// the upper four bits of the parameter choose the comparison, and an unknown one returns before
// VKE changes.
uint16_t hCompare(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    EmuStatusBitSetzen(c, status::ER, false);
    const int a2 = s16(akku2(c));
    const int a1 = s16(akku1(c));
    bool vke = false;
    switch (parameter(c) >> 4) {
    case 0x2: vke = a2 > a1; break;
    case 0x4: vke = a2 < a1; break;
    case 0x6: vke = a2 != a1; break;
    case 0x8: vke = a2 == a1; break;
    case 0xA: vke = a2 >= a1; break;
    case 0xC: vke = a2 <= a1; break;
    default: return runtimeError(36);
    }
    EmuStatusBitSetzen(c, status::VKE, vke);
    if (a2 == a1) {
        conditionZero(c);
    } else {
        EmuStatusBitSetzen(c, status::OV, false);
        if (a2 > a1)
            conditionPositive(c);
        else
            conditionNegative(c);
    }
    return 0;
}

uint16_t hAdd(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    const int16_t a1 = s16(akku1(c));
    const int16_t a2 = s16(akku2(c));
    // The sum wraps at 16 bits. For a result other than 0, overflow shows as a sign that
    // contradicts both operands: 32767 + 1 gives -32768 from two values that are not negative, so
    // OV is set.
    const int16_t r = int16_t(uint16_t(uint16_t(a1) + uint16_t(a2)));
    setAkku1(c, uint16_t(r));
    if (r == 0) {
        conditionZero(c);
    } else if (r > 0) {
        conditionPositive(c);
        EmuStatusBitSetzen(c, status::OV, a1 < 0 && a2 < 0);
    } else {
        conditionNegative(c);
        EmuStatusBitSetzen(c, status::OV, a1 >= 0 && a2 >= 0);
    }
    return 0;
}

uint16_t hSubtract(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    const int16_t a1 = s16(akku1(c));
    const int16_t a2 = s16(akku2(c));
    // Accumulator 1 is taken from accumulator 2, not the other way round. Overflow needs operands
    // of different sign: -32768 - 1 wraps to 32767, which is positive although accumulator 2 was
    // negative, so OV is set.
    const int16_t r = int16_t(uint16_t(uint16_t(a2) - uint16_t(a1)));
    setAkku1(c, uint16_t(r));
    if (r == 0) {
        conditionZero(c);
    } else if (r > 0) {
        conditionPositive(c);
        EmuStatusBitSetzen(c, status::OV, a2 < 0 && a1 >= 0);
    } else {
        conditionNegative(c);
        EmuStatusBitSetzen(c, status::OV, a2 >= 0 && a1 < 0);
    }
    return 0;
}

uint16_t hByteArithmetic(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    const uint8_t n = parameter(c);
    const uint16_t a = akku1(c);
    switch (befehl(c) >> 8) {
    // Only the low byte counts, with no carry into the high one: 0x12FF plus 1 gives 0x1200. The
    // signed form below works on the whole word, so 0x1200 plus -1 gives 0x11FF. None of the three
    // touches the condition bits.
    case 0x11: setAkku1(c, uint16_t((a & 0xFF00) | uint8_t(a + n))); break;
    case 0x19: setAkku1(c, uint16_t((a & 0xFF00) | uint8_t(a - n))); break;
    default: // 0x50: a signed byte, -128 to +127, as the programming device encodes it
        setAkku1(c, uint16_t(a + int8_t(n)));
        break;
    }
    return 0;
}

uint16_t hAddConstant(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    const uint16_t k = rdWord(c, saz(c));
    setSaz(c, uint16_t(saz(c) + 2));
    const uint16_t a = akku1(c);
    // A signed word, -32768 to +32767: two's complement, as the programming
    // device encodes ADD KF.
    setAkku1(c, uint16_t(a + k));
    return 0;
}

uint16_t hWordLogic(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    uint16_t r = 0;
    switch (befehl(c) >> 8) {
    case 0x41: r = akku1(c) & akku2(c); break;
    case 0x49: r = akku1(c) | akku2(c); break;
    default: r = akku1(c) ^ akku2(c); break;
    }
    setAkku1(c, r);
    // The result is a bit pattern, not a number: anything other than 0 counts as positive, even
    // 0x8000.
    if (r != 0) {
        EmuStatusBitSetzen(c, status::OV, false);
        conditionPositive(c);
    } else {
        conditionZero(c);
    }
    return 0;
}

uint16_t hComplement(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    const uint16_t word = befehl(c);
    // The whole instruction word is compared, so a parameter other than 0 is a run-time error. The
    // ones' complement leaves the condition bits alone; the two's complement sets them from its
    // result, 5 becoming 0xFFFB and negative.
    if (word == 0x0100) {
        setAkku1(c, uint16_t(0xFFFF - akku1(c)));
        return 0;
    }
    if (word != 0x0900)
        return runtimeError(18);
    const uint16_t r = uint16_t(-akku1(c));
    setAkku1(c, r);
    if (r == 0)
        conditionZero(c);
    else if (int16_t(r) < 0)
        conditionNegative(c);
    else
        conditionPositive(c);
    return 0;
}

// The condition bits report the last bit shifted out, not the result. BatchLoop.cpp runs 0x61 and
// 0x69 through ops::shift, so a changed rule has to be changed there as well.
uint16_t hShift(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    const unsigned n = parameter(c);
    // A count of 0 shifts nothing out, so the condition bits keep their state. The shifts by n - 1
    // and 16 - n below also rely on n being at least 1.
    if (n == 0)
        return 0;
    const uint16_t a = akku1(c);
    bool lastOut = false;
    uint16_t r = 0;
    // Counts of 16 and more shift every bit out, one place at a time: left
    // the register becomes 0 and the last bit out is bit 0 (count 16) or a
    // zero that came in; right it fills with the sign, which is also the
    // last bit out.
    if ((befehl(c) >> 8) == 0x69) {
        const bool sign = (a & 0x8000) != 0;
        if (n < 16) {
            // The signed type makes the sign move in from the left: 0xFFF9 shifted by 1 gives
            // 0xFFFC, and the last bit out is bit 0, a 1.
            r = uint16_t(int16_t(a) >> n);
            lastOut = (a >> (n - 1)) & 1;
        } else {
            r = sign ? 0xFFFF : 0;
            lastOut = sign;
        }
    } else {
        if (n < 16) {
            // The last bit out is bit 16 - n of the old value: 0x8001 shifted by 1 gives 0x0002,
            // and bit 15, a 1, goes out.
            r = uint16_t(a << n);
            lastOut = (a >> (16 - n)) & 1;
        } else {
            r = 0;
            lastOut = n == 16 && (a & 1);
        }
    }
    setAkku1(c, r);
    if (lastOut) {
        EmuStatusBitSetzen(c, status::OV, false);
        conditionPositive(c);
    } else {
        conditionZero(c);
    }
    return 0;
}

uint16_t hLoadIndirect(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    // The address is taken before the switch because register 0 overwrites the accumulator that
    // holds it. Parameter 0 names accumulator 1 and 2 names accumulator 2; others change nothing
    // and report an error.
    const uint16_t a = akku1(c);
    switch (parameter(c)) {
    case 0: setAkku1(c, rdWord(c, a)); return 0;
    case 2: setAkku2(c, rdWord(c, a)); return 0;
    default: return runtimeError(50);
    }
}

uint16_t hTransferIndirect(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    const uint16_t a = akku1(c);
    switch (parameter(c)) {
    // Accumulator 1 is both address and value here, so the address is written to the place it
    // names.
    case 0: wrWord(c, a, akku1(c)); return 0;
    case 2: wrWord(c, a, akku2(c)); return 0;
    default: return runtimeError(51);
    }
}

// Copies downwards, so both accumulators must hold the highest address of their area, accumulator
// 2 the source and accumulator 1 the target. With a count of 3, 0x1010 and 0x2020 end as 0x100D
// and 0x201D, one below the last byte copied. If the areas overlap, the target has to lie above
// the source, or bytes are overwritten before they are read. A count of 0 changes nothing.
uint16_t hBlockTransfer(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    for (unsigned n = parameter(c); n > 0; --n) {
        wrByte(c, akku1(c), rdByte(c, akku2(c)));
        setAkku1(c, uint16_t(akku1(c) - 1));
        setAkku2(c, uint16_t(akku2(c) - 1));
    }
    return 0;
}

} // namespace tarlon::emulator
