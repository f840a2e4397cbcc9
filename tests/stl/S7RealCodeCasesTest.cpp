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
#include "stl/S7LineEdits.h"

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
    bool retyped = false; // its calls, their parameters and its statements are typed again
    // The comment block: the network part of its one network (none: no
    // texts) and its label records; neither: no comment block.
    std::vector<uint8_t> commentPart = {};
    std::vector<uint8_t> labels = {};
};

// A call statement with its jump over `count` parameter pointers (to M 0.0,
// M 1.0, ...).
std::vector<uint8_t> withPointers(std::vector<uint8_t> call, int count)
{
    for (int i = 0; i < count; ++i)
        call.insert(call.end(), { 0x83, 0x00, 0x00, uint8_t(i * 8) });
    return call;
}

std::vector<uint8_t> ended(std::vector<uint8_t> code)
{
    code.insert(code.end(), { 0x65, 0x00 });
    return code;
}

// Code that goes on with one-word statements (L MW 10) up to a word
// address, then holds `statements`.
std::vector<uint8_t> atWord(std::vector<uint8_t> code, size_t word, const std::vector<uint8_t>& statements)
{
    while (code.size() < word * 2)
        code.insert(code.end(), { 0x12, 0x0A });
    code.insert(code.end(), statements.begin(), statements.end());
    return code;
}

// The network table of one network with the whole code but its BE, and the
// jump entries.
std::vector<uint8_t> networkTable(const std::vector<uint8_t>& code, const std::vector<uint16_t>& jumps)
{
    std::vector<uint8_t> table = { 0x01, 0x00 };
    putLe16(table, unsigned(code.size() - 2));
    putLe16(table, unsigned(jumps.size()));
    for (uint16_t j : jumps)
        putLe16(table, j);
    return table;
}

// FC 80: UC FC 318 with sixteen pointers at words 200-235, whose lines hold
// the places 0, 80 .. 1200 of the parameters; the SPA at word 400 jumps
// back 295 words to BUSY at 105.
std::vector<uint8_t> farSpa()
{
    std::vector<uint8_t> code = atWord({}, 105, { 0x13, 0x0C });
    code = atWord(code, 200, withPointers({ 0xFB, 0x70, 0x01, 0x3E, 0x70, 0x0B, 0x00, 0x22 }, 16));
    return ended(atWord(code, 400, { 0x70, 0x0B, 0xFE, 0xD9 }));
}

// FC 81: L 5, T MW 0, then M015 (L MW 2) at word 3; the call of FB 3 with
// DB 5 at words 24-45; the LOOP at word 168 jumps back 165 words.
std::vector<uint8_t> farLoop()
{
    std::vector<uint8_t> code = { 0x30, 0x03, 0x00, 0x05, 0x13, 0x00, 0x12, 0x02 };
    code = atWord(code, 24, kFb3Call);
    return ended(atWord(code, 168, { 0x70, 0x08, 0xFF, 0x5B }));
}

// FC 82: the call of FC 96 at word 10, labelled M030; the SPB at word
// 890 jumps back 880 words to it.
std::vector<uint8_t> farSpb()
{
    return ended(atWord(atWord({}, 10, kFc96Call), 890, { 0xFF, 0xF8, 0xFC, 0x90 }));
}

