#pragma once

// The code patterns that the engine recognises beside the instruction table:
// the network end, and the statement sequences that an S7 CALL compiles
// into. The instruction table decodes each statement on its own; these names
// say which statements open, carry and close a sequence, so that the code
// that folds a sequence into one line reads by name and nothing is spelt out
// twice. Byte values are the first two code bytes as the MC7 table
// ("ADEF.TXT" of the S7 packs) lists them.

#include <cstdint>

namespace tarlon::stl::op {

// The first two bytes of a statement.
struct Pattern
{
    uint8_t first;
    uint8_t second;
};

constexpr bool matches(const uint8_t* code, Pattern p)
{
    return code[0] == p.first && code[1] == p.second;
}

// BLD n: a display construction mark, no effect in the PLC.
constexpr uint8_t kBld = 0x10;
// BLD 255 ends a network (MC5 and MC7; its line has code length 0 or 1).
constexpr Pattern kNetworkEnd { kBld, 0xFF };

// BLD numbers that open a CALL sequence: FC, FB with instance DB, SFC, SFB
// and the two multi-instance forms.
constexpr uint8_t kBldCallFc = 0x01;
constexpr uint8_t kBldCallFb = 0x03;
constexpr uint8_t kBldCallSfc = 0x07;
constexpr uint8_t kBldCallSfb = 0x09;
constexpr uint8_t kBldCallMultiInstance = 0x0E;
constexpr uint8_t kBldCallMultiInstanceSfb = 0x10;
// BLD numbers that close one: BLD 2 behind an FC call, BLD 8 behind an SFC
// call; BLD 4, 10, 15 and 17 end the parameter part of an FB or SFB call.
constexpr uint8_t kBldEndFcCall = 0x02;
constexpr uint8_t kBldEndSfcCall = 0x08;
constexpr bool isFbCallEnd(uint8_t bld)
{
    return bld == 0x04 || bld == 0x0A || bld == 0x0F || bld == 0x11;
}
constexpr bool opensCall(uint8_t bld)
{
    return bld == kBldCallFc || bld == kBldCallFb || bld == kBldCallSfc || bld == kBldCallSfb
        || bld == kBldCallMultiInstance || bld == kBldCallMultiInstanceSfb;
}
// The calls of an instance that lives in the calling FB's own instance
// data: AR2 moves to it (+AR2 P#offset) for the call.
constexpr bool callsMultiInstance(uint8_t bld)
{
    return bld == kBldCallMultiInstance || bld == kBldCallMultiInstanceSfb;
}
// Calls whose actual parameters go to an instance (by address) rather than
// into a pointer list behind the call.
constexpr bool callsWithInstance(uint8_t bld)
{
    return bld == kBldCallFb || bld == kBldCallSfb || bld == kBldCallMultiInstance || bld == kBldCallMultiInstanceSfb;
}

// The statements of a sequence.
constexpr Pattern kCdb { 0xFB, 0x7C }; // CDB: exchanges the data block registers
constexpr Pattern kOpnDi { 0xFB, 0x79 }; // OPN DI n
constexpr Pattern kOpnDiIndirectLocal { 0xFB, 0x69 }; // OPN DI [LW n]
constexpr Pattern kLoadDiNumber { 0xFB, 0x4D }; // L DINO
constexpr Pattern kTar2Ld { 0xFE, 0x6F }; // TAR2 LD n
constexpr Pattern kLar2Ld { 0xFE, 0x6B }; // LAR2 LD n
constexpr Pattern kLar2Pointer { 0xFE, 0x0B }; // LAR2 P#...
constexpr Pattern kAddAr2Pointer { 0xFE, 0x0A }; // +AR2 P#...
constexpr Pattern kUcFcLong { 0xFB, 0x70 }; // UC FC n, 16-bit number
constexpr Pattern kUcFbLong { 0xFB, 0x72 }; // UC FB n, 16-bit number
constexpr Pattern kUcSfc { 0xFB, 0x74 }; // UC SFC n
constexpr Pattern kUcSfb { 0xFB, 0x76 }; // UC SFB n
constexpr uint8_t kUcFcShort = 0x3D; // UC FC n, 8-bit number
constexpr uint8_t kCcFcShort = 0x1D; // CC FC n, 8-bit number
constexpr uint8_t kUcFbShort = 0x75; // UC FB n, 8-bit number
// First byte of the long UC/CC block calls FB 70 to FB 75.
constexpr uint8_t kLongBlockCall = 0xFB;
constexpr bool isLongBlockCall(const uint8_t* code)
{
    return code[0] == kLongBlockCall && code[1] >= 0x70 && code[1] <= 0x75;
}
// The jump over an FC's parameter list behind its call ("SPA" 70 0B) with
// the list's length in words (plus 2) in the word behind it.
constexpr Pattern kJumpOverParameters { 0x70, 0x0B };
// Where a UC or CC of an FC or SFC carries that jump: at byte 2 of the
// 8-bit forms (3D, 1D), at byte 4 of the 16-bit ones; 0 when the statement
// has none.
constexpr int parameterJumpAt(const uint8_t* code)
{
    if ((code[0] == kUcFcShort || code[0] == kCcFcShort) && matches(code + 2, kJumpOverParameters))
        return 2;
    if (isLongBlockCall(code) && matches(code + 4, kJumpOverParameters))
        return 4;
    return 0;
}
// L/T with a 16-bit byte address (7E nn): the first statement of the
// multi-instance call form and of parameter addresses.
constexpr uint8_t kLoadTransferWide = 0x7E;
constexpr Pattern kMultiInstanceCallStart { kLoadTransferWide, 0x67 };

} // namespace tarlon::stl::op
