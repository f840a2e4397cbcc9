// MC7 blocks as STEP 7 writes them, each listed and compiled back: the code
// block comes back byte for byte. The fixtures are small blocks built from
// what real blocks hold (network table, local data, interface head and
// padding, data areas, instance data blocks, start values, jump tables and
// label names, statements that only a CALL writes).

#include "S7TestSupport.h"

#include "stl/FrontDoor.h"
#include "stl/LineTypes.h"
#include "stl/OpcodePatterns.h"
#include "stl/S7Compiler.h"
#include "stl/S7LineChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

using namespace tarlon;
using namespace tarlon::stl;
using namespace tarlon::stl::test;

namespace {

std::vector<uint8_t> bytes(std::span<const uint8_t> part)
{
    return std::vector<uint8_t>(part.begin(), part.end());
}

std::vector<uint8_t> counting(size_t n)
{
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = uint8_t(i * 7 + 1);
    return out;
}

struct Case
{
    const char* name;
    uint8_t type;
    uint16_t number;
    std::vector<uint8_t> code;
    std::vector<uint8_t> interface;
    std::vector<uint8_t> table;
    uint16_t localData;
    std::vector<std::string> shown; // texts the listing shows, in this order
};

const Case kCases[] = {
    { "FB 1 of 38 bytes: the lengths of its two networks leave out the final BE; no TEMP, no local data; "
      "interface bytes 1-2 hold 0 and its padding byte is kept",
        8, 1,
        { 0xC0, 0x00, 0xD8, 0x80, 0x12, 0x0A, 0x7E, 0x52, 0x00, 0x02, 0x7E, 0x56, 0x00, 0x04, 0x00, 0x50, 0x00, 0x00,
            0x41, 0x51, 0x00, 0x00, // network 1: 22 bytes
            0x12, 0x0A, 0x30, 0x03, 0x00, 0x05, 0x79, 0x00, 0x13, 0x0E, 0x30, 0x03, 0x00, 0x01, // network 2: 14 bytes
            0x65, 0x00 },
        { 0x01, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x02, 0x05, 0x04, 0x20 },
        { 0x02, 0x00, 0x16, 0x00, 0x0E, 0x00, 0x00, 0x00 }, 0, { "Netzwerk 1 von 2", "Netzwerk 2 von 2", ":BE" } },
    { "FC 2 of nothing but its BE has no network in its table", 244, 2, { 0x65, 0x00 },
        mc7Interface(0x01, 0, {}, {}), { 0x00, 0x00, 0x00, 0x00 }, 0, { ":BE" } },
    { "FC 3 whose interface holds its own number keeps it", 244, 3, { 0x65, 0x00 }, mc7Interface(0x01, 3, { 0x05, 0x01 }, {}),
        { 0x00, 0x00, 0x00, 0x00 }, 0, {} },
    { "DB 3 keeps its current values; its INT and DINT start values stand low byte first (DC 05 is 1500)", 1, 3,
        { 0x12, 0x34, 0x00, 0x00, 0x00, 0x42, 0x01, 0x00 },
        mc7Interface(0x05, 3, { 0x11, 0x04, 0x03, 0x05, 0x0C, 0x07, 0x0C, 0x01, 0x04 }, { 0xDC, 0x05, 0xA0, 0x86, 0x01, 0x00 }),
        {}, 0, { "1500", "100000" } },
    { "DB 4: a STRUCT takes no bytes of its own, an ARRAY of a 10-byte STRUCT takes 250; the outer structure counts "
      "five members",
        1, 4, counting(276),
        mc7Interface(0x05, 4,
            { 0x11, 0x04, 0x05, // five members
                0x10, 0x04, 0x01, 0x01, 0x00, 0x06, 0x00, 0x05, 0x04, // ARRAY[1..6] OF INT
                0x11, 0x04, 0x01, 0x01, 0x04, // STRUCT of one BOOL
                0x13, 0x04, 0x08, // STRING[8]
                0x10, 0x04, 0x01, 0x01, 0x00, 0x19, 0x00, 0x11, 0x04, 0x04, 0x05, 0x04, 0x05, 0x04, 0x08, 0x04, 0x04,
                0x04, // ARRAY[1..25] OF STRUCT of INT, INT, REAL, WORD
                0x02, 0x04 }, // BYTE
            {}),
        {}, 0, { "000.0", "000.0", "012.0", "012.0", "014.0", "024.0", "024.0", "024.0", "026.0", "028.0", "032.0", "274.0" } },
    { "DB 15, the instance of FB 1, keeps its kind 0x0A, the FB's number and the FB's entries without an outer STRUCT", 1,
        15, { 0x01, 0x00, 0x01, 0x00, 0x00, 0x07 }, mc7Interface(0x0A, 1, { 0x01, 0x01, 0x01, 0x02, 0x05, 0x04 }, {}), {}, 0,
        { "000.0", "002.0", "004.0" } },
    { "DB 6, the instance of SFB 4, keeps its kind 0x0B", 1, 6, { 0x00, 0x00, 0x00, 0x00, 0x03, 0xE8 },
        mc7Interface(0x0B, 4, { 0x01, 0x01, 0x0B, 0x02 }, {}), {}, 0, { "000.0", "002.0" } },
    { "FB 7 with an INT start value of 1500 and a DINT of -2 in its interface", 8, 7, { 0x65, 0x00 },
        mc7Interface(0x01, 0, { 0x05, 0x0C, 0x07, 0x0C }, { 0xDC, 0x05, 0xFE, 0xFF, 0xFF, 0xFF }),
        { 0x00, 0x00, 0x00, 0x00 }, 0, { "1500", "-2" } },
    { "FC 8: its jump table lists the jumps in the order of their label names, not ascending", 244, 8,
        { 0x12, 0x01, 0x70, 0x0B, 0x00, 0x05, 0x13, 0x0C, 0xFF, 0xF8, 0xFF, 0xFC, 0x12, 0x0E, 0x65, 0x00 },
        mc7Interface(0x01, 0, {}, {}), { 0x01, 0x00, 0x0E, 0x00, 0x02, 0x00, 0x04, 0x00, 0x01, 0x00 }, 0,
        { "UG   :L    MW", ":SPA  #M5", ":SPB  #UG", "M5   :L    MW" } },
    { "FC 9: a word of format 0 is listed in a spelling of its own, not as W#16# (which is format 7)", 244, 9,
        { 0x30, 0x00, 0x10, 0x02, 0x7E, 0x66, 0x00, 0x0C, 0x65, 0x00 }, mc7Interface(0x01, 0, {}, {}),
        { 0x01, 0x00, 0x08, 0x00, 0x00, 0x00 }, 14, { ":L    16#1002" } },
    // The CALL sequences. FB 3: IN x BOOL, IN n INT, OUT y BOOL, STAT s INT;
    // FB 2: IN a, b, c DWORD, IN RD_1 ANY at 12.0; FC 96: IN v INT; SFC 64:
    // RET_VAL TIME.
    { "FC 10 calls FB 3 with DB 5: the unassigned IN gets no store, the OUT is copied back behind the UC (U DIX "
      "4.0, = A 0.0), the result bit and the AR2 save stay where the block had them (= L 126.0, TAR2 LD 122)",
        244, 10,
        { 0x10, 0x03, 0x41, 0x60, 0x00, 0x7E, 0xFB, 0x7C, 0xFB, 0x79, 0x00, 0x05, 0xFE, 0x6F, 0x00, 0x7A, 0xC0, 0x00,
            0x41, 0x50, 0x00, 0x00, 0xFE, 0x0B, 0x84, 0x00, 0x00, 0x00, 0x75, 0x03, 0xFE, 0x6B, 0x00, 0x7A, 0x00, 0x50,
            0x00, 0x04, 0xD8, 0x80, 0xFB, 0x7C, 0x10, 0x04, 0x65, 0x00 },
        mc7Interface(0x01, 0, { 0x10, 0x05, 0x01, 0x01, 0x00, 0x3D, 0x00, 0x05, 0x05 }, {}), // TEMP ARRAY[1..61] OF INT
        { 0x01, 0x00, 0x2C, 0x00, 0x00, 0x00 }, 128,
        { ":CALL FB     3, DB     5", "x                         :=   E   0.0\n", "n                         :=\n",
            "y                         :=   A   0.0\n", ":BE" } },
    { "FC 12 calls FC 96 with a constant: BLD 1, = L 0.0, L 1, T LW 1, UC FC 96 with P#V 1.0, BLD 2", 244, 12,
        { 0x10, 0x01, 0x41, 0x60, 0x00, 0x00, 0x30, 0x03, 0x00, 0x01, 0x7E, 0x66, 0x00, 0x01, 0x3D, 0x60, 0x70, 0x0B,
            0x00, 0x04, 0x87, 0x00, 0x00, 0x08, 0x10, 0x02, 0x65, 0x00 },
        mc7Interface(0x01, 0, {}, {}), { 0x01, 0x00, 0x1A, 0x00, 0x00, 0x00 }, 4, { ":CALL FC    96\n", ":=     1\n", ":BE" } },
    { "FC 11: a call of SFC 64 whose slots lie otherwise than the CALL line would put them stays the statements it "
      "is, its BLD 7 and its pointer list included",
        244, 11,
        { 0x10, 0x07, 0x41, 0x60, 0x00, 0x04, 0xFB, 0x74, 0x00, 0x40, 0x70, 0x0B, 0x00, 0x04, 0x87, 0x00, 0x00, 0x00,
            0x10, 0x08, 0x65, 0x00 },
        mc7Interface(0x01, 0, {}, {}), { 0x01, 0x00, 0x14, 0x00, 0x00, 0x00 }, 6,
        { ":BLD     7", ":=    L     4.0", ":UC   SFC    64", "P#  L      0.0", ":BLD     8" } },
    { "FC 13 calls FB 2 with an ANY built in the instance (30 00 10 02, 7E 56 00 0C, 30 03 00 1E, 38 04 84 00 00 50, "
      "7E 57 00 12): the CALL line shows the ANY they build and compiles back to them",
        244, 13,
        { 0x10, 0x03, 0x41, 0x60, 0x00, 0x04, 0xFB, 0x7C, 0xFB, 0x79, 0x00, 0x06, 0xFE, 0x6F, 0x00, 0x00, 0x30, 0x00,
            0x10, 0x02, 0x7E, 0x56, 0x00, 0x0C, 0x30, 0x03, 0x00, 0x1E, 0x7E, 0x56, 0x00, 0x0E, 0x30, 0x03, 0x00, 0x00,
            0x7E, 0x56, 0x00, 0x10, 0x38, 0x04, 0x84, 0x00, 0x00, 0x50, 0x7E, 0x57, 0x00, 0x12, 0xFE, 0x0B, 0x84, 0x00,
            0x00, 0x00, 0x75, 0x02, 0xFE, 0x6B, 0x00, 0x00, 0xFB, 0x7C, 0x10, 0x04, 0x65, 0x00 },
        mc7Interface(0x01, 0, {}, {}), { 0x01, 0x00, 0x42, 0x00, 0x00, 0x00 }, 6,
        { ":CALL FB     2, DB     6", "RD_1                      :=   P#DBX 10.0 BYTE 30\n", ":BE" } },
    { "FC 14 calls SFC 20 with two ANY built in the local stack (L 16#1002, T LW 1 .. L P#M 0.0, T LD 7) and its "
      "own OUT parameter as RET_VAL, copied back behind the UC (L LW 11, T W[DID 12])",
        244, 14,
        { 0x10, 0x07, 0x41, 0x60, 0x00, 0x00, 0x30, 0x00, 0x10, 0x02, 0x7E, 0x66, 0x00, 0x01, 0x30, 0x03, 0x00, 0x0A,
            0x7E, 0x66, 0x00, 0x03, 0x30, 0x03, 0x00, 0x00, 0x7E, 0x66, 0x00, 0x05, 0x38, 0x04, 0x83, 0x00, 0x00, 0x00,
            0x7E, 0x67, 0x00, 0x07, 0x30, 0x00, 0x10, 0x02, 0x7E, 0x66, 0x00, 0x0D, 0x30, 0x03, 0x00, 0x0A, 0x7E, 0x66,
            0x00, 0x0F, 0x30, 0x03, 0x00, 0x00, 0x7E, 0x66, 0x00, 0x11, 0x38, 0x04, 0x83, 0x00, 0x00, 0xA0, 0x7E, 0x67,
            0x00, 0x13, 0xFB, 0x74, 0x00, 0x14, 0x70, 0x0B, 0x00, 0x08, 0x87, 0x00, 0x00, 0x08, 0x87, 0x00, 0x00, 0x58,
            0x87, 0x00, 0x00, 0x68, 0x7E, 0x62, 0x00, 0x0B, 0xFB, 0xC6, 0x00, 0x0C, 0x10, 0x08, 0x65, 0x00 },
        mc7Interface(0x01, 0, { 0x05, 0x01, 0x05, 0x01, 0x05, 0x01, 0x05, 0x01, 0x05, 0x01, 0x05, 0x02 }, {}),
        { 0x01, 0x00, 0x68, 0x00, 0x00, 0x00 }, 24,
        { ":CALL SFC    20", "SRCBLK", "P#M 0.0 BYTE 10", "RET_VAL", "#ret", "DSTBLK", "P#M 20.0 BYTE 10", ":BE" } },
    { "FC 15 passes its own BOOL parameter on to FC 16: U [DID 2] before = L 9.1 stays", 244, 15,
        { 0x10, 0x01, 0x41, 0x60, 0x00, 0x09, 0xFB, 0x80, 0x00, 0x02, 0x41, 0x61, 0x00, 0x09, 0x3D, 0x10, 0x70, 0x0B,
            0x00, 0x04, 0x87, 0x00, 0x00, 0x49, 0x10, 0x02, 0x65, 0x00 },
        mc7Interface(0x01, 0, { 0x01, 0x01, 0x06, 0x05, 0x06, 0x05, 0x02, 0x05 }, {}), // IN x BOOL, TEMP of 9 bytes
        { 0x01, 0x00, 0x1A, 0x00, 0x00, 0x00 }, 10, { ":CALL FC    16", "b", "#x", ":BE" } },
    { "FC 17 calls SFC 20 with two ANY of data blocks: each is shown whole, the longer one moves the comment on", 244,
        17,
        fc17Code(), fc17Interface(), fc17NetworkTable(), 24,
        { ":CALL SFC    20", "SRCBLK                    :=   P#DB 1.DBX 0.0 BYTE 10\n",
            "DSTBLK                    :=   P#DB 100.DBX 100.0 BYTE 100\n", ":BE" } },
};

class S7RealBlocks : public S7BlockTest
{
protected:
    void SetUp() override
    {
        const std::vector<uint8_t> noNetwork = { 0x00, 0x00, 0x00, 0x00 };
        putFb3AndDb5(program);
        putFc96(program);
        program.put(8, 2,
            mc7Block(8, 2, { 0x65, 0x00 }, mc7Interface(0x01, 0, { 0x06, 0x01, 0x06, 0x01, 0x06, 0x01, 0x16, 0x01 }, {}),
                noNetwork, 0));
        program.put(13, 2,
            documentationImage(13, 2,
                "\r\nVAR_INPUT\r\n  a : DWORD ;\t\r\n  b : DWORD ;\t\r\n  c : DWORD ;\t\r\n  RD_1 : ANY ;\t\r\nEND_VAR\r\n"));
        program.put(1, 6,
            mc7Block(1, 6, std::vector<uint8_t>(22, 0),
                mc7Interface(0x0A, 2, { 0x06, 0x01, 0x06, 0x01, 0x06, 0x01, 0x16, 0x01 }, {}), {}, 0));
        // SFC 20: IN SRCBLK ANY, OUT RET_VAL INT, OUT DSTBLK ANY; FC 16: IN b
        // BOOL; FC 14's own parameters p1 .. p5 INT and OUT ret INT; FC 15's
        // IN x BOOL.
        putSfc20(program);
        program.put(244, 16, mc7Block(244, 16, { 0x65, 0x00 }, mc7Interface(0x01, 0, { 0x01, 0x01 }, {}), noNetwork, 0));
        program.put(245, 16, documentationImage(245, 16, "\r\nVAR_INPUT\r\n  b : BOOL ;\t\r\nEND_VAR\r\n"));
        program.put(245, 14, documentationImage(245, 14, kFc14Parameters));
        program.put(245, 17, documentationImage(245, 17, kFc14Parameters));
        program.put(245, 15,
            documentationImage(245, 15,
                "\r\nVAR_INPUT\r\n  x : BOOL ;\t\r\nEND_VAR\r\nVAR_TEMP\r\n  t1 : DWORD ;\t\r\n  t2 : DWORD ;\t\r\n  t3 : BYTE ;\t\r\nEND_VAR\r\n"));
        program.put(250, 64, mc7Block(250, 64, { 0x65, 0x00 }, mc7Interface(0x01, 0, { 0x0B, 0x06 }, {}), noNetwork, 0));
    }
};

} // namespace

