#pragma once

// The bit scans (U, O, UN, ON) and bit assignments (=, S, R) on flag and
// input/output bits: opcodes 0x80..0xB7 and 0xC0..0xF7. Opcode bits 7..3
// select operation and area, bits 2..0 the bit number, and the parameter
// byte is the byte address. One handler is instantiated per opcode, so a
// handler decodes nothing at run time but the parameter byte.

#include "emulator/engine/Instructions.h"

namespace tarlon::emulator {

// Combines a scanned operand state s into the RLO: STA takes s itself; the
// OR memory is folded into the RLO at every scan; a first check starts the
// chain. Computed without branches: scan results follow the process data.
inline void scanCombine(EmuCpuState& c, bool s, bool inverted, bool isAnd)
{
    const unsigned st = statusByte(c);
    const unsigned x = unsigned(s) ^ unsigned(inverted);
    const unsigned er = st & status::ER;
    const unsigned vke = (st >> 1) & 1;
    const unsigned orMemory = (st >> 3) & 1;
    const unsigned chained = isAnd ? ((vke & x) | orMemory) : (vke | x | orMemory);
    const unsigned first = x | orMemory;
    const unsigned result = er ? first : chained;
    setStatusByte(c,
        uint8_t((st & ~unsigned(status::ER | status::VKE | status::STA)) | (result << 1) | (unsigned(s) << 2)));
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
        const unsigned st = statusByte(c);
        const unsigned value = (st & (status::VKE | status::OR)) != 0;
        uint8_t out;
        if constexpr (kind == 0x18)
            out = uint8_t((byte & ~mask) | (value << bit));
        else if constexpr (kind == 0x10)
            out = uint8_t(byte | (value << bit));
        else
            out = uint8_t(byte & ~(value << bit));
        wrByte(c, a, out);
        const unsigned sta = (out >> bit) & 1;
        setStatusByte(c, uint8_t((st & ~unsigned(status::STA | status::OR)) | status::ER | (sta << 2)));
        return 0;
    } else {
        return runtimeError(1);
    }
}

} // namespace tarlon::emulator