// FC 84: CALL SFB 9, DB 9 with every parameter: EN_R := M 0.0, ID :=
// W#16#1, R_ID := DW#16#1, the ANY of RD_1 built in the instance (L
// W#16#1002, T DIW 12 .. L P#DBX 0.0, T DID 18: P#DB 10.DBX 0.0 BYTE 20),
// the outputs copied out to M 0.1, M 0.2 and MW 2.
const std::vector<uint8_t> kSfb9Call = { 0x10, 0x09, 0x41, 0x60, 0x00, 0x04, 0xFB, 0x7C, 0xFB, 0x79, 0x00, 0x09, 0xFE,
    0x6F, 0x00, 0x00, 0x80, 0x00, 0x41, 0x50, 0x00, 0x00, 0x30, 0x07, 0x00, 0x01, 0x7E, 0x56, 0x00, 0x02, 0x38, 0x07, 0x00,
    0x00, 0x00, 0x01, 0x7E, 0x57, 0x00, 0x04, 0x30, 0x00, 0x10, 0x02, 0x7E, 0x56, 0x00, 0x0C, 0x30, 0x03, 0x00, 0x14, 0x7E,
    0x56, 0x00, 0x0E, 0x30, 0x03, 0x00, 0x0A, 0x7E, 0x56, 0x00, 0x10, 0x38, 0x04, 0x84, 0x00, 0x00, 0x00, 0x7E, 0x57, 0x00,
    0x12, 0xFE, 0x0B, 0x84, 0x00, 0x00, 0x00, 0xFB, 0x76, 0x00, 0x09, 0xFE, 0x6B, 0x00, 0x00, 0x00, 0x50, 0x00, 0x08, 0x99,
    0x00, 0x00, 0x51, 0x00, 0x08, 0x9A, 0x00, 0x7E, 0x52, 0x00, 0x0A, 0x13, 0x02, 0xFB, 0x7C, 0x10, 0x0A };

// The shapes in which STEP 7 writes an ANY into an instance beside the
// constants of FC 84 (a real block lost the stores into its instance:
// 320 bytes became 256). FC 87: CALL SFB 8, DB 8 with two ANY built in the
// instance (SD_1 := P#DB 10.DBX 0.0 BYTE 20, SD_2 := P#M 100.0 BYTE 8).
const std::vector<uint8_t> kSfb8Call = { 0x10, 0x09, 0x41, 0x60, 0x00, 0x04, 0xFB, 0x7C, 0xFB, 0x79, 0x00, 0x08, 0xFE,
    0x6F, 0x00, 0x00, 0x80, 0x00, 0x41, 0x50, 0x00, 0x00, // REQ := M 0.0
    0x30, 0x00, 0x10, 0x02, 0x7E, 0x56, 0x00, 0x0C, 0x30, 0x03, 0x00, 0x14, 0x7E, 0x56, 0x00, 0x0E, 0x30, 0x03, 0x00, 0x0A,
    0x7E, 0x56, 0x00, 0x10, 0x38, 0x04, 0x84, 0x00, 0x00, 0x00, 0x7E, 0x57, 0x00, 0x12, // SD_1 at 12.0
    0x30, 0x00, 0x10, 0x02, 0x7E, 0x56, 0x00, 0x16, 0x30, 0x03, 0x00, 0x08, 0x7E, 0x56, 0x00, 0x18, 0x30, 0x03, 0x00, 0x00,
    0x7E, 0x56, 0x00, 0x1A, 0x38, 0x04, 0x83, 0x00, 0x03, 0x20, 0x7E, 0x57, 0x00, 0x1C, // SD_2 at 22.0
    0xFE, 0x0B, 0x84, 0x00, 0x00, 0x00, 0xFB, 0x76, 0x00, 0x08, 0xFE, 0x6B, 0x00, 0x00, 0xFB, 0x7C, 0x10, 0x0A };

// FC 88: RD_1 := #buf, the caller's temporary ANY at 0.0, copied word by
// word into the instance (L LW 0, T DIW 12 .. L LD 6, T DID 18); the
// result bit behind it at L 14.0. No CALL line takes such an actual: the
// sequence stays its statements.
const std::vector<uint8_t> kSfb9FromTemp = { 0x10, 0x09, 0x41, 0x60, 0x00, 0x0E, 0xFB, 0x7C, 0xFB, 0x79, 0x00, 0x09, 0xFE,
    0x6F, 0x00, 0x0A, 0x7E, 0x62, 0x00, 0x00, 0x7E, 0x56, 0x00, 0x0C, 0x7E, 0x62, 0x00, 0x02, 0x7E, 0x56, 0x00, 0x0E, 0x7E,
    0x62, 0x00, 0x04, 0x7E, 0x56, 0x00, 0x10, 0x7E, 0x63, 0x00, 0x06, 0x7E, 0x57, 0x00, 0x12, 0xFE, 0x0B, 0x84, 0x00, 0x00,
    0x00, 0xFB, 0x76, 0x00, 0x09, 0xFE, 0x6B, 0x00, 0x0A, 0xFB, 0x7C, 0x10, 0x0A };