TEST_F(S7RealBlocks, ListAndCompileBackByteForByte)
{
    // FC 8's label names: fixed records of five bytes, the name padded with
    // NUL and left-overs behind it ("UG\0 1\0", "M5\0 1\0"); read as
    // NUL-separated names they gave labels UG, 1, M5, 1, and the SPA jumped
    // back (70 0B FF F9).
    program.put(246, 8, labelComments(246, 8, 1, { 'U', 'G', 0, '1', 0, 'M', '5', 0, '1', 0 }));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        expectListedAndCompiledBack(
            c.type, c.number, mc7Block(c.type, c.number, c.code, c.interface, c.table, c.localData), c.shown);
    }
    // The label names go back in the same fixed records, in the order of
    // the jump table, with the left-overs the block held.
    const std::vector<uint8_t> commentImage = stored(246, 8);
    const Mc7Segments comments = SplitMc7Image(commentImage);
    EXPECT_EQ(hexBytes(bytes(comments.second)), hexBytes({ 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 'U', 'G', 0, '1', 0, 'M', '5', 0, '1', 0 }));
}

// The ANY of a call typed in its written form is built before the call
// from its constants; a text that is no ANY is refused.
TEST_F(S7RealBlocks, AnAnyTypedInIsBuiltBeforeTheCall)
{
    const Case& fc17 = kCases[std::size(kCases) - 1];
    program.put(244, 17, mc7Block(244, 17, fc17.code, fc17.interface, fc17.table, fc17.localData));
    LineListPtr lines = list(244, 17);
    ASSERT_TRUE(lines);
    auto parameter = [&](const char* name) -> TextLine& {
        const auto it = std::find_if(lines->begin(), lines->end(),
            [&](const TextLine& l) { return l.lineType == LtS7CallParam && field(l, 0, 24).find(name) == 0; });
        EXPECT_NE(it, lines->end()) << name;
        return *it;
    };
    TextLine& source = parameter("SRCBLK");
    const int commentCol = GetCommentCol(LtS7CallParam);
    struct Typed
    {
        const char* text;
        bool taken;
    };
    const Typed typed[] = { { "P#DB 2.DBX 4.0 WORD 3", true }, { "p#db2.dbx 4.0 word 3", true }, { "P#M 1.0 BYTE", false },
        { "P#DB 2.DBX 4.9 WORD 3", false }, { "P#DB 2.DBX 4.0 WORT 3", false }, { "P#DB 2.DBX 4.0 WORD 3 x", false } };
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.text);
        TextLine edited = source;
        BlankColumns(edited, 31, commentCol - 1);
        PutText(edited, 31, t.text);
        EXPECT_EQ(CheckS7CallParamLine(&program, edited, lines.get()) > 0, t.taken);
        if (t.taken)
            source = edited;
    }
    // The longer ANY of DSTBLK runs on over the comment's place, which moves
    // on by the shift.
    EXPECT_TRUE(parameter("DSTBLK").flags & LineShifted);
    ASSERT_EQ(LinesToBlock(*lines, &program, keyOf(244, 17)), 1);
    const std::vector<uint8_t> code = bytes(SplitMc7Image(stored(244, 17)).code);
    const std::vector<uint8_t> loads = { 0x30, 0x00, 0x10, 0x04, 0x7E, 0x66, 0x00, 0x01, 0x30, 0x03, 0x00, 0x03, 0x7E, 0x66,
        0x00, 0x03, 0x30, 0x03, 0x00, 0x02, 0x7E, 0x66, 0x00, 0x05, 0x38, 0x04, 0x84, 0x00, 0x00, 0x20 };
    EXPECT_NE(std::search(code.begin(), code.end(), loads.begin(), loads.end()), code.end()) << hexBytes(code);
    lines = list(244, 17);
    ASSERT_TRUE(lines);
    EXPECT_NE(field(parameter("SRCBLK"), 0, kLineWidth).find(":=   P#DB 2.DBX 4.0 WORD 3"), std::string::npos);
    EXPECT_NE(field(parameter("DSTBLK"), 0, kLineWidth).find(":=   P#DB 100.DBX 100.0 BYTE 100"), std::string::npos);
}

