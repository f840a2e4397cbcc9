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
};

const RealCodeCase kRealCodeCases[] = {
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
    }
}