// FC 89: the ANY of RD_1 stored into DB 9 by the caller's own statements
// (AUF DI 9, L W#16#1002, T DIW 12 .. L P#DBX 0.0, T DID 18) between two
// calls of SFB 9 with DB 9 that leave RD_1 open, the caller keeping AR2
// around them (TAR2 LD 10 .. LAR2 LD 10).
std::vector<uint8_t> anyByTheCaller()
{
    const std::vector<uint8_t> call = { 0x10, 0x09, 0x41, 0x60, 0x00, 0x04, 0xFB, 0x7C, 0xFB, 0x79, 0x00, 0x09, 0xFE, 0x6F,
        0x00, 0x00, 0x80, 0x00, 0x41, 0x50, 0x00, 0x00, 0xFE, 0x0B, 0x84, 0x00, 0x00, 0x00, 0xFB, 0x76, 0x00, 0x09, 0xFE, 0x6B,
        0x00, 0x00, 0xFB, 0x7C, 0x10, 0x0A };
    std::vector<uint8_t> code = { 0xFE, 0x6F, 0x00, 0x0A };
    code.insert(code.end(), call.begin(), call.end());
    code.insert(code.end(), { 0xFB, 0x79, 0x00, 0x09, 0x30, 0x00, 0x10, 0x02, 0x7E, 0x56, 0x00, 0x0C, 0x30, 0x03, 0x00, 0x14,
                                0x7E, 0x56, 0x00, 0x0E, 0x30, 0x03, 0x00, 0x0A, 0x7E, 0x56, 0x00, 0x10, 0x38, 0x04, 0x84, 0x00,
                                0x00, 0x00, 0x7E, 0x57, 0x00, 0x12 });
    code.insert(code.end(), call.begin(), call.end());
    code.insert(code.end(), { 0xFE, 0x6B, 0x00, 0x0A, 0x65, 0x00 });
    return code;
}

// FC 90: CALL SFB 9, DB 9 with ANY actuals RD_1 .. RD_4 := P#DB 101.DBX
// 10.0 BYTE 30 .. P#DB 104.DBX 40.0 BYTE 30: behind T DID 4 (R_ID) each
// ANY is built in the instance, ten bytes from DIW 12 on (L W#16#1002, T
// DIW 12, L 30, T DIW 14, L 101, T DIW 16, L P#DBX 10.0, T DID 18, the next
// at DIW 22), and only then LAR2 P#DBX 0.0, UC SFB 9.
std::vector<uint8_t> fourAnyCall()
{
    std::vector<uint8_t> code(kSfb9Call.begin(), kSfb9Call.begin() + 40);
    for (unsigned k = 0; k < 4; ++k) {
        const uint8_t at = uint8_t(12 + 10 * k);
        const uint32_t bits = (10 + 10 * k) * 8;
        code.insert(code.end(), { 0x30, 0x00, 0x10, 0x02, 0x7E, 0x56, 0x00, at, 0x30, 0x03, 0x00, 0x1E, 0x7E, 0x56, 0x00,
                                    uint8_t(at + 2), 0x30, 0x03, 0x00, uint8_t(101 + k), 0x7E, 0x56, 0x00, uint8_t(at + 4),
                                    0x38, 0x04, 0x84, 0x00, uint8_t(bits >> 8), uint8_t(bits), 0x7E, 0x57, 0x00,
                                    uint8_t(at + 6) });
    }
    code.insert(code.end(), kSfb9Call.begin() + 74, kSfb9Call.end());
    return ended(code);
}