TEST_F(S7RealBlocks, TypedStartValuesAreStoredLowByteFirst)
{
    const BlockKey key = keyOf(8, 20);
    LineList lines = buildList(key,
        { { 'D', "STAT", "a", "INT", "1500", "" }, { 'D', "STAT", "b", "DINT", "-2", "" }, { 'N', "" }, { 'S', "", "BE", "" } },
        &program);
    ASSERT_EQ(LinesToBlock(lines, &program, key), 1);
    const std::vector<uint8_t> image = stored(8, 20);
    const Mc7Segments parts = SplitMc7Image(image);
    EXPECT_EQ(hexBytes(bytes(parts.interface)),
        hexBytes({ 0x01, 0x00, 0x00, 0x04, 0x00, 0x06, 0x00, 0x05, 0x0C, 0x07, 0x0C, 0xDC, 0x05, 0xFE, 0xFF, 0xFF, 0xFF, 0x00 }));
}

TEST_F(S7RealBlocks, TheOpeningBldOfACallSequenceTypedAsItStandsIsAPlainStatement)
{
    TextLine line = NewClearedLine();
    line.lineType = LtS7Statement;
    line.network = 1;
    PutText(line, FieldStart(LtS7Statement, 1), ":");
    PutText(line, GetOpCol(LtS7Statement), "BLD 7");
    ASSERT_EQ(AssembleLine(line, &program), 1);
    EXPECT_EQ(line.lineType, LtS7Statement);
    EXPECT_EQ(line.codeLength, 1);
    EXPECT_EQ(line.code[0], 0x10);
    EXPECT_EQ(line.code[1], 0x07);
}

