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
//   6-7   the multi-instance offset, byte x 16 + bit (the additions to
//         AR2 take it as byte x 8 + bit), low byte first; its bits 16-23 in
//         byte 17
//   8-9   the block number, big-endian
//   10-11 a listed call: the bit address (byte x 8 + bit) of the local bit
//         that keeps the result of logic operation, big-endian
//   12-13 a listed FB or SFB call: the byte of the local double word that
//         keeps AR2, big-endian
//   14    1 when bytes 10-13 hold the places the listed block had
//   15-16 a listed multi-instance call: the byte of the local word that
//         keeps the number of the calling FB's instance DB, big-endian
//   17    bits 16-23 of the multi-instance offset
//
// Its parameter lines keep their parameter's place (byte x 16 + bit) as a
// declaration line does (DeclAddress, S7Blocks.h), up to 64 KiB.

#include "stl/Decoder.h"

#include <memory>

namespace tarlon::stl {

constexpr size_t kCallRloAt = 10;
constexpr size_t kCallAr2At = 12;
constexpr size_t kCallKeptFlag = 14;
constexpr size_t kCallDiNumberAt = 15;
constexpr size_t kCallOffsetHighAt = 17;

// The offset of a multi-instance in the calling FB's instance (byte x 16 +
// bit), of a CALL line.
uint32_t CallInstanceOffset(const TextLine& call);
void SetCallInstanceOffset(TextLine& call, uint32_t offset);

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
// 15 (the words taken) or 0 when they are not there. The fifteen words are
// the access of a timer or counter of a multi-instance (U #T1): the
// accumulators kept in the local data, the number from the instance into a
// local word, the operation on T [LW] or Z [LW]; the line shows the
// operation with the instance's declaration.
// While one lives (the compile of a block, which recognises each of its
// calls again), the interface of each called block is listed once.
class S7InterfaceMemoScope
{
public:
    S7InterfaceMemoScope();
    ~S7InterfaceMemoScope();
    S7InterfaceMemoScope(const S7InterfaceMemoScope&) = delete;
    S7InterfaceMemoScope& operator=(const S7InterfaceMemoScope&) = delete;

    struct Memo;

private:
    std::unique_ptr<Memo> m_memo;
    Memo* m_outer;
};

int RecogniseMultiInstanceCall(std::span<const uint8_t> code, LineList& list, TextLine& line);
bool IsMultiInstanceSequence(std::span<const uint8_t> code);
// A statement line that holds the fifteen words (S7 mode).
bool IsMultiInstanceSequenceLine(const TextLine& line);
// Its statement text from its code, the declaration from the list.
void FormatMultiInstanceText(LineList& list, TextLine& line);

// The operand text and code of an S7 actual parameter from an area pointer.
void MakeS7ParamOperand(TextLine& line, uint32_t pointer);

// An ANY actual of an instance call built from constants in the instance:
// the parameter line keeps the four loads (L 16#10tt with the data type,
// L count, L DB number, L P#area pointer; 4, 4, 4 and 6 bytes) in its code
// bytes, code length 9; the transfers to the parameter's four words follow
// from its address.
constexpr int kAnyActualWords = 9;
bool IsS7AnyActual(const TextLine& line);
// The ANY as it is written: P#DB 5.DBX 10.0 BYTE 30.
std::string S7AnyActualText(const TextLine& line);
// The reverse: an ANY typed in that form (letter case and blanks around
// the parts free) into the line's code as an ANY actual; false, the line
// unchanged, when the text is no such ANY.
bool ParseS7AnyActual(std::string_view text, TextLine& line);

} // namespace tarlon::stl
