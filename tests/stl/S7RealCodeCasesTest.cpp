// The code of real MC7 blocks that came back otherwise than it was: each
// case a small block made from the bytes the real block holds, listed and
// compiled back byte for byte, also after the editor renumbered its lines
// and the block check ran; the statements a person would type again are
// typed again.

#include "S7TestSupport.h"

#include "stl/BlockChecks.h"
#include "stl/FrontDoor.h"
#include "stl/LineEdits.h"
#include "stl/LineTypes.h"
#include "stl/OpcodePatterns.h"
#include "stl/S7Compiler.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::stl;
using namespace tarlon::stl::test;

namespace {

struct RealCodeCase
{
    const char* name;
    uint16_t number; // of an FC
    std::vector<uint8_t> code;
    std::vector<uint8_t> interface;
    std::vector<uint8_t> table;
    uint16_t localData;
    std::vector<std::string> shown; // texts the listing shows, in this order
    bool retyped = false; // its calls with parameter pointers are typed again
};

// A call statement with its jump over `count` parameter pointers (to M 0.0,
// M 1.0, ...), the statements behind it and the block end.
std::vector<uint8_t> callWithPointers(std::vector<uint8_t> call, int count)
{
    for (int i = 0; i < count; ++i)
        call.insert(call.end(), { 0x83, 0x00, 0x00, uint8_t(i * 8) });
    call.insert(call.end(), { 0x65, 0x00 });
    return call;
}

const RealCodeCase kRealCodeCases[] = {
    // A UC or CC of an FC or SFC with the jump over its parameter pointers
    // (70 0B and the list's length in words plus 2): typed again, the jump
    // came out as 70 0B 00 02 and the CPU would run the pointers.
    { "FC 60: UC FC 1 with three pointers (3D 01 70 0B 00 08)", 60,
        { 0x3D, 0x01, 0x70, 0x0B, 0x00, 0x08, 0x83, 0x00, 0x00, 0x50, 0x84, 0x00, 0x00, 0x20, 0x81, 0x00, 0x00, 0x03,
            0x65, 0x00 },
        mc7Interface(0x01, 0, {}, {}), { 0x01, 0x00, 0x12, 0x00, 0x00, 0x00 }, 0,
        { ":UC   FC   1", "P#  M     10.0", "P#  DB      4.0", "P#  E      0.3", ":BE" }, true },
    { "FC 61: UC FC 110 whose first pointer is P#V 20.0 (3D 6E 70 0B 00 08 87 00 00 A0), the word filled before it", 61,
        { 0x12, 0x0A, 0x7E, 0x66, 0x00, 0x14, 0x3D, 0x6E, 0x70, 0x0B, 0x00, 0x08, 0x87, 0x00, 0x00, 0xA0, 0x83, 0x00,
            0x00, 0x08, 0x84, 0x00, 0x00, 0x10, 0x65, 0x00 },
        mc7Interface(0x01, 0, {}, {}), { 0x01, 0x00, 0x18, 0x00, 0x00, 0x00 }, 22,
        { ":T    LW    20", ":UC   FC 110", "P#  L     20.0", ":BE" }, true },
    { "FC 62: UC SFC 21 with three pointers (FB 74 00 15 70 0B 00 08), two of them to its temporary ANY", 62,
        callWithPointers({ 0xFB, 0x74, 0x00, 0x15, 0x70, 0x0B, 0x00, 0x08, 0x87, 0x00, 0x00, 0x00, 0x83, 0x00, 0x00,
                             0x50, 0x87, 0x00, 0x00, 0x50 },
            0),
        mc7Interface(0x01, 0, { 0x16, 0x05, 0x16, 0x05 }, {}), { 0x01, 0x00, 0x14, 0x00, 0x00, 0x00 }, 20,
        { ":UC   SFC    21", "P#  L  #TEMP000", "P#  M     10.0", "P#  L  #TEMP001", ":BE" }, true },
    { "FC 63: UC FC 318 with sixteen pointers (FB 70 01 3E 70 0B 00 22)", 63,
        callWithPointers({ 0xFB, 0x70, 0x01, 0x3E, 0x70, 0x0B, 0x00, 0x22 }, 16), mc7Interface(0x01, 0, {}, {}),
        { 0x01, 0x00, 0x48, 0x00, 0x00, 0x00 }, 0, { ":UC   FC   318", "P#  M     15.0", ":BE" }, true },
    { "FC 64: UC FC 500 with twenty pointers (FB 70 01 F4 70 0B 00 2A)", 64,
        callWithPointers({ 0xFB, 0x70, 0x01, 0xF4, 0x70, 0x0B, 0x00, 0x2A }, 20), mc7Interface(0x01, 0, {}, {}),
        { 0x01, 0x00, 0x58, 0x00, 0x00, 0x00 }, 0, { ":UC   FC   500", "P#  M     19.0", ":BE" }, true },
    { "FC 65: CC FC 5 with one pointer (1D 05 70 0B 00 04)", 65, callWithPointers({ 0x1D, 0x05, 0x70, 0x0B, 0x00, 0x04 }, 1),
        mc7Interface(0x01, 0, {}, {}), { 0x01, 0x00, 0x0A, 0x00, 0x00, 0x00 }, 0, { ":CC   FC   5", "P#  M      0.0", ":BE" },
        true },
    // The local data in the header is what the temporary variables take
    // (8 real blocks came back 2 bytes short): STRING, POINTER and ANY
    // start at an even byte, a POINTER takes six bytes, an array fills its
    // last word.
    { "FC 70: an ANY behind a BYTE starts at 2.0; 14 bytes of local data, not 12", 70, { 0x65, 0x00 },
        mc7Interface(0x01, 0, { 0x02, 0x05, 0x16, 0x05, 0x02, 0x05 }, {}), { 0x00, 0x00, 0x00, 0x00 }, 14,
        { "000.0 TEMP", "002.0 TEMP", "012.0 TEMP" } },
    { "FC 71: a POINTER behind a BYTE starts at 10.0 and takes six bytes; 16, not 14", 71, { 0x65, 0x00 },
        mc7Interface(0x01, 0, { 0x06, 0x05, 0x06, 0x05, 0x02, 0x05, 0x14, 0x05 }, {}), { 0x00, 0x00, 0x00, 0x00 }, 16,
        { "000.0 TEMP", "004.0 TEMP", "008.0 TEMP", "010.0 TEMP" } },
    { "FC 72: ARRAY[1..9] OF BYTE takes ten bytes; 12, not 10", 72, { 0x65, 0x00 },
        mc7Interface(0x01, 0, { 0x10, 0x05, 0x01, 0x01, 0x00, 0x09, 0x00, 0x02, 0x05, 0x02, 0x05 }, {}),
        { 0x00, 0x00, 0x00, 0x00 }, 12, { "000.0 TEMP", "010.0 TEMP" } },
    { "FC 73: a STRING[8] behind a BYTE starts at 2.0; 14, not 12", 73, { 0x65, 0x00 },
        mc7Interface(0x01, 0, { 0x02, 0x05, 0x13, 0x05, 0x08, 0x02, 0x05 }, {}), { 0x00, 0x00, 0x00, 0x00 }, 14,
        { "000.0 TEMP", "002.0 TEMP", "012.0 TEMP" } },
};

class S7RealCode : public S7BlockTest
{
protected:
    // Each call with parameter pointers typed again as a person types it
    // (the edit checked and taken by the editor's two steps), or assembled
    // again as a pass over plain lines does; then compiled.
    void expectRetypedAndCompiledBack(const RealCodeCase& c, const std::vector<uint8_t>& image, bool byEditor)
    {
        program.put(244, c.number, image);
        LineListPtr lines = list(244, c.number);
        ASSERT_TRUE(lines);
        int typed = 0;
        for (TextLine& line : *lines) {
            if (op::parameterJumpAt(line.code) == 0)
                continue;
            ++typed;
            if (!byEditor) {
                ASSERT_EQ(AssembleLine(line, &program), 1);
                continue;
            }
            TextLine edited = line;
            std::memset(edited.code, 0, sizeof edited.code);
            ASSERT_EQ(CheckLine(&program, *lines, edited, line, 0), 1);
            ASSERT_NE(ApplyLineEdit(MakeFormatContext(&program, keyOf(244, c.number)), *lines, edited, line, 0, 0), 0);
        }
        EXPECT_GT(typed, 0);
        ASSERT_EQ(LinesToBlock(*lines, &program, keyOf(244, c.number)), 1);
        EXPECT_EQ(hexBytes(stored(244, c.number)), hexBytes(image)) << (byEditor ? "typed again" : "assembled again");
    }
    // Lists the FC, checks the texts it shows, compiles the list and
    // compares what is stored with the image.
    void expectListedAndCompiledBack(const RealCodeCase& c, const std::vector<uint8_t>& image)
    {
        LineListPtr lines = list(244, c.number);
        ASSERT_TRUE(lines);
        expectShownInOrder(*lines, c.shown);
        ASSERT_EQ(LinesToBlock(*lines, &program, keyOf(244, c.number)), 1);
        EXPECT_EQ(hexBytes(stored(244, c.number)), hexBytes(image)) << "listed and compiled back";
    }
    // The same after the editor renumbered the lines (as after any edit)
    // and the block check ran, which sets the distances of the jumps.
    void expectCheckedAndCompiledBack(const RealCodeCase& c, const std::vector<uint8_t>& image)
    {
        program.put(244, c.number, image);
        LineListPtr lines = list(244, c.number);
        ASSERT_TRUE(lines);
        const auto first = std::find_if(lines->begin(), lines->end(), [](const TextLine& l) { return !IsDeclarationPartLine(l); });
        ASSERT_NE(first, lines->end());
        RenumberLines(*lines, *first);
        uint32_t position = 0;
        EXPECT_EQ(CheckBlockLines(*lines, keyOf(244, c.number), true, position), 1) << "at " << position;
        ASSERT_EQ(LinesToBlock(*lines, &program, keyOf(244, c.number)), 1);
        EXPECT_EQ(hexBytes(stored(244, c.number)), hexBytes(image)) << "checked and compiled back";
    }
};

} // namespace

TEST_F(S7RealCode, ListedCheckedAndCompiledBackByteForByte)
{
    for (const RealCodeCase& c : kRealCodeCases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> image = mc7Block(244, c.number, c.code, c.interface, c.table, c.localData);
        program.put(244, c.number, image);
        expectListedAndCompiledBack(c, image);
        expectCheckedAndCompiledBack(c, image);
        if (c.retyped) {
            expectRetypedAndCompiledBack(c, image, true);
            expectRetypedAndCompiledBack(c, image, false);
        }
    }
}