namespace {

// Random interfaces of every entry form: elementary types with and without
// start values, STRING, ARRAY of elementary types and of STRUCT, STRUCT
// nested twice, the parameter types of code blocks and multi-instances of
// FB 3; the start values as the interface holds them.
class InterfaceGenerator
{
public:
    explicit InterfaceGenerator(std::mt19937& random)
        : m_random(random)
    {
    }
    int pick(int n) { return int(m_random() % unsigned(n)); }

    // One member of a section; the result counts as one member of the
    // level it stands on.
    void member(uint8_t section, bool valuesAllowed, int depth)
    {
        const int form = pick(12);
        if (form == 0 && depth < 2) {
            structure(section, valuesAllowed, depth);
        } else if (form == 1 && depth < 2) {
            m_entries.insert(m_entries.end(), { S7Array, section, 0x01 });
            const int low = pick(3) - 1;
            const int high = low + pick(4);
            m_entries.insert(m_entries.end(), { uint8_t(low), uint8_t(low >> 8), uint8_t(high), uint8_t(high >> 8) });
            if (pick(3) == 0)
                structure(section, false, depth + 1);
            else
                elementary(section, false);
        } else if (form == 2) {
            string(section, valuesAllowed);
        } else if (form == 3 && section != SectionTemp && section != SectionStat && !m_db) {
            const uint8_t parameterTypes[] = { S7Pointer, S7Any, S7BlockFb, S7BlockFc, S7BlockDb, S7BlockSdb, S7Counter, S7Timer };
            m_entries.insert(m_entries.end(), { parameterTypes[pick(8)], section });
        } else if (form == 4 && section == SectionStat && !m_db && depth == 0) {
            // A multi-instance of FB 3 with FB 3's structure.
            m_entries.insert(m_entries.end(),
                { S7FbInstance, SectionStat, 0x03, 0x11, 0x04, 0x04, 0x01, 0x01, 0x05, 0x01, 0x01, 0x02, 0x05, 0x04 });
        } else if (form == 5 && section == SectionStat && depth == 0 && m_sections) {
            // A multi-instance of an FB or SFB the program lacks: its
            // structure with members of every form and their start values.
            const uint8_t type = pick(2) ? S7FbInstance : S7SfbInstance;
            const int members = 1 + pick(5);
            m_entries.insert(m_entries.end(), { type, SectionStat, uint8_t(90 + pick(5)), S7Struct, SectionStat, uint8_t(members) });
            const uint8_t sections[] = { SectionIn, SectionOut, SectionInOut, SectionStat };
            for (int i = 0; i < members; ++i)
                member(sections[pick(4)], true, depth + 1);
        } else if (form == 6) {
            // A STRUCT of a BYTE and a STRING: the STRING starts the next
            // word.
            m_entries.insert(m_entries.end(), { S7Struct, section, 2 });
            elementary(section, valuesAllowed, S7Byte);
            string(section, valuesAllowed);
        } else if (form == 7 && m_db && !m_sections && depth == 0) {
            // An array that takes the data block beyond 4 KiB.
            const int high = 2100 + pick(4000);
            m_entries.insert(m_entries.end(), { S7Array, section, 0x01, 0x01, 0x00, uint8_t(high), uint8_t(high >> 8) });
            elementary(section, false, pick(2) ? S7Int : S7Byte);
        } else {
            elementary(section, valuesAllowed);
        }
    }
    void string(uint8_t section, bool valuesAllowed)
    {
        m_entries.insert(m_entries.end(), { S7String, uint8_t(section | (valuesAllowed && pick(2) ? kKindHasValue : 0)) });
        const uint8_t length = uint8_t(1 + pick(12));
        m_entries.push_back(length);
        if (m_entries[m_entries.size() - 2] & kKindHasValue) {
            const uint8_t used = uint8_t(pick(length + 1));
            m_values.insert(m_values.end(), { length, used });
            for (int i = 0; i < length; ++i)
                m_values.push_back(uint8_t(i < used ? 'a' + pick(26) : 0));
        }
    }
    void elementary(uint8_t section, bool valuesAllowed, uint8_t given = 0)
    {
        const uint8_t types[] = { S7Bool, S7Byte, S7Char, S7Word, S7Int, S7Dword, S7Dint, S7Real, S7Date, S7TimeOfDay, S7Time,
            S7S5Time, S7DateAndTime };
        const uint8_t type = given ? given : types[pick(13)];
        const bool value = valuesAllowed && pick(2);
        m_entries.insert(m_entries.end(), { type, uint8_t(section | (value ? kKindHasValue : 0)) });
        if (!value)
            return;
        const int size = S7StartValueSize(type, 0);
        for (int i = 0; i < size; ++i)
            m_values.push_back(type == S7Bool ? uint8_t(pick(2)) : uint8_t(m_random()));
    }
    void structure(uint8_t section, bool valuesAllowed, int depth)
    {
        const int members = pick(4);
        m_entries.insert(m_entries.end(), { S7Struct, section, uint8_t(members) });
        for (int i = 0; i < members; ++i)
            member(section, valuesAllowed, depth + 1);
    }

