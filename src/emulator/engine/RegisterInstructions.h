#pragma once

// The instructions that need nothing but the registers, the memory image
// and the open data block: loads and transfers, fixed-point arithmetic,
// comparison, word logic, complements, shifts, the indirect and block-copy
// instructions, jumps, brackets, the OR of AND groups and no-operation.
// Each is written once over a register view (Registers.h): the opcode
// table's handlers run it on the registers in the section, the batch loop
// on its locals. Instructions that serve several opcodes take the opcode as
// a template argument, so that none decodes its opcode again at run time.

#include "emulator/engine/Blocks.h"
#include "emulator/engine/Execution.h"
#include "emulator/engine/Registers.h"
#include "emulator/engine/Timers.h"

#include <cstdint>

namespace tarlon::emulator::ops {

TARLON_ALWAYS_INLINE uint16_t ioByteAddress(const EmuCpuState& c, uint8_t p)
{
    return p < 128 ? uint16_t(c.Sys.AdrPAE + p) : uint16_t(c.Sys.AdrPAA + (p - 128));
}

// Data word n of the open data block as the last opening left it: its
// address, or the error when none is open or the word lies beyond it.
TARLON_ALWAYS_INLINE uint16_t openDataWord(const EmuCpuState& c, uint8_t n, uint8_t errNone, uint8_t errBeyond, uint16_t* error)
{
    if (dbAdr(c) == 0) {
        *error = runtimeError(errNone);
        return 0;
    }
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

// --- no operation (0x00, 0x10, 0xFF)

template <typename R> TARLON_ALWAYS_INLINE uint16_t nop(R& r)
{
    r.setStatusBit(status::STA, false);
    return 0;
}

// --- loads

template <typename R> TARLON_ALWAYS_INLINE uint16_t loadByteConstant(R& r)
{
    r.load(r.parameter());
    return 0;
}

template <typename R> TARLON_ALWAYS_INLINE uint16_t loadConstant(R& r)
{
    r.load(r.nextWord());
    return 0;
}

template <typename R> TARLON_ALWAYS_INLINE uint16_t loadFlagByte(R& r)
{
    r.load(rdByte(r.c, uint16_t(r.c.Sys.AdrM + r.parameter())));
    return 0;
}

template <typename R> TARLON_ALWAYS_INLINE uint16_t loadFlagWord(R& r)
{
    r.load(rdWord(r.c, uint16_t(r.c.Sys.AdrM + r.parameter())));
    return 0;
}

template <typename R> TARLON_ALWAYS_INLINE uint16_t loadIoByte(R& r)
{
    r.load(rdByte(r.c, ioByteAddress(r.c, r.parameter())));
    return 0;
}

template <typename R> TARLON_ALWAYS_INLINE uint16_t loadIoWord(R& r)
{
    r.load(rdWord(r.c, ioByteAddress(r.c, r.parameter())));
    return 0;
}

template <typename R> TARLON_ALWAYS_INLINE uint16_t loadSystemWord(R& r)
{
    r.load(rdWord(r.c, uint16_t(r.c.Sys.AdrBS + 2 * r.parameter())));
    return 0;
}

// L DW (0x32), L DR (0x2A), L DL (0x22): accumulator 2 takes accumulator 1
// even when the data word is missing.
template <uint8_t Op, typename R> TARLON_ALWAYS_INLINE uint16_t loadData(R& r)
{
    static_assert(Op == 0x32 || Op == 0x2A || Op == 0x22);
    r.setAkku2(r.akku1());
    uint16_t error = 0;
    constexpr uint8_t errNone = Op == 0x32 ? 19 : 21;
    const uint16_t a = openDataWord(r.c, r.parameter(), errNone, uint8_t(errNone + 1), &error);
    if (error)
        return error;
    if constexpr (Op == 0x32)
        r.setAkku1(rdWord(r.c, a));
    else if constexpr (Op == 0x2A)
        r.setAkku1(rdByte(r.c, uint16_t(a + 1)));
    else
        r.setAkku1(rdByte(r.c, a));
    return 0;
}

// L T (0x02), LC T (0x0C), L Z (0x42), LC Z (0x4C), L PB (0x72), L PW
// (0x7A): the periphery gives 0, the engine has none.
template <uint8_t Op, typename R> TARLON_ALWAYS_INLINE uint16_t loadTimerCounter(R& r)
{
    static_assert(Op == 0x02 || Op == 0x0C || Op == 0x42 || Op == 0x4C || Op == 0x72 || Op == 0x7A);
    const uint8_t n = r.parameter();
    uint16_t v = 0;
    if constexpr (Op == 0x02 || Op == 0x0C) {
        const uint16_t timer = rdWord(r.c, uint16_t(r.c.Sys.AdrT + 2 * n));
        v = Op == 0x02 ? uint16_t(timer & 0x03FF) : uint16_t((timer & 0x3000) | EmuDualNachBCD(timer & 0x03FF));
    } else if constexpr (Op == 0x42 || Op == 0x4C) {
        const uint16_t counter = rdWord(r.c, uint16_t(r.c.Sys.AdrZ + 2 * n));
        v = Op == 0x42 ? uint16_t(counter & 0x03FF) : EmuDualNachBCD(counter & 0x03FF);
    }
    r.load(v);
    return 0;
}

// --- transfers: T MB, T MW, T E/AB, T E/AW, T DW, T DR, T DL, T BS, and T
// PB and T PW, which write nothing (the engine has no periphery).
template <uint8_t Op, typename R> TARLON_ALWAYS_INLINE uint16_t transfer(R& r)
{
    EmuCpuState& c = r.c;
    const uint8_t n = r.parameter();
    const uint16_t v = r.akku1();
    uint16_t error = 0;
    if constexpr (Op == 0x0B) {
        wrByte(c, uint16_t(c.Sys.AdrM + n), uint8_t(v));
    } else if constexpr (Op == 0x13) {
        wrWord(c, uint16_t(c.Sys.AdrM + n), v);
    } else if constexpr (Op == 0x4B) {
        wrByte(c, ioByteAddress(c, n), uint8_t(v));
    } else if constexpr (Op == 0x53) {
        wrWord(c, ioByteAddress(c, n), v);
    } else if constexpr (Op == 0x33) {
        const uint16_t a = currentDataWord(c, n, 30, 31, &error);
        if (!error)
            wrWord(c, a, v);
    } else if constexpr (Op == 0x2B) {
        const uint16_t a = currentDataWord(c, n, 26, 27, &error);
        if (!error)
            wrByte(c, uint16_t(a + 1), uint8_t(v));
    } else if constexpr (Op == 0x23) {
        const uint16_t a = currentDataWord(c, n, 28, 29, &error);
        if (!error)
            wrByte(c, a, uint8_t(v));
    } else if constexpr (Op == 0x63) {
        wrWord(c, uint16_t(c.Sys.AdrBS + 2 * n), v);
    } else {
        static_assert(Op == 0x73 || Op == 0x7B);
    }
    return error;
}

// --- arithmetic and comparison; the accumulators count as signed numbers

TARLON_ALWAYS_INLINE int16_t s16(uint16_t v)
{
    return int16_t(v);
}

template <typename R> TARLON_ALWAYS_INLINE uint16_t compare(R& r)
{
    r.setStatusBit(status::ER, false);
    const int a2 = s16(r.akku2());
    const int a1 = s16(r.akku1());
    bool vke = false;
    switch (r.parameter() >> 4) {
    case 0x2: vke = a2 > a1; break;
    case 0x4: vke = a2 < a1; break;
    case 0x6: vke = a2 != a1; break;
    case 0x8: vke = a2 == a1; break;
    case 0xA: vke = a2 >= a1; break;
    case 0xC: vke = a2 <= a1; break;
    default: return runtimeError(36);
    }
    r.setStatusBit(status::VKE, vke);
    if (a2 == a1) {
        r.conditionZero();
    } else {
        r.setStatusBit(status::OV, false);
        if (a2 > a1)
            r.conditionPositive();
        else
            r.conditionNegative();
    }
    return 0;
}

// The condition codes and overflow of a sum or difference r; overflow when
// the operands' signs (wrong) produced a result of the other sign.
template <typename R> TARLON_ALWAYS_INLINE void arithmeticResult(R& r, int16_t result, bool overflowPositive, bool overflowNegative)
{
    if (result == 0) {
        r.conditionZero();
    } else if (result > 0) {
        r.conditionPositive();
        r.setStatusBit(status::OV, overflowPositive);
    } else {
        r.conditionNegative();
        r.setStatusBit(status::OV, overflowNegative);
    }
}

template <typename R> TARLON_ALWAYS_INLINE uint16_t add(R& r)
{
    const int16_t a1 = s16(r.akku1());
    const int16_t a2 = s16(r.akku2());
    const int16_t result = int16_t(uint16_t(uint16_t(a1) + uint16_t(a2)));
    r.setAkku1(uint16_t(result));
    arithmeticResult(r, result, a1 < 0 && a2 < 0, a1 >= 0 && a2 >= 0);
    return 0;
}

template <typename R> TARLON_ALWAYS_INLINE uint16_t subtract(R& r)
{
    const int16_t a1 = s16(r.akku1());
    const int16_t a2 = s16(r.akku2());
    const int16_t result = int16_t(uint16_t(uint16_t(a2) - uint16_t(a1)));
    r.setAkku1(uint16_t(result));
    arithmeticResult(r, result, a2 < 0 && a1 >= 0, a2 >= 0 && a1 < 0);
    return 0;
}

// I (0x11) and D (0x19) in the low byte; ADD BF (0x50) a signed byte,
// -128 to +127, as the programming device encodes it.
template <uint8_t Op, typename R> TARLON_ALWAYS_INLINE uint16_t byteArithmetic(R& r)
{
    const uint8_t n = r.parameter();
    const uint16_t a = r.akku1();
    if constexpr (Op == 0x11)
        r.setAkku1(uint16_t((a & 0xFF00) | uint8_t(a + n)));
    else if constexpr (Op == 0x19)
        r.setAkku1(uint16_t((a & 0xFF00) | uint8_t(a - n)));
    else
        r.setAkku1(uint16_t(a + int8_t(n)));
    return 0;
}

// ADD KF: a signed word, -32768 to +32767, two's complement, as the
// programming device encodes it.
template <typename R> TARLON_ALWAYS_INLINE uint16_t addConstant(R& r)
{
    const uint16_t k = r.nextWord();
    r.setAkku1(uint16_t(r.akku1() + k));
    return 0;
}

// UW (0x41), OW (0x49), XOW (0x51).
template <uint8_t Op, typename R> TARLON_ALWAYS_INLINE uint16_t wordLogic(R& r)
{
    uint16_t result = 0;
    if constexpr (Op == 0x41)
        result = r.akku1() & r.akku2();
    else if constexpr (Op == 0x49)
        result = r.akku1() | r.akku2();
    else
        result = r.akku1() ^ r.akku2();
    r.setAkku1(result);
    if (result != 0) {
        r.setStatusBit(status::OV, false);
        r.conditionPositive();
    } else {
        r.conditionZero();
    }
    return 0;
}

// KEW (0x0100) and KZW (0x0900); any other low byte is unknown.
template <uint8_t Op, typename R> TARLON_ALWAYS_INLINE uint16_t complement(R& r)
{
    if (r.befehl() != uint16_t(Op << 8))
        return runtimeError(18);
    if constexpr (Op == 0x01) {
        r.setAkku1(uint16_t(0xFFFF - r.akku1()));
    } else {
        const uint16_t result = uint16_t(-r.akku1());
        r.setAkku1(result);
        if (result == 0)
            r.conditionZero();
        else if (int16_t(result) < 0)
            r.conditionNegative();
        else
            r.conditionPositive();
    }
    return 0;
}

// SLW (0x61) and SRW (0x69). Counts of 16 and more shift every bit out, one
// place at a time: left the register becomes 0 and the last bit out is bit
// 0 (count 16) or a zero that came in; right it fills with the sign, which
// is also the last bit out.
template <uint8_t Op, typename R> TARLON_ALWAYS_INLINE uint16_t shift(R& r)
{
    const unsigned n = r.parameter();
    if (n == 0)
        return 0;
    const uint16_t a = r.akku1();
    bool lastOut = false;
    uint16_t result = 0;
    if constexpr (Op == 0x69) {
        const bool sign = (a & 0x8000) != 0;
        if (n < 16) {
            result = uint16_t(int16_t(a) >> n);
            lastOut = (a >> (n - 1)) & 1;
        } else {
            result = sign ? 0xFFFF : 0;
            lastOut = sign;
        }
    } else {
        if (n < 16) {
            result = uint16_t(a << n);
            lastOut = (a >> (16 - n)) & 1;
        } else {
            result = 0;
            lastOut = n == 16 && (a & 1);
        }
    }
    r.setAkku1(result);
    if (lastOut) {
        r.setStatusBit(status::OV, false);
        r.conditionPositive();
    } else {
        r.conditionZero();
    }
    return 0;
}

template <typename R> TARLON_ALWAYS_INLINE uint16_t loadIndirect(R& r)
{
    const uint16_t a = r.akku1();
    switch (r.parameter()) {
    case 0: r.setAkku1(rdWord(r.c, a)); return 0;
    case 2: r.setAkku2(rdWord(r.c, a)); return 0;
    default: return runtimeError(50);
    }
}

template <typename R> TARLON_ALWAYS_INLINE uint16_t transferIndirect(R& r)
{
    const uint16_t a = r.akku1();
    switch (r.parameter()) {
    case 0: wrWord(r.c, a, r.akku1()); return 0;
    case 2: wrWord(r.c, a, r.akku2()); return 0;
    default: return runtimeError(51);
    }
}

template <typename R> TARLON_ALWAYS_INLINE uint16_t blockTransfer(R& r)
{
    for (unsigned n = r.parameter(); n > 0; --n) {
        wrByte(r.c, r.akku1(), rdByte(r.c, r.akku2()));
        r.setAkku1(uint16_t(r.akku1() - 1));
        r.setAkku2(uint16_t(r.akku2() - 1));
    }
    return 0;
}

template <typename R> TARLON_ALWAYS_INLINE void swapAccumulators(R& r)
{
    const uint16_t a = r.akku1();
    r.setAkku1(r.akku2());
    r.setAkku2(a);
}

template <typename R> TARLON_ALWAYS_INLINE uint16_t openDataBlock(R& r)
{
    EmuCpuState& c = r.c;
    const uint8_t n = r.parameter();
    c.DBNr = n;
    const uint16_t entry = EmuBstAdresse(c, blocktype::DB, n, false);
    setDbAdr(c, entry);
    if (entry == 0)
        return runtimeError(33);
    c.DBLaenge = dataWordsAt(c, entry);
    return 0;
}

// --- jumps: the displacement counts words from the jump word itself

// SPA (0x2D), SPB (0xFA), SPZ (0x45), SPN (0x35), SPP (0x15), SPM (0x25),
// SPO (0x0D).
template <uint8_t Op, typename R> TARLON_ALWAYS_INLINE uint16_t jump(R& r)
{
    const uint8_t st = r.status();
    const bool anz1 = st & status::ANZ1;
    const bool anz0 = st & status::ANZ0;
    bool take = false;
    if constexpr (Op == 0x2D)
        take = true;
    else if constexpr (Op == 0xFA)
        take = st & status::VKE;
    else if constexpr (Op == 0x45)
        take = !anz1 && !anz0;
    else if constexpr (Op == 0x35)
        take = anz1 || anz0;
    else if constexpr (Op == 0x15)
        take = anz1 && !anz0;
    else if constexpr (Op == 0x25)
        take = !anz1 && anz0;
    else
        take = st & status::OV;
    static_assert(Op == 0x2D || Op == 0xFA || Op == 0x45 || Op == 0x35 || Op == 0x15 || Op == 0x25 || Op == 0x0D);
    if (take)
        r.setSaz(uint16_t(r.saz() - 2 + 2 * int8_t(r.parameter())));
    if constexpr (Op == 0xFA)
        r.setBits(status::VKE | status::ER, status::OR);
    return 0;
}

// --- brackets and the OR of AND groups

// U( (0xBA) and O( (0xBB).
template <uint8_t Op, typename R> TARLON_ALWAYS_INLINE uint16_t bracketOpen(R& r)
{
    EmuCpuState& c = r.c;
    const uint16_t depth = c.BSWorte[bs::kleTiefe];
    if (depth >= kKleMax)
        return runtimeError(56);
    constexpr bool isAnd = Op == 0xBA;
    if (r.statusBit(status::ER))
        r.setStatusBit(status::VKE, isAnd);
    uint8_t entry = r.statusBit(status::VKE) ? 2 : 0;
    if (r.statusBit(status::OR))
        entry |= 0x80;
    else
        r.setStatusBit(status::ER, true);
    r.setStatusBit(status::STA, false);
    if (isAnd)
        entry |= 1;
    setKleByte(c, depth, entry);
    c.BSWorte[bs::kleTiefe] = uint16_t(depth + 1);
    return 0;
}

template <typename R> TARLON_ALWAYS_INLINE uint16_t bracketClose(R& r)
{
    EmuCpuState& c = r.c;
    uint16_t depth = c.BSWorte[bs::kleTiefe];
    if (depth == 0)
        return runtimeError(47);
    if (depth > kKleMax)
        depth = kKleMax;
    --depth;
    c.BSWorte[bs::kleTiefe] = depth;
    const uint8_t entry = kleByte(c, depth);
    const bool before = entry & 2;
    const bool vke = r.statusBit(status::VKE);
    if (entry & 1) {
        r.setStatusBit(status::VKE, before && vke);
        r.setStatusBit(status::STA, true);
    } else {
        r.setStatusBit(status::VKE, before || vke);
        r.setStatusBit(status::STA, false);
    }
    r.setStatusBit(status::OR, entry & 0x80);
    r.setStatusBit(status::ER, false);
    return 0;
}

template <typename R> TARLON_ALWAYS_INLINE uint16_t orGroups(R& r)
{
    if (r.statusBit(status::VKE))
        r.setStatusBit(status::OR, true);
    r.setBits(status::ER, status::STA);
    return 0;
}

// --- the bit scans (U, O, UN, ON) and assignments (=, S, R) on flag and
// input/output bits: opcodes 0x80..0xB7 and 0xC0..0xF7. Opcode bits 7..3
// select operation and area, bits 2..0 the bit number, and the parameter
// byte is the byte address.

// Combines a scanned operand state into the RLO: STA takes the state
// itself; the OR memory is folded into the RLO at every scan; a first check
// starts the chain. The state comes as s1, 0 or 2, at the place of VKE, so
// that it combines with the status byte without shifts. The first check is
// a branch: it follows the program (the first scan after an assignment),
// which predicts well, and keeps the status byte's chain from one scan to
// the next short.
template <typename R> TARLON_ALWAYS_INLINE void scanCombineAt1(R& r, unsigned s1, bool inverted, bool isAnd)
{
    const unsigned st = r.status();
    const unsigned x1 = inverted ? (s1 ^ 2u) : s1;
    const unsigned or1 = (st >> 2) & 2u; // the OR memory at the place of VKE
    unsigned result1 = 0;
    if (__builtin_expect((st & status::ER) == 0, 1))
        result1 = isAnd ? ((st & x1) | or1) : ((st | x1 | or1) & 2u);
    else
        result1 = x1 | or1;
    r.setStatus((st & ~unsigned(status::ER | status::VKE | status::STA)) | result1 | (s1 << 1));
}

template <typename R> TARLON_ALWAYS_INLINE void scanCombine(R& r, bool s, bool inverted, bool isAnd)
{
    scanCombineAt1(r, unsigned(s) << 1, inverted, isAnd);
}

template <uint8_t Op, typename R> TARLON_ALWAYS_INLINE uint16_t bitOperation(R& r)
{
    static_assert(Op >= 0x80 && (Op < 0xB8 || (Op >= 0xC0 && Op < 0xF8)));
    EmuCpuState& c = r.c;
    constexpr uint8_t kind = Op & 0x38; // 0x00 U, 0x08 O, 0x10 S, 0x18 =, 0x20 UN, 0x28 ON, 0x30 R
    constexpr uint8_t bit = Op & 7;
    constexpr uint8_t mask = uint8_t(1u << bit);
    const uint8_t p = r.parameter();
    const uint16_t a = Op < 0xC0 ? uint16_t(c.Sys.AdrM + p) : ioByteAddress(c, p);
    const unsigned byte = rdByte(c, a);

    if constexpr (kind == 0x00 || kind == 0x08 || kind == 0x20 || kind == 0x28) {
        const unsigned s1 = bit == 0 ? (byte << 1) & 2u : (byte >> (bit > 0 ? bit - 1 : 0)) & 2u;
        scanCombineAt1(r, s1, kind >= 0x20, kind == 0x00 || kind == 0x20);
    } else {
        const unsigned st = r.status();
        const unsigned value = (st & (status::VKE | status::OR)) != 0;
        unsigned out = 0;
        unsigned sta = 0;
        if constexpr (kind == 0x18) {
            out = (byte & ~unsigned(mask)) | (value << bit);
            sta = value;
        } else if constexpr (kind == 0x10) {
            out = byte | (value << bit);
            sta = (out >> bit) & 1;
        } else {
            out = byte & ~(value << bit);
            sta = (out >> bit) & 1;
        }
        wrByte(c, a, uint8_t(out));
        r.setStatus((st & ~unsigned(status::STA | status::OR)) | status::ER | (sta << 2));
    }
    return 0;
}

// The handler of the opcode table that runs an instruction on the
// registers in the section.
template <uint16_t (*Body)(SectionRegisters&)> uint16_t onSection(EngineShared& e)
{
    SectionRegisters r(e.cpu);
    return Body(r);
}

} // namespace tarlon::emulator::ops