// FC 92: network 1 is AUF DB 90 alone (20 5A), network 2 starts with L
// DBB 0 (7E 41 00 00) and holds 108 bytes, network 3 32 bytes: the
// statements of two networks are no fully qualified operand.
std::vector<uint8_t> openingNetwork()
{
    std::vector<uint8_t> code = { 0x20, 0x5A, 0x7E, 0x41, 0x00, 0x00 };
    while (code.size() < 2 + 108 + 32)
        code.insert(code.end(), { 0x12, 0x0A });
    return ended(code);
}

// A statement comment of the comment block: its text on the line that
// stands `step` lines behind the one before; with placement 0 a comment
// line of its own (// text) behind that line.
std::vector<uint8_t> commentEntry(uint16_t step, const std::string& text, uint16_t placement = 0x2880)
{
    std::vector<uint8_t> entry;
    putLe16(entry, unsigned(text.size()));
    putLe16(entry, step);
    putLe16(entry, placement);
    entry.insert(entry.end(), text.begin(), text.end());
    return entry;
}

// The network part of one network without title whose lines carry the
// comments; the block's `lines` lines close it.
std::vector<uint8_t> commentPart(const std::vector<std::vector<uint8_t>>& entries, uint16_t lines)
{
    std::vector<uint8_t> part = { 0x06, 0x07, 0x00, 0x08, 0x00, 0x06, 0x00, 0x00 };
    for (const auto& e : entries)
        part.insert(part.end(), e.begin(), e.end());
    part.insert(part.end(), { 0x00, 0x00 });
    putLe16(part, lines);
    part.insert(part.end(), { 0x20, 0x28 });
    return part;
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
        ended({ 0xFB, 0x74, 0x00, 0x15, 0x70, 0x0B, 0x00, 0x08, 0x87, 0x00, 0x00, 0x00, 0x83, 0x00, 0x00, 0x50, 0x87, 0x00,
            0x00, 0x50 }),
        mc7Interface(0x01, 0, { 0x16, 0x05, 0x16, 0x05 }, {}), { 0x01, 0x00, 0x14, 0x00, 0x00, 0x00 }, 20,
        { ":UC   SFC    21", "P#  L  #TEMP000", "P#  M     10.0", "P#  L  #TEMP001", ":BE" }, true },
    { "FC 63: UC FC 318 with sixteen pointers (FB 70 01 3E 70 0B 00 22)", 63,
        ended(withPointers({ 0xFB, 0x70, 0x01, 0x3E, 0x70, 0x0B, 0x00, 0x22 }, 16)), mc7Interface(0x01, 0, {}, {}),
        { 0x01, 0x00, 0x48, 0x00, 0x00, 0x00 }, 0, { ":UC   FC   318", "P#  M     15.0", ":BE" }, true },
    { "FC 64: UC FC 500 with twenty pointers (FB 70 01 F4 70 0B 00 2A)", 64,
        ended(withPointers({ 0xFB, 0x70, 0x01, 0xF4, 0x70, 0x0B, 0x00, 0x2A }, 20)), mc7Interface(0x01, 0, {}, {}),
        { 0x01, 0x00, 0x58, 0x00, 0x00, 0x00 }, 0, { ":UC   FC   500", "P#  M     19.0", ":BE" }, true },
    { "FC 65: CC FC 5 with one pointer (1D 05 70 0B 00 04)", 65, ended(withPointers({ 0x1D, 0x05, 0x70, 0x0B, 0x00, 0x04 }, 1)),
        mc7Interface(0x01, 0, {}, {}), { 0x01, 0x00, 0x0A, 0x00, 0x00, 0x00 }, 0, { ":CC   FC   5", "P#  M      0.0", ":BE" },
        true },
    // Jumps back to labels far from them, over calls whose parameter lines
    // hold their parameters' places, not places in the code: the label went
    // to the line behind the call, and the distance the block check took
    // from it was another (FE D9 came back FE 5E, FF 5B as FF 91, FC 90 as
    // FF 77).
    { "FC 80: SPA #BUSY 70 0B FE D9, 295 words back over a UC FC 318", 80, farSpa(), mc7Interface(0x01, 0, {}, {}),
        networkTable(farSpa(), { 400 }), 0, { "BUSY :T    MW  12", ":UC   FC   318", ":SPA  #BUSY" }, false, {},
        { 'B', 'U', 'S', 'Y', 0 } },
    { "FC 81: LOOP #M015 70 08 FF 5B, 165 words back over a CALL FB 3, DB 5", 81, farLoop(), mc7Interface(0x01, 0, {}, {}),
        networkTable(farLoop(), { 168 }), 6, { "M015 :L    MW   2", ":CALL FB     3, DB     5", ":LOOP #M015" }, false, {},
        { 'M', '0', '1', '5', 0 } },
    { "FC 82: SPB #M030 FF F8 FC 90, 880 words back to a CALL FC 96", 82, farSpb(), mc7Interface(0x01, 0, {}, {}),
        networkTable(farSpb(), { 890 }), 4, { "M030 :CALL FC    96", ":SPB  #M030" }, false, {}, { 'M', '0', '3', '0', 0 } },
    // The stores of an ANY built in the instance of an SFB stay (a real
    // block came back without them, 320 bytes as 256; made of the bytes
    // given, the call lists and comes back whole).
    { "FC 84: CALL SFB 9, DB 9 with RD_1 built in the instance (30 00 10 02 7E 56 00 0C)", 84, ended(kSfb9Call),
        mc7Interface(0x01, 0, {}, {}), networkTable(ended(kSfb9Call), {}), 6,
        { ":CALL SFB     9, DB     9", "EN_R                      :=   M   0.0", "ID                        :=   W#16#0001",
            "R_ID                      :=   DW#16#00000001", "NDR                       :=   M   0.1",
            "STATUS                    :=   MW   2", "RD_1                      :=   P#DB 10.DBX 0.0 BYTE 20", ":BE" } },
    { "FC 87: CALL SFB 8, DB 8 with two ANY built in the instance", 87, ended(kSfb8Call), mc7Interface(0x01, 0, {}, {}),
        networkTable(ended(kSfb8Call), {}), 6,
        { ":CALL SFB     8, DB     8", "REQ                       :=   M   0.0",
            "SD_1                      :=   P#DB 10.DBX 0.0 BYTE 20", "SD_2                      :=   P#M 100.0 BYTE 8",
            ":BE" } },
    { "FC 88: CALL SFB 9, DB 9 with RD_1 copied from the caller's temporary ANY", 88, ended(kSfb9FromTemp),
        mc7Interface(0x01, 0, { S7Any, SectionTemp }, {}), networkTable(ended(kSfb9FromTemp), {}), 16,
        { ":BLD     9", ":L    #TEMP000", ":T    DIW    12", ":L    LD     6", ":T    DID    18", ":UC   SFB     9" } },
    { "FC 89: the caller stores an ANY into DB 9 between two calls of SFB 9, DB 9, keeping AR2 around them", 89,
        anyByTheCaller(), mc7Interface(0x01, 0, {}, {}), networkTable(anyByTheCaller(), {}), 14,
        { ":TAR2 LD    10", ":CALL SFB     9, DB     9", ":AUF  DI     9", ":T    DID    18", ":CALL SFB     9, DB     9",
            ":LAR2 LD    10" } },
    { "FC 90: CALL SFB 9, DB 9 with four ANY built in the instance before LAR2 and UC SFB 9", 90, fourAnyCall(),
        mc7Interface(0x01, 0, {}, {}), networkTable(fourAnyCall(), {}), 6,
        { ":CALL SFB     9, DB     9", "R_ID                      :=   DW#16#00000001",
            "RD_1                      :=   P#DB 101.DBX 10.0 BYTE 30", "RD_2                      :=   P#DB 102.DBX 20.0 BYTE 30",
            "RD_3                      :=   P#DB 103.DBX 30.0 BYTE 30", "RD_4                      :=   P#DB 104.DBX 40.0 BYTE 30",
            ":BE" },
        true },
    // A stored network table of no bytes stays empty (it came back as 00 00
    // 00 00: no network, no jump).
    { "FC 91: a stored network table of 0 bytes", 91, ended({ 0x12, 0x0A, 0x13, 0x0C }), mc7Interface(0x01, 0, {}, {}), {},
        0, { ":L    MW  10", ":T    MW  12", ":BE" }, true },
    { "FC 92: AUF DB 90 ends network 1, L DBB 0 begins network 2 (03 00 02 00 6C 00 20 00 00 00)", 92, openingNetwork(),
        mc7Interface(0x01, 0, {}, {}), { 0x03, 0x00, 0x02, 0x00, 0x6C, 0x00, 0x20, 0x00, 0x00, 0x00 }, 0,
        { ":AUF  DB  90", ":BLD   255", ":L    DBB     0", ":BE" }, true },
    // Comment lines among the parameter pointers of a UC or CC, and right
    // behind the call: the jump over the pointers counts every pointer.
    { "FC 93: UC FC 1 with three pointers and a comment line behind the first", 93,
        ended(withPointers({ 0x3D, 0x01, 0x70, 0x0B, 0x00, 0x08 }, 3)), mc7Interface(0x01, 0, {}, {}),
        networkTable(ended(withPointers({ 0x3D, 0x01, 0x70, 0x0B, 0x00, 0x08 }, 3)), {}), 0,
        { ":UC   FC   1", "P#  M      0.0", "//", "between the pointers", "P#  M      1.0", "P#  M      2.0", ":BE" }, true,
        commentPart({ commentEntry(2, "between the pointers", 0) }, 6) },
    { "FC 94: CC FC 5 with two pointers and a comment line right behind the call", 94,
        ended(withPointers({ 0x1D, 0x05, 0x70, 0x0B, 0x00, 0x06 }, 2)), mc7Interface(0x01, 0, {}, {}),
        networkTable(ended(withPointers({ 0x1D, 0x05, 0x70, 0x0B, 0x00, 0x06 }, 2)), {}), 0,
        { ":CC   FC   5", "//", "behind the call", "P#  M      0.0", "P#  M      1.0", ":BE" }, true,
        commentPart({ commentEntry(1, "behind the call", 0) }, 5) },
    // Comments on a CALL line and on its parameter lines stay when the
    // block is compiled (they were dropped).
    { "FC 85: CALL FC 96 with a comment on the CALL line and on its parameter line", 85, ended(kFc96Call),
        mc7Interface(0x01, 0, {}, {}), networkTable(ended(kFc96Call), {}), 4,
        { ":CALL FC    96", "the call", ":=     1", "its input", ":BE" }, false,
        commentPart({ commentEntry(1, "the call"), commentEntry(1, "its input") }, 3) },
    { "FC 86: CALL FB 3, DB 5 with comments on the CALL line and on two of its parameter lines", 86, ended(kFb3Call),
        mc7Interface(0x01, 0, {}, {}), networkTable(ended(kFb3Call), {}), 6,
        { ":CALL FB     3, DB     5", "instance 5", "x", "the start", "n", "y", "done", ":BE" }, false,
        commentPart({ commentEntry(1, "instance 5"), commentEntry(1, "the start"), commentEntry(2, "done") }, 5) },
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
    void SetUp() override
    {
        putFb3AndDb5(program);
        putFc96(program);
        // SFB 9 as it is (URCV: RD_1 .. RD_4 ANY at 12.0, 22.0, 32.0,
        // 42.0) with its instance DB 9.
        std::vector<uint8_t> urcv = kSfb9Entries;
        urcv.insert(urcv.end(), { 0x16, 0x03, 0x16, 0x03, 0x16, 0x03 });
        putSfbAndDb(program, 9, urcv,
            "\r\nVAR_INPUT\r\n  EN_R : BOOL ;\t\r\n  ID : WORD ;\t\r\n  R_ID : DWORD ;\t\r\nEND_VAR\r\nVAR_OUTPUT\r\n"
            "  NDR : BOOL ;\t\r\n  ERROR : BOOL ;\t\r\n  STATUS : WORD ;\t\r\nEND_VAR\r\nVAR_IN_OUT\r\n  RD_1 : ANY ;\t\r\n"
            "  RD_2 : ANY ;\t\r\n  RD_3 : ANY ;\t\r\n  RD_4 : ANY ;\t\r\nEND_VAR\r\n",
            52);
        // SFB 8 (USEND: IN REQ BOOL, ID WORD, R_ID DWORD, OUT DONE BOOL,
        // ERROR BOOL, STATUS WORD, IN_OUT SD_1 ANY at 12.0, SD_2 ANY at
        // 22.0) with its declaration text and its instance DB 8.
        std::vector<uint8_t> entries = kSfb9Entries;
        entries.insert(entries.end(), { 0x16, 0x03 });
        putSfbAndDb(program, 8, entries,
            "\r\nVAR_INPUT\r\n  REQ : BOOL ;\t\r\n  ID : WORD ;\t\r\n  R_ID : DWORD ;\t\r\nEND_VAR\r\nVAR_OUTPUT\r\n"
            "  DONE : BOOL ;\t\r\n  ERROR : BOOL ;\t\r\n  STATUS : WORD ;\t\r\nEND_VAR\r\nVAR_IN_OUT\r\n  SD_1 : ANY ;\t\r\n"
            "  SD_2 : ANY ;\t\r\nEND_VAR\r\n",
            32);
    }

    // What is done to the listed lines before they are compiled.
    enum class Path {
        Listed, // nothing
        Checked, // renumbered by the editor (as after any edit) and checked by the block check, which sets the jumps
        Typed, // each call with parameter pointers, each CALL parameter with its actual and each plain statement typed
               // again, checked and taken by the editor's two steps
        Assembled, // the same calls assembled again, as a pass over plain lines does
    };

    std::vector<uint8_t> commentsOf(const RealCodeCase& c)
    {
        if (c.commentPart.empty() && c.labels.empty())
            return {};
        if (c.commentPart.empty())
            return labelComments(246, c.number, 1, c.labels);
        return commentImage(246, c.number, c.commentPart, { uint16_t(c.commentPart.size()) }, c.labels);
    }

    void expectBack(const RealCodeCase& c, Path path)
    {
        const std::vector<uint8_t> image = mc7Block(244, c.number, c.code, c.interface, c.table, c.localData);
        const std::vector<uint8_t> comments = commentsOf(c);
        program.put(244, c.number, image);
        if (comments.empty())
            program.removeBlock(keyOf(246, c.number));
        else
            program.put(246, c.number, comments);
        LineListPtr lines = list(244, c.number);
        ASSERT_TRUE(lines);
        const BlockKey key = keyOf(244, c.number);
        const char* const names[] = { "listed", "checked", "typed again", "assembled again" };
        SCOPED_TRACE(names[int(path)]);
        if (path == Path::Listed)
            expectShownInOrder(*lines, c.shown);
        if (path == Path::Checked) {
            const auto first
                = std::find_if(lines->begin(), lines->end(), [](const TextLine& l) { return !IsDeclarationPartLine(l); });
            ASSERT_NE(first, lines->end());
            RenumberLines(*lines, *first);
            uint32_t position = 0;
            EXPECT_EQ(CheckBlockLines(*lines, key, true, position), 1) << "at " << position;
        }
        if (path == Path::Typed || path == Path::Assembled) {
            int typed = 0;
            for (TextLine& line : *lines) {
                if (line.lineType == LtS7CallParam && !LineText(line, 31, 20).starts_with(' ')) {
                    // A parameter line of a CALL typed again with its actual.
                    ++typed;
                    if (path == Path::Assembled)
                        continue;
                    // An ANY as people type it: P#DB101.DBX 10.0 BYTE 30.
                    std::string actual(LineText(line, 31, 40));
                    actual.erase(actual.find_last_not_of(' ') + 1);
                    if (actual.starts_with("P#DB "))
                        actual.erase(4, 1);
                    TextLine edited = line;
                    BlankColumns(edited, 31, 71);
                    PutText(edited, 31, actual);
                    std::memset(edited.code, 0, sizeof edited.code);
                    edited.codeLength = 0;
                    ASSERT_EQ(CheckLine(&program, *lines, edited, line, 0), 1) << LineText(line, 0, 60);
                    ASSERT_NE(ApplyLineEdit(MakeFormatContext(&program, key), *lines, edited, line, 0, 0), 0);
                    continue;
                }
                const bool plain = line.lineType == LtS7Statement && line.codeLength > 0 && line.codeLength <= 3
                    && line.code[0] != op::kBld;
                if (op::parameterJumpAt(line.code) == 0 && !plain)
                    continue;
                ++typed;
                if (path == Path::Assembled) {
                    ASSERT_EQ(AssembleLine(line, &program), 1);
                    continue;
                }
                TextLine edited = line;
                std::memset(edited.code, 0, sizeof edited.code);
                ASSERT_EQ(CheckLine(&program, *lines, edited, line, 0), 1);
                ASSERT_NE(ApplyLineEdit(MakeFormatContext(&program, key), *lines, edited, line, 0, 0), 0);
            }
            EXPECT_GT(typed, 0);
        }
        ASSERT_EQ(LinesToBlock(*lines, &program, key), 1);
        EXPECT_EQ(hexBytes(stored(244, c.number)), hexBytes(image));
        ASSERT_EQ(LinesToBlock(*lines, &program, key), 1);
        EXPECT_EQ(hexBytes(stored(244, c.number)), hexBytes(image)) << "saved twice";
        if (!comments.empty()) {
            EXPECT_EQ(hexBytes(stored(246, c.number)), hexBytes(comments)) << "comment block";
        }
    }
};

} // namespace