    std::vector<uint8_t> globalDb(uint16_t number)
    {
        m_db = true;
        const int members = 1 + pick(8);
        m_entries = { S7Struct, SectionStat, uint8_t(members) };
        for (int i = 0; i < members; ++i)
            member(SectionStat, true, 0);
        return mc7Interface(kInterfaceGlobalDb, pick(2) ? number : 0, m_entries, m_values);
    }
    std::vector<uint8_t> sections(uint8_t kind, uint16_t number, bool instance)
    {
        m_db = instance;
        m_sections = true;
        const uint8_t order[] = { SectionIn, SectionOut, SectionInOut, SectionStat, SectionTemp };
        for (uint8_t section : order) {
            if (instance && section == SectionTemp)
                continue;
            const int members = pick(4);
            for (int i = 0; i < members; ++i)
                member(section, section != SectionTemp && section != SectionInOut, 0);
        }
        std::vector<uint8_t> interface = mc7Interface(kind, number, m_entries, m_values);
        if (interface.size() > 7 + m_entries.size() + m_values.size())
            interface.back() = uint8_t(m_random()); // the padding byte: any value
        return interface;
    }

private:
    std::mt19937& m_random;
    bool m_db = false;
    bool m_sections = false; // the sections of a code block or an instance
    std::vector<uint8_t> m_entries;
    std::vector<uint8_t> m_values;
};

// Statements of every length, none of them a jump or a BLD; calls of FCs
// and SFCs with the pointers of their parameters behind them.
const std::vector<std::vector<uint8_t>> kStatements = {
    { 0xC0, 0x00 }, { 0xD8, 0x80 }, { 0x12, 0x0A }, { 0x13, 0x0C }, { 0x79, 0x00 }, { 0xFB, 0x7C },
    { 0x7E, 0x52, 0x00, 0x02 }, { 0x30, 0x03, 0x00, 0x05 }, { 0x30, 0x00, 0x12, 0x34 }, { 0x30, 0x07, 0x12, 0x34 },
    { 0x00, 0x50, 0x00, 0x04 }, { 0x41, 0x61, 0x00, 0x02 }, { 0x38, 0x04, 0x84, 0x00, 0x00, 0x50 },
    { 0x38, 0x03, 0x00, 0x00, 0x01, 0x90 }, { 0x3D, 0x60, 0x70, 0x0B, 0x00, 0x02 },
    { 0x3D, 0x01, 0x70, 0x0B, 0x00, 0x08, 0x83, 0x00, 0x00, 0x50, 0x84, 0x00, 0x00, 0x20, 0x87, 0x00, 0x00, 0x08 },
    { 0x1D, 0x05, 0x70, 0x0B, 0x00, 0x04, 0x81, 0x00, 0x00, 0x03 },
    { 0xFB, 0x70, 0x01, 0x3E, 0x70, 0x0B, 0x00, 0x06, 0x82, 0x00, 0x00, 0x10, 0x00, 0x07, 0x00, 0x00 },
    { 0xFB, 0x74, 0x00, 0x15, 0x70, 0x0B, 0x00, 0x04, 0x87, 0x00, 0x00, 0x00 },
};

// The code of a generated block with its network table and the label
// records of its comment block.
struct GeneratedCode
{
    std::vector<uint8_t> code;
    std::vector<uint8_t> table;
    uint16_t networks = 0;
    std::vector<uint8_t> labels;
};

// Networks of statements, now and then a long run of one-word statements;
// jumps (SPA, SPB, LOOP) forward and back to statements of the block, far
// ones over the runs and over calls with parameter pointers, whose lines
// hold their parameters' places (0, 80, 160 ...) for addresses.
GeneratedCode generateCode(std::mt19937& random)
{
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    struct Piece
    {
        std::vector<uint8_t> bytes;
        bool jump = false;
    };
    std::vector<Piece> pieces;
    std::vector<size_t> ends; // the piece behind each network
    GeneratedCode out;
    out.networks = uint16_t(pick(4));
    for (int n = 0; n < out.networks; ++n) {
        const int count = 1 + pick(5);
        for (int k = 0; k < count; ++k) {
            if (pick(8) == 0)
                pieces.insert(pieces.end(), size_t(pick(400)), Piece { { 0x12, 0x0A } });
            if (pick(5) == 0) {
                const uint8_t jumps[3][2] = { { 0x70, 0x0B }, { 0xFF, 0xF8 }, { 0x70, 0x08 } };
                const auto& j = jumps[pick(3)];
                pieces.push_back({ { j[0], j[1], 0x00, 0x00 }, true });
            } else {
                pieces.push_back({ kStatements[size_t(pick(int(kStatements.size())))] });
            }
        }
        ends.push_back(pieces.size());
    }
    std::vector<int> address(pieces.size() + 1, 0);
    for (size_t k = 0; k < pieces.size(); ++k)
        address[k + 1] = address[k] + int(pieces[k].bytes.size() / 2);
    std::map<size_t, std::string> names; // by target
    std::vector<uint16_t> jumpAt;
    for (size_t k = 0; k < pieces.size(); ++k) {
        if (!pieces[k].jump)
            continue;
        size_t target = size_t(pick(int(pieces.size())));
        if (target == k)
            target = pieces.size() - 1 - k;
        const int distance = address[target] - address[k];
        pieces[k].bytes[2] = uint8_t(uint16_t(distance) >> 8);
        pieces[k].bytes[3] = uint8_t(distance);
        jumpAt.push_back(uint16_t(address[k]));
        if (!names.count(target))
            names[target] = "J" + std::to_string(100 + names.size());
        const std::string& name = names[target];
        out.labels.insert(out.labels.end(), name.begin(), name.end());
        out.labels.push_back(0);
    }
    putLe16(out.table, out.networks);
    size_t from = 0;
    for (size_t end : ends) {
        putLe16(out.table, unsigned(address[end] - address[from]) * 2);
        from = end;
    }
    putLe16(out.table, unsigned(jumpAt.size()));
    for (uint16_t j : jumpAt)
        putLe16(out.table, j);
    for (const Piece& p : pieces)
        out.code.insert(out.code.end(), p.bytes.begin(), p.bytes.end());
    out.code.insert(out.code.end(), { 0x65, 0x00 });
    return out;
}

} // namespace

