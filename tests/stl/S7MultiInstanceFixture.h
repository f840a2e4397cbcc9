#pragma once

// An FB that calls a multi-instance, as a STEP 7 project holds it: FB 1
// keeps an instance of FB 2 in its static data and calls it with
// CALL #inst; the code is the statement sequence of that CALL.

#include "S7TestSupport.h"

#include <cstdint>
#include <vector>

namespace tarlon::stl::test {

// FB 2: IN en BOOL (0.0), IN a INT (2.0), OUT b INT (4.0), IN_OUT c INT
// (6.0), STAT s INT (8.0); ten bytes of instance.
inline const std::vector<uint8_t> kFb2Entries = { 0x01, 0x01, 0x05, 0x01, 0x05, 0x02, 0x05, 0x03, 0x05, 0x04 };
inline const char* const kFb2Text = "\r\nVAR_INPUT\r\n  en : BOOL ;\t\r\n  a : INT ;\t\r\nEND_VAR\r\nVAR_OUTPUT\r\n  b : INT ;\t\r\n"
                             "END_VAR\r\nVAR_IN_OUT\r\n  c : INT ;\t\r\nEND_VAR\r\nVAR\r\n  s : INT ;\t\r\nEND_VAR\r\n";

// FB 1: STAT w INT (0.0), STAT inst FB 2 (2.0, with FB 2's structure), TEMP
// t INT (0.0).
inline std::vector<uint8_t> fb1Entries()
{
    std::vector<uint8_t> entries = { 0x05, 0x04, 0x15, 0x04, 0x02, 0x11, 0x04, 0x05 };
    entries.insert(entries.end(), kFb2Entries.begin(), kFb2Entries.end());
    entries.insert(entries.end(), { 0x05, 0x05 });
    return entries;
}
inline const char* const kFb1Text
    = "\r\nVAR\r\n  w : INT ;\t\r\n  inst : FB 2 ;\t\r\nEND_VAR\r\nVAR_TEMP\r\n  t : INT ;\t\r\nEND_VAR\r\n";

// The code of CALL #name as one network, its local data from byte `local`
// on (behind the FB's temporary variables): BLD `bld` (14 for an FB, 16
// for an SFB), the result of logic operation kept in L local.0, the number
// of the own instance DB in LW local+1 (L DINO, T LW), TDB, AUF DI [LW],
// AR2 kept in LD local+3; the copies in, the additions to AR2 and the UC
// (`call`); LAR2 LD local+3, the copies out; TDB, BLD `bld` + 1 and the
// block's BE.
inline std::vector<uint8_t> memberCallCode(uint8_t bld, uint8_t local, std::initializer_list<uint8_t> in,
    std::initializer_list<uint8_t> call, std::initializer_list<uint8_t> out)
{
    const uint8_t dino = uint8_t(local + 1);
    const uint8_t ar2 = uint8_t(local + 3);
    std::vector<uint8_t> code = { 0x10, bld, 0x41, 0x60, 0x00, local, 0xFB, 0x4D, 0x7E, 0x66, 0x00, dino, 0xFB, 0x7C, 0xFB, 0x69,
        0x00, dino, 0xFE, 0x6F, 0x00, ar2 };
    code.insert(code.end(), in);
    code.insert(code.end(), call);
    code.insert(code.end(), { 0xFE, 0x6B, 0x00, ar2 });
    code.insert(code.end(), out);
    code.insert(code.end(), { 0xFB, 0x7C, 0x10, uint8_t(bld + 1), 0x65, 0x00 });
    return code;
}

// CALL #inst (en := M 1.0, a := MW 10, b := MW 12, c := MW 14) of FB 1: the
// instance at 2.0.
inline const std::vector<uint8_t> kCallCode = memberCallCode(14, 2,
    {
        0x80, 0x01, // U M 1.0
        0x79, 0xDA, 0x00, 0x10, // = DIX [AR2,P#2.0]: en
        0x12, 0x0A, // L MW 10
        0xBE, 0x5E, 0x00, 0x20, // T DIW [AR2,P#4.0]: a
        0x12, 0x0E, // L MW 14
        0xBE, 0x5E, 0x00, 0x40, // T DIW [AR2,P#8.0]: c in
    },
    {
        0xFE, 0x0A, 0x00, 0x10, // +AR2 P#2.0: the instance
        0x75, 0x02, // UC FB 2
    },
    {
        0xBE, 0x5A, 0x00, 0x30, // L DIW [AR2,P#6.0]: b
        0x13, 0x0C, // T MW 12
        0xBE, 0x5A, 0x00, 0x40, // L DIW [AR2,P#8.0]: c out
        0x13, 0x0E, // T MW 14
    });

// FB 2 with its declaration text.
inline void putFb2(MemoryProgram& program)
{
    program.put(8, 2, mc7Image(8, 2, { 0x65, 0x00 }, kFb2Entries, {}, { 2 }, {}, 0));
    program.put(13, 2, documentationImage(13, 2, kFb2Text));
}

// FB 1 with the call of its instance of FB 2 as its one network, and its
// declaration text; 10 bytes of local data.
inline void putFb1(MemoryProgram& program)
{
    program.put(8, 1, mc7Image(8, 1, kCallCode, fb1Entries(), {}, { uint16_t(kCallCode.size() - 2) }, {}, 10));
    program.put(13, 1, documentationImage(13, 1, kFb1Text));
}

} // namespace tarlon::stl::test
