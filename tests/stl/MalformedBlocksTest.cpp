// Blocks from uploads and foreign programs whose lengths, counts and codes
// lie: each lists without reading out of bounds, tells what it met, and
// what it could read compiles back unchanged.

#include "MemoryProgram.h"
#include "StlTestSupport.h"

#include "stl/FrontDoor.h"
#include "stl/LineTypes.h"

#include <gtest/gtest.h>

using namespace tarlon::stl;
using tarlon::stl::test::commentImage;
using tarlon::stl::test::keyOf;
using tarlon::stl::test::MemoryProgram;
using tarlon::stl::test::s5Image;

namespace {

class MalformedBlocks : public ::testing::Test
{
protected:
    LineListPtr list(uint8_t type, uint16_t number)
    {
        BlockKey key = keyOf(type, number);
        return BlockToLines(key, &program, false);
    }
    void expectRoundTrip(uint8_t type, uint16_t number)
    {
        const std::vector<uint8_t> before = *program.get(type, number);
        BlockKey key = keyOf(type, number);
        LineListPtr lines = BlockToLines(key, &program, false);
        ASSERT_TRUE(lines);
        ASSERT_EQ(LinesToBlock(*lines, &program, key), 1);
        EXPECT_EQ(*program.get(type, number), before);
    }

    test::S5Engine engine;
    MemoryProgram program;
};

int countType(const LineList& l, int type)
{
    int n = 0;
    for (const TextLine& line : l)
        n += line.lineType == type;
    return n;
}

} // namespace

TEST_F(MalformedBlocks, UnknownOpcodesBecomeUndecodableWordsThatCompileBack)
{
    // 0x18 is illegal; a two-word load cut off by the block end.
    program.put(16, 1, s5Image(16, 1, { 0x18, 0x00, 0xC0, 0x00, 0xFE, 0x12, 0x30, 0x04 }));
    LineListPtr lines = list(16, 1);
    ASSERT_TRUE(lines);
    EXPECT_EQ(GetListingStatus(), 5);
    EXPECT_EQ(countType(*lines, LtUndecodable), 3);
    EXPECT_EQ(std::string(std::next(lines->begin())->text, 9), "??? 18 00");
    expectRoundTrip(16, 1);
}

TEST_F(MalformedBlocks, HeaderLengthBeyondTheImageIsCut)
{
    std::vector<uint8_t> image = s5Image(16, 2, { 0xC0, 0x00, 0x65, 0x00 });
    image[8] = 0xFF;
    image[9] = 0xFF;
    program.put(16, 2, image);
    LineListPtr lines = list(16, 2);
    ASSERT_TRUE(lines);
    EXPECT_EQ(GetListingStatus(), 5);
    EXPECT_EQ(countType(*lines, LtObStatement), 2);

    // A header shorter than its own 5 words lists as an empty block.
    image[8] = 0;
    image[9] = 2;
    program.put(16, 3, image);
    lines = list(16, 3);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->size(), 1u);
    // An image shorter than a header.
    program.put(16, 4, { 0x70, 0x70, 0x10 });
    EXPECT_TRUE(list(16, 4));
}

TEST_F(MalformedBlocks, JumpsOutOfTheBlockKeepTheirCode)
{
    const std::vector<uint8_t> fb = { 0x2D, 0x05, 'F', 'B', ' ', ' ', ' ', ' ', ' ', ' ', //
        0xFA, 0x7F, // a jump far behind the block end
        0x2D, 0x80, // and far before its start
        0x65, 0x00 };
    program.put(8, 1, s5Image(8, 1, fb));
    LineListPtr lines = list(8, 1);
    ASSERT_TRUE(lines);
    int unresolved = 0;
    for (const TextLine& l : *lines)
        if (std::string(l.text + 11, 2) == "=?")
            ++unresolved;
    EXPECT_EQ(unresolved, 2);
    expectRoundTrip(8, 1);
}