TEST_F(S7RealBlocks, GeneratedBlocksOfEveryLayoutComeBackByteForByte)
{
    std::mt19937 random(33);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int i = 0; i < 240; ++i) {
        const uint16_t number = uint16_t(200 + i);
        const int form = i % 4; // global DB, instance DB, FC, FB
        const uint8_t type = form < 2 ? 1 : form == 2 ? 244 : 8;
        SCOPED_TRACE("block " + std::to_string(i));
        InterfaceGenerator generate(random);
        const uint8_t instanceKind = i % 8 == 1 ? kInterfaceFbInstance : kInterfaceSfbInstance;
        std::vector<uint8_t> interface = form == 0 ? generate.globalDb(number)
            : form == 1                           ? generate.sections(instanceKind, uint16_t(1 + pick(3)), true)
                                                  : generate.sections(kInterfaceCodeBlock, pick(2) ? number : 0, false);
        std::vector<uint8_t> code;
        std::vector<uint8_t> table;
        if (type != 1) {
            const GeneratedCode generated = generateCode(random);
            code = generated.code;
            table = generated.table;
            if (generated.labels.empty())
                program.removeBlock(keyOf(type == 8 ? 65 : 246, number));
            else
                program.put(type == 8 ? 65 : 246, number,
                    labelComments(type == 8 ? 65 : 246, number, generated.networks, generated.labels));
        }
        // The first pass gives the length of the data area (laid out from
        // the declarations, the block gone from the program) and of the
        // local data; the block with them must come back as it is.
        program.put(type, number, mc7Block(type, number, code, interface, table, 0));
        LineListPtr first = list(type, number);
        ASSERT_TRUE(first);
        program.removeBlock(keyOf(type, number));
        ASSERT_EQ(LinesToBlock(*first, &program, keyOf(type, number)), 1);
        const std::vector<uint8_t> compiled = stored(type, number);
        const auto header = ReadMc7Header(compiled);
        ASSERT_TRUE(header);
        if (type == 1) {
            code.resize(header->MC7Len.value());
            for (uint8_t& b : code)
                b = uint8_t(random());
        }
        const std::vector<uint8_t> image = mc7Block(type, number, code, interface, table, header->NameLen.value());
        program.put(type, number, image);
        LineListPtr lines = list(type, number);
        ASSERT_TRUE(lines);
        // The calls with parameter pointers assembled again from their
        // text, as a pass over plain lines does, take their jump from the
        // pointers behind them.
        for (TextLine& line : *lines) {
            if (op::parameterJumpAt(line.code) != 0) {
                ASSERT_EQ(AssembleLine(line, &program), 1);
            }
        }
        const std::vector<uint8_t> comments = stored(type == 8 ? 65 : 246, number);
        ASSERT_EQ(LinesToBlock(*lines, &program, keyOf(type, number)), 1);
        EXPECT_EQ(hexBytes(stored(type, number)), hexBytes(image));
        if (type != 1 && !comments.empty()) {
            EXPECT_EQ(hexBytes(stored(type == 8 ? 65 : 246, number)), hexBytes(comments)) << "label names";
        }
        if (HasFailure())
            break;
    }
}