TEST_F(S7RealCode, ListedCheckedAndCompiledBackByteForByte)
{
    for (const RealCodeCase& c : kRealCodeCases) {
        SCOPED_TRACE(c.name);
        expectBack(c, Path::Listed);
        expectBack(c, Path::Checked);
        if (c.retyped) {
            expectBack(c, Path::Typed);
            expectBack(c, Path::Assembled);
        }
    }
}

// A statement put in between a jump and its label moves the jump: the
// compiler takes the distance from where the label stands (it kept the
// distance the block had, and the jump went one statement short).
TEST_F(S7RealCode, AJumpTakesItsDistanceFromItsLabelWhenCompiled)
{
    // SPA 3 over L MW 10 to T MW 12.
    const std::vector<uint8_t> code = { 0x70, 0x0B, 0x00, 0x03, 0x12, 0x0A, 0x13, 0x0C, 0x65, 0x00 };
    program.put(244, 83, mc7Block(244, 83, code, mc7Interface(0x01, 0, {}, {}), networkTable(code, { 0 }), 0));
    LineListPtr lines = list(244, 83);
    ASSERT_TRUE(lines);
    const auto target = std::find_if(lines->begin(), lines->end(), [](const TextLine& l) { return l.code[0] == 0x13; });
    ASSERT_NE(target, lines->end());
    ASSERT_NE(target->label[0], 0);
    TextLine typed = NewClearedLine();
    PutText(typed, GetOpCol(LtS7Statement), "L    MW 14");
    const BlockKey key = keyOf(244, 83);
    ASSERT_EQ(InsertDeclarationLine(MakeFormatContext(&program, key), *lines, *target, &typed, true), 1);
    ASSERT_EQ(LinesToBlock(*lines, &program, key), 1);
    const std::vector<uint8_t> image = stored(244, 83);
    const Mc7Segments parts = SplitMc7Image(image);
    EXPECT_EQ(hexBytes(std::vector<uint8_t>(parts.code.begin(), parts.code.end())),
        hexBytes({ 0x70, 0x0B, 0x00, 0x04, 0x12, 0x0A, 0x12, 0x0E, 0x13, 0x0C, 0x65, 0x00 }));
}

