#pragma once

// The bit scans (U, O, UN, ON) and bit assignments (=, S, R) on flag and
// input/output bits: opcodes 0x80..0xB7 and 0xC0..0xF7. Opcode bits 7..3
// select operation and area, bits 2..0 the bit number, and the parameter
// byte is the byte address. One handler is instantiated per opcode, so a
// handler decodes nothing at run time but the parameter byte.

#include "emulator/engine/Instructions.h"

namespace tarlon::emulator {

// Combines a scanned operand state s into the RLO: STA takes s itself; the
// OR memory is folded into the RLO at every scan.
inline void scanCombine(EmuCpuState& c, bool s, bool inverted, bool isAnd)
{
    uint8_t st = statusByte(c);
    st = s ? uint8_t(st | status::STA) : uint8_t(st & ~status::STA);
    const bool x = inverted ? !s : s;
    const bool orMemory = (st & status::OR) != 0;
    bool vke;
    if (st & status::ER) {
        st = uint8_t(st & ~status::ER);
        vke = x || orMemory;
    } else if (isAnd) {
        vke = ((st & status::VKE) && x) || orMemory;
    } else {
        vke = (st & status::VKE) || x || orMemory;
    }
    setStatusByte(c, vke ? uint8_t(st | status::VKE) : uint8_t(st & ~status::VKE));
}

template <uint8_t Op>
uint16_t bitInstruction(EngineShared& e)
{
    static_assert(Op >= 0x80);
    EmuCpuState& c = e.cpu;
    constexpr uint8_t kind = Op & 0x38; // 0x00 U, 0x08 O, 0x10 S, 0x18 =, 0x20 UN, 0x28 ON, 0x30 R
    constexpr uint8_t bit = Op & 7;
    constexpr uint8_t mask = uint8_t(1u << bit);
    const uint8_t p = parameter(c);
    const uint16_t a = Op < 0xC0 ? uint16_t(c.Sys.AdrM + p) : ioByteAddress(c, p);
    const uint8_t byte = rdByte(c, a);

    if constexpr (kind == 0x00 || kind == 0x08 || kind == 0x20 || kind == 0x28) {
        scanCombine(c, (byte & mask) != 0, kind >= 0x20, kind == 0x00 || kind == 0x20);
        return 0;
    } else if constexpr (kind == 0x10 || kind == 0x18 || kind == 0x30) {
        uint8_t st = statusByte(c);
        const bool value = (st & (status::VKE | status::OR)) != 0;
        uint8_t out = byte;
        if constexpr (kind == 0x18)
            out = value ? uint8_t(byte | mask) : uint8_t(byte & ~mask);
        else if constexpr (kind == 0x10)
            out = value ? uint8_t(byte | mask) : byte;
        else
            out = value ? uint8_t(byte & ~mask) : byte;
        if (out != byte)
            wrByte(c, a, out);
        st = (out & mask) ? uint8_t(st | status::STA) : uint8_t(st & ~status::STA);
        st = uint8_t((st & ~status::OR) | status::ER);
        setStatusByte(c, st);
        return 0;
    } else {
        return runtimeError(1);
    }
}

} // namespace tarlon::emulator