TEST_F(S7RealBlocks, GeneratedCallsOfEveryFormListAsCallsAndCompileBackUnchanged)
{
    // Callers with and without temporary data call FB 3 with DB 5, FC 96,
    // SFC 64 and SFB 9 with DB 9 (its ANY built in the instance), with
    // parameters assigned or left open and comments on the CALL lines and
    // parameter lines; each compiled block lists with its CALL lines and
    // comments and compiles back to the same code and comment block.
    putSfb9AndDb9(program);
    std::mt19937 random(1933);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const char* bits[] = { "E 1.0", "M 2.3", "TRUE", "FALSE", "A 4.1" };
    const char* words[] = { "MW 10", "7", "-3", "DBW 4" };
    const char* anys[] = { "P#DB 10.DBX 0.0 BYTE 20", "P#M 4.0 WORD 3", "P#DB 2.DBX 12.0 INT 6", "P#E 0.0 BYTE 1" };
    // The places of the instance parameters in FB 3 and SFB 9, as the editor
    // takes them from the interface.
    const std::map<std::string, uint16_t> places = { { "x", 0 }, { "n", 32 }, { "y", 64 }, { "EN_R", 0 }, { "ID", 32 },
        { "R_ID", 64 }, { "NDR", 128 }, { "ERROR", 129 }, { "STATUS", 160 }, { "RD_1", 192 } };
    for (int i = 0; i < 80; ++i) {
        SCOPED_TRACE("caller " + std::to_string(i));
        const BlockKey key = keyOf(uint8_t(i % 2 ? 8 : 244), uint16_t(300 + i));
        std::vector<Row> rows;
        std::vector<std::string> comments;
        auto comment = [&](const char* what) {
            if (pick(3))
                return std::string();
            comments.push_back(what + std::to_string(comments.size()));
            return comments.back();
        };
        auto param = [&](const char* name, const char* section, const char* type, std::string actual) {
            rows.push_back({ 'P', name, section, type, pick(3) ? actual : "", "0", comment("param ") });
        };
        if (pick(2))
            rows.push_back({ 'D', "TEMP", "t", pick(2) ? "INT" : "DINT", "", "" });
        rows.push_back({ 'N', "" });
        int calls = 0;
        for (int k = 0; k < 1 + pick(3); ++k) {
            const int form = pick(4);
            ++calls;
            if (form == 0) {
                rows.push_back({ 'B', "3", "3", "5", "", comment("FB call ") });
                param("x", "1", "1", bits[pick(5)]);
                param("n", "1", "5", words[pick(4)]);
                param("y", "2", "1", "A 0.0");
            } else if (form == 1) {
                rows.push_back({ 'F', "7", "96", "", "", comment("FC call ") });
                rows.push_back({ 'P', "v", "1", "5", words[pick(4)], "0", comment("param ") });
            } else if (form == 2) {
                rows.push_back({ 'F', "9", "64", "", "", comment("SFC call ") });
                rows.push_back({ 'P', "RET_VAL", "6", "11", "MD 20", "0", comment("param ") });
            } else {
                rows.push_back({ 'B', "10", "9", "9", "", comment("SFB call ") });
                param("EN_R", "1", "1", bits[pick(5)]);
                param("ID", "1", "4", pick(2) ? "MW 10" : "DBW 4");
                param("R_ID", "1", "6", "MD 20");
                param("NDR", "2", "1", "M 0.1");
                param("ERROR", "2", "1", "M 0.2");
                param("STATUS", "2", "4", "MW 2");
                rows.push_back({ 'P', "RD_1", "3", "22", anys[pick(4)], "0", comment("param ") });
            }
            rows.push_back({ 'S', "", "U    E 0.0", "" });
        }
        rows.push_back({ 'S', "", "BE", "" });
        LineList lines = buildList(key, rows, &program);
        for (TextLine& l : lines) {
            if (l.lineType == LtS7CallParam && !(l.kind & 0x80))
                l.address = places.at(field(l, 0, 24));
        }
        const uint8_t commentType = key.type == 8 ? 65 : 246;
        ASSERT_EQ(LinesToBlock(lines, &program, key), 1);
        const std::vector<uint8_t> compiled = stored(key.type, key.number);
        const std::vector<uint8_t> commentBlock = stored(commentType, key.number);
        LineListPtr listed = list(key.type, key.number);
        ASSERT_TRUE(listed);
        const auto shownCalls = std::count_if(
            listed->begin(), listed->end(), [](const TextLine& l) { return l.lineType == LtS7Call; });
        EXPECT_EQ(shownCalls, calls);
        expectShownInOrder(*listed, comments);
        ASSERT_EQ(LinesToBlock(*listed, &program, key), 1);
        EXPECT_EQ(hexBytes(stored(key.type, key.number)), hexBytes(compiled));
        EXPECT_EQ(hexBytes(stored(commentType, key.number)), hexBytes(commentBlock)) << "comments";
        if (HasFailure())
            break;
    }
}

