#pragma once

// Small programs for the cross-reference tests: S5 blocks from their MC5
// code in a program document, the statement engine of the German pack.

#include "document/CS5Doc.h"
#include "lists/xref/core/XrefList.h"
#include "stl/StlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarlon::test {

inline BlockKey xrefKey(uint8_t type, uint16_t number)
{
    BlockKey key;
    key.type = type;
    key.number = number;
    return key;
}

// Puts an S5 block of this code (header made for it) into the program.
inline void putCode(CS5Doc& program, uint8_t type, uint16_t number, const std::vector<uint8_t>& code)
{
    std::vector<uint8_t> image(10, 0);
    image.insert(image.end(), code.begin(), code.end());
    BlockKey key = xrefKey(type, number);
    key.length = uint16_t(image.size());
    Block* block = program.GetProgramFile().GetOrCreateBlock(key);
    ASSERT_TRUE(block);
    block->SetData(image, key);
    block->BuildHeader(type, HeaderForm::S5);
}

// OB 1 and PB 3 of a small S5 program:
//   OB 1  network 1: U E 1.0 / U( / O E 1.1 / O M 10.3 / ) / = A 2.0
//         network 2: L KF +5 / T MW 20
//         network 3: SPA PB 3 / BE
//   PB 3  U E 1.0 / = A 2.0 / L MW 20 / BE
inline void putSmallProgram(CS5Doc& program)
{
    putCode(program, 16, 1,
        { 0xC0, 0x01, 0xBA, 0x00, 0xC9, 0x01, 0x8B, 0x0A, 0xBF, 0x00, 0xD8, 0x82, 0x10, 0xFF, 0x30, 0x04, 0x00, 0x05,
            0x13, 0x14, 0x10, 0xFF, 0x75, 0x03, 0x65, 0x00 });
    putCode(program, 4, 3, { 0xC0, 0x01, 0xD8, 0x82, 0x12, 0x14, 0x65, 0x00 });
    program.RebuildKeyLists();
}

// OB n reading E 1.0 count times (lines 2 to count + 1), then BE.
inline void putRepeatedReads(CS5Doc& program, uint16_t number, int count)
{
    std::vector<uint8_t> code;
    for (int i = 0; i < count; ++i)
        code.insert(code.end(), { 0xC0, 0x01 });
    code.insert(code.end(), { 0x65, 0x00 });
    putCode(program, 16, number, code);
    program.RebuildKeyLists();
}

} // namespace tarlon::test
