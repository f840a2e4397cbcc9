#pragma once

// The S7 side of the statement decoding: the instruction sequences that an
// S7 CALL compiles into are shown again as one CALL line with its parameter
// lines, and the fifteen words of a multi-instance call as one line.
//
// The CALL line (type 42, or 44 in its group) keeps in its code bytes:
//   0     0x10 (BLD)
//   1     the opening BLD number: 1 FC, 3 FB with instance DB, 7 SFC, 9 SFB,
//         14 and 16 multi-instances
//   2     the called block's type index in the names of text 20400
//   3     the low byte of the block number
//   4-5   BLD 3 and 9: the operand word of the statement that opens the
//         instance DB; else 0
//   6-7   the multi-instance offset, low byte first
//   8-9   the block number, big-endian
//   10-11 a listed call: the bit address (byte x 8 + bit) of the local bit
//         that keeps the result of logic operation, big-endian
//   12-13 a listed FB or SFB call: the byte of the local double word that
//         keeps AR2, big-endian
//   14    1 when bytes 10-13 hold the places the listed block had

#include "stl/Decoder.h"

#include <memory>

namespace tarlon::stl {

constexpr size_t kCallRloAt = 10;
constexpr size_t kCallAr2At = 12;
constexpr size_t kCallKeptFlag = 14;

// Steps of the decoding that follow the first statement in S7 mode; words
// is what the first statement took. The result is the number of words the
// whole sequence takes.
int DecodeS7Sequence(std::span<const uint8_t> code, LineList& list, LinePos position, BlockSource* document,
    MissingBlocks& missing, int words);

// The called block's interface comes from the context's interface lister
// (EngineHooks::interfaceLister, installed by the S7 listing): the
// declaration lines of types 39 and 40 with address, section in the kind
// byte, type code and name.

// The 30 bytes of a multi-instance call at the code position into one line;
// 15 (the words taken) or 0 when they are not there.
int RecogniseMultiInstanceCall(std::span<const uint8_t> code, LineList& list, TextLine& line);

// The operand text and code of an S7 actual parameter from an area pointer.
void MakeS7ParamOperand(TextLine& line, uint32_t pointer);

// The declaration address (byte x 16 + bit) behind one of an elementary
// type; the interface listing steps over compound types itself.
uint16_t NextDeclAddress(uint16_t address, uint8_t typeCode);

} // namespace tarlon::stl