TEST_F(S7RealBlocks, GeneratedAnyActualsListWholeAndCompileBackUnchanged)
{
    // FC 14's call of SFC 20 with the two ANY of every area, data type,
    // count, data block and address: each CALL line shows both whole, takes
    // them back typed as shown, and compiles back to the same bytes.
    struct Type
    {
        uint8_t code;
        const char* name;
    };
    const Type types[] = { { 1, "BOOL" }, { 2, "BYTE" }, { 3, "CHAR" }, { 4, "WORD" }, { 5, "INT" }, { 6, "DWORD" },
        { 7, "DINT" }, { 8, "REAL" } };
    const char* const areas[] = { "P", "E", "A", "M", "DBX", "DIX" };
    const Case& fc14 = kCases[std::size(kCases) - 3];
    ASSERT_EQ(fc14.number, 14);
    std::mt19937 random(2033);
    auto pick = [&](uint32_t n) { return uint32_t(random() % n); };
    for (int i = 0; i < 80; ++i) {
        SCOPED_TRACE("caller " + std::to_string(i));
        std::vector<uint8_t> code = fc14.code;
        std::vector<std::string> shown;
        for (const size_t at : { size_t(6), size_t(40) }) {
            const Type& type = types[pick(8)];
            const uint32_t count = pick(3) ? 1 + pick(300) : pick(65536);
            const uint32_t area = pick(6);
            const uint32_t db = area == 4 && pick(4) ? (pick(2) ? 1 + pick(999) : pick(65536)) : 0;
            const uint32_t byte = pick(3) ? pick(1000) : pick(65536);
            const uint32_t bits = byte * 8 + (type.code == 1 ? pick(8) : 0);
            code[at + 3] = type.code;
            code[at + 10] = uint8_t(count >> 8);
            code[at + 11] = uint8_t(count);
            code[at + 18] = uint8_t(db >> 8);
            code[at + 19] = uint8_t(db);
            code[at + 26] = uint8_t(0x80 | area);
            code[at + 27] = uint8_t(bits >> 16);
            code[at + 28] = uint8_t(bits >> 8);
            code[at + 29] = uint8_t(bits);
            shown.push_back(":=   P#" + (db ? "DB " + std::to_string(db) + "." : std::string()) + areas[area] + " "
                + std::to_string(bits / 8) + "." + std::to_string(bits % 8) + " " + type.name + " " + std::to_string(count)
                + "\n");
        }
        const std::vector<uint8_t> image = mc7Block(244, 14, code, fc14.interface, fc14.table, fc14.localData);
        program.put(244, 14, image);
        LineListPtr lines = list(244, 14);
        ASSERT_TRUE(lines);
        std::string text;
        for (TextLine& l : *lines) {
            text += field(l, 0, kLineWidth) + "\n";
            if (l.lineType == LtS7CallParam && l.paramType == S7Any) {
                const std::vector<uint8_t> before(l.code, l.code + 18);
                EXPECT_GT(CheckS7CallParamLine(&program, l, lines.get()), 0) << field(l, 0, kLineWidth);
                EXPECT_EQ(hexBytes(std::vector<uint8_t>(l.code, l.code + 18)), hexBytes(before));
            }
        }
        EXPECT_NE(text.find(":CALL SFC    20"), std::string::npos) << text;
        for (const std::string& want : shown)
            EXPECT_NE(text.find(want), std::string::npos) << want << " in\n" << text;
        ASSERT_EQ(LinesToBlock(*lines, &program, keyOf(244, 14)), 1);
        EXPECT_EQ(hexBytes(stored(244, 14)), hexBytes(image));
        if (HasFailure())
            break;
    }
}