TEST_F(MalformedBlocks, CallsWhoseJumpRunsPastTheCode)
{
    // SPA FB 2 whose jump word claims 200 words; FB 2 has two parameters, the
    // second a KG of two words of which one is there.
    const std::vector<uint8_t> fb2 = { 0x2D, 0x0B, 'Z', 'W', 'E', 'I', ' ', ' ', ' ', ' ', //
        0x02, 0x80, 'A', 'A', 'A', 'A', 0x04, 0x08, 'K', 'G', 'K', 'G', 0x65, 0x00 };
    program.put(8, 2, s5Image(8, 2, fb2));
    program.put(16, 5, s5Image(16, 5, { 0x3D, 0x02, 0x2D, 0xC8, 0xC0, 0x00, 0x00, 0x00 }));
    LineListPtr lines = list(16, 5);
    ASSERT_TRUE(lines);
    EXPECT_EQ(countType(*lines, LtObCallParam), 2);
    expectRoundTrip(16, 5);

    // An FB image whose parameter count runs past the image.
    std::vector<uint8_t> liar = s5Image(8, 3, { 0x2D, 0xFF, 'L', 'I', 'A', 'R', ' ', ' ', ' ', ' ', 0x02, 0x80 });
    program.put(8, 3, liar);
    program.put(16, 6, s5Image(16, 6, { 0x3D, 0x03, 0x2D, 0x02, 0xC0, 0x00, 0x65, 0x00 }));
    lines = list(16, 6);
    ASSERT_TRUE(lines);
    EXPECT_EQ(countType(*lines, LtObCallParam), 0);
    EXPECT_TRUE(list(8, 3));
}

TEST_F(MalformedBlocks, CommentRecordsThatOverrunTheirBlock)
{
    program.put(16, 7, s5Image(16, 7, { 0xC0, 0x00, 0xC0, 0x01, 0x65, 0x00 }));
    std::vector<uint8_t> comments = commentImage(81, 7, { { false, 1, "Titel" }, { true, 1, "erste" } });
    // A third record that claims 100 characters of which three are there.
    comments.insert(comments.end(), { 0x02, 0x80, 0x80 | 100, 'a', 'b', 'c' });
    comments[8] = 0x7F; // and a length in words beyond the image
    comments[9] = 0xFF;
    program.put(81, 7, comments);
    LineListPtr lines = list(16, 7);
    ASSERT_TRUE(lines);
    auto at = std::next(lines->begin());
    EXPECT_EQ(std::string(at->text + 47, 5), "erste");
    ++at;
    EXPECT_EQ(std::string(at->text + 47, 3), "abc") << "what the image holds of the record";
}

TEST_F(MalformedBlocks, LabelBlocksThatLie)
{
    const std::vector<uint8_t> fb = { 0x2D, 0x05, 'F', 'B', ' ', ' ', ' ', ' ', ' ', ' ', //
        0xC0, 0x00, 0xFA, 0xFF, 0x65, 0x00 };
    program.put(8, 4, s5Image(8, 4, fb));
    // Entries claimed beyond the image, one for an address no line has,
    // then the label of the jump target.
    std::vector<uint8_t> labels = { 13, 4, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'N', 'O', 'N', 'E', 3, 0, 'L', 'O', 'O', 'P', 10, 0 };
    program.put(13, 4, labels);
    LineListPtr lines = list(8, 4);
    ASSERT_TRUE(lines);
    bool found = false;
    for (const TextLine& l : *lines)
        found = found || std::string(l.label, 4) == "LOOP";
    EXPECT_TRUE(found) << "an entry that matches no line does not hold back the ones behind it";
}

TEST_F(MalformedBlocks, CallWithMoreWordsThanTheFbDeclaresKeepsItsJump)
{
    // FB 9 declares one parameter; the call hands over three words. The
    // jump over them stays as it is, and the two extra words list as
    // statements, so that the program does what it did.
    const std::vector<uint8_t> fb9 = { 0x2D, 0x08, 'E', 'I', 'N', 'S', ' ', ' ', ' ', ' ', //
        0x02, 0x80, 'E', 'I', 'N', '1', 0x65, 0x00 };
    program.put(8, 9, s5Image(8, 9, fb9));
    program.put(16, 8, s5Image(16, 8, { 0x3D, 0x09, 0x2D, 0x04, 0xC0, 0x00, 0xC0, 0x01, 0xC0, 0x02, 0x65, 0x00 }));
    LineListPtr lines = list(16, 8);
    ASSERT_TRUE(lines);
    EXPECT_EQ(countType(*lines, LtObCallParam), 1);
    expectRoundTrip(16, 8);
}
