/*
 * Tests the way between block keys and their texts, and the relations between block types. Names
 * are formatted and parsed back, compared with and without a language pack, and cut to fit their
 * fields. The functions take neither pack nor context as an argument, so each test sets these up
 * as local objects before the first call. Results also depend on s7Mode, which some tests switch
 * halfway; the order of their lines matters.
 */
#include "BlockTestSupport.h"
#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "blocks/Messages.h"
#include "support/fakeplc/FakeAppContext.h"

#include <cstring>
#include <gtest/gtest.h>

namespace tarlon {
namespace {

using test::FakeAppContext;
using test::WithGermanPack;

BlockKey key(uint8_t type, uint16_t number)
{
    return test::blockKey(type, number);
}

using test::namedKey;

TEST(BlockKey, NewKeyIsZeroButForTheLibraryFlags)
{
    const BlockKey k;
    // The bytes not listed are zero, so byte 8 is the only one set. The comparison covers sizeof k
    // bytes and needs a key of at most 28.
    const uint8_t expected[28] = { 0, 0, 0, 0, 0, 0, 0, 0, 0x80 };
    EXPECT_EQ(std::memcmp(&k, expected, sizeof k), 0);
}

TEST(BlockNames, FormatBlockName)
{
    WithGermanPack pack;
    FakeAppContext app;
    app.s7Mode = true;
    struct Case
    {
        BlockKey key;
        bool padded;
        const char* text;
    };
    // The number starts at column five and takes at least three places, filled with zeros or, when
    // padded, with blanks: 1 gives "001" or "  1". Larger numbers are not cut, they lengthen the
    // text.
    const Case cases[] = {
        { key(1, 1), false, "DB   001" },
        { key(1, 1), true, "DB     1" },
        { key(250, 20), false, "SFC  020" },
        { key(251, 7), false, "SFCK 007" },
        { namedKey("AB"), false, "AB      " },
        { key(7, 5), false, "   " }, // no type name: the number lies behind the end
        { key(32 + 0, 0), false, "        " }, // a named key without a name
        { key(244, 1000), false, "FC   1000" },
        { key(244, 65535), true, "FC   65535" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatBlockName(c.key, c.padded), c.text) << c.text;
        // The longest case, "FC   65535", has 10 characters and needs one more byte for the
        // terminator.
        char buffer[11];
        EXPECT_STREQ(FormatBlockName(c.key, buffer, sizeof buffer, c.padded), c.text);
    }
}

// A 9-byte name field once took the whole text of S7 numbers of 1000 and
// more and ran past its end; the field now holds 8 characters that still
// name the block.
TEST(BlockNames, KeyNameFieldStaysInsideItsNineBytes)
{
    WithGermanPack pack;
    FakeAppContext app;
    app.s7Mode = true;
    struct Case
    {
        BlockKey key;
        const char* name;
    };
    // Blanks between type and number give way to keep eight characters: "FC   1000" would have
    // nine and loses one, while SFC with five digits has none left.
    const Case cases[] = {
        { key(1, 5), "DB   005" },
        { key(244, 1000), "FC  1000" },
        { key(244, 12345), "FC 12345" },
        { key(250, 12345), "SFC12345" },
    };
    for (Case c : cases) {
        // The filling shows whether formatting the name also writes into secondName; its first
        // byte must still be X afterwards.
        std::memset(c.key.secondName, 'X', sizeof c.key.secondName);
        SetFormattedKeyName(c.key);
        EXPECT_STREQ(c.key.name, c.name);
        EXPECT_EQ(c.key.secondName[0], 'X');
        BlockKey back;
        EXPECT_EQ(ParseBlockName(c.key.name, back), 1);
        EXPECT_EQ(+back.number, +c.key.number);
    }

    // Room for five characters and the terminator, so the text is cut before the number.
    char small[6];
    EXPECT_STREQ(FormatBlockName(key(1, 1), small, sizeof small, false), "DB   ");
}

TEST(BlockNames, EveryFormattedNameReadsBack)
{
    WithGermanPack pack;
    FakeAppContext app;
    app.s7Mode = true;
    const uint8_t types[] = { 1, 2, 4, 5, 6, 8, 10, 12, 13, 16, 17, 33, 49, 65, 81, 90, 91, 92, 100, 225, 237, 242,
        243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255 };
    for (uint8_t type : types) {
        for (uint16_t number : { 0, 7, 255 }) {
            std::string text = FormatBlockName(key(type, number), false);
            std::string typed;
            for (char c : text) {
                // Lower case and a blank after every character: "DB   007" turns into "d b       0
                // 0 7 ". The parser must ignore both. The cast is needed because tolower is
                // undefined for negative values.
                typed += char(std::tolower(static_cast<unsigned char>(c)));
                typed += ' ';
            }
            BlockKey back;
            EXPECT_EQ(ParseBlockName(typed, back), 1) << typed;
            EXPECT_EQ(+back.type, type) << typed;
            EXPECT_EQ(+back.number, number) << typed;
        }
    }
}

TEST(BlockNames, ParseBlockName)
{
    WithGermanPack pack;
    FakeAppContext app;

    BlockKey k;
    EXPECT_EQ(ParseBlockName("DB 300", k), 0); // S5 numbers end at 255
    // A refused number is still stored together with its type; only the return value tells that it
    // is out of range.
    EXPECT_EQ(+k.type, 1);
    EXPECT_EQ(+k.number, 300);
    app.s7Mode = true;
    EXPECT_EQ(ParseBlockName("DB 300", k), 1);
    app.s7Mode = false;

    EXPECT_EQ(ParseBlockName("DB -1", k), 0);
    // -1 is stored in 16 bits as 65535.
    EXPECT_EQ(+k.number, 65535);
    // A type without a number is accepted and means number 0.
    EXPECT_EQ(ParseBlockName("FB", k), 1);
    EXPECT_EQ(+k.type, 8);
    EXPECT_EQ(+k.number, 0);

    // The longest prefix decides, whatever its position.
    EXPECT_EQ(ParseBlockName("dxv 3", k), 1);
    EXPECT_EQ(+k.type, 17);
    EXPECT_EQ(ParseBlockName("SFCK 4", k), 1);
    // "SFC" with type 250 fits the start of this text too, but the longer "SFCK" wins.
    EXPECT_EQ(+k.type, 251);

    // The # marks a named block. It is not part of the name, which is put in upper case and filled
    // up to eight characters.
    EXPECT_EQ(ParseBlockName("#text1", k), 1);
    EXPECT_EQ(+k.type, 32);
    EXPECT_STREQ(k.name, "TEXT1   ");

    // With an unknown type the key is left alone, unlike the out-of-range number above.
    BlockKey untouched = key(16, 1);
    EXPECT_EQ(ParseBlockName("QQ 1", untouched), 0);
    EXPECT_EQ(+untouched.type, 16);
    EXPECT_EQ(+untouched.number, 1);
    EXPECT_EQ(ParseBlockName(std::string(300, 'D'), untouched), 0);
}

TEST(BlockNames, TypeIndexesAndSlots)
{
    WithGermanPack pack;
    FakeAppContext app;
    // Type 100 has an index and a name for each mode, so the same calls are repeated after the
    // switch.
    EXPECT_EQ(BlockTypeIndex(100, 1), 33);
    EXPECT_EQ(BlockTypeName(100), "TX");
    app.s7Mode = true;
    EXPECT_EQ(BlockTypeIndex(100, 1), 34);
    EXPECT_EQ(BlockTypeName(100), "UD");
    // -1 means that the type has no index.
    EXPECT_EQ(BlockTypeIndex(32, 1), -1);
    EXPECT_EQ(BlockTypeIndex(0, 1), -1);
    EXPECT_EQ(BlockTypeIndex(253, 0), 10);
    EXPECT_EQ(BlockTypeIndex(6, 0), -1);
    EXPECT_EQ(PlcBlockTypeName(247), "SDB");
    EXPECT_EQ(BlockTypeName(32), "");

    // S5 and S7 types share slots: 5 and 244 both have slot 5, 2 and 247 slot 1. 255 stands for no
    // slot.
    const std::pair<int, int> slots[] = { { 1, 0 }, { 2, 1 }, { 4, 2 }, { 8, 3 }, { 16, 4 }, { 5, 5 }, { 12, 6 },
        { 244, 5 }, { 247, 1 }, { 250, 2 }, { 253, 6 }, { 32, 255 }, { 6, 255 } };
    for (auto [type, slot] : slots)
        EXPECT_EQ(BlockTypeSlot(type), slot) << type;
}

// Without a current language pack the built-in names serve; they must be
// the ones the German pack holds.
TEST(BlockNames, BuiltInNamesMatchTheLanguagePack)
{
    FakeAppContext app;
    const std::optional<std::string> prefixes = test::germanPack().string(msg::kTypePrefixes);
    const std::optional<std::string> plcNames = test::germanPack().string(msg::kPlcTypeNames);
    // Both are dereferenced or relied on below, so the test ends here if one is absent.
    ASSERT_TRUE(prefixes && plcNames);
    // Must be collected before the German pack becomes current. The separators keep a character
    // that slipped from one name into the next from going unnoticed.
    std::string builtIn;
    for (int type = 0; type < 256; ++type)
        builtIn += BlockTypeName(type, false) + "|" + PlcBlockTypeName(type) + ";";
    WithGermanPack pack;
    std::string fromPack;
    for (int type = 0; type < 256; ++type)
        fromPack += BlockTypeName(type, false) + "|" + PlcBlockTypeName(type) + ";";
    EXPECT_EQ(builtIn, fromPack);
    EXPECT_EQ(std::count(prefixes->begin(), prefixes->end(), '\n'), 47);

    // A pack without the lists gives empty names.
    platform::ResourcePack empty;
    // Takes over from the German pack for the rest of the test. It is declared after the pack it
    // points to and so is destroyed first.
    platform::ScopedResourcePack none(&empty);
    EXPECT_EQ(BlockTypeName(1), "");
    EXPECT_EQ(FormatBlockName(key(1, 1)), "   ");
}

TEST(BlockTypes, GroupsAndRelations)
{
    FakeAppContext app;
    // In S5 mode 244 does not count as a PLC block type, yet its link to comment type 246 holds in
    // both directions.
    EXPECT_FALSE(IsPlcBlockType(244));
    EXPECT_FALSE(IsCommentBlockType(246));
    EXPECT_EQ(CommentTypeOf(244), 246);
    EXPECT_EQ(BaseTypeOf(246), 244);
    EXPECT_EQ(PreHeaderTypeOf(16), 0);
    EXPECT_TRUE(IsCommentBlockType(32));
    app.s7Mode = true;
    EXPECT_TRUE(IsPlcBlockType(244));
    EXPECT_TRUE(IsCodeBlockType(244));
    EXPECT_FALSE(IsCodeBlockType(1));
    EXPECT_EQ(PreHeaderTypeOf(16), 243);
    // 16 leads to 243 but 243 does not lead back, which is why the loop below leaves 16 out of
    // that check.
    EXPECT_EQ(BaseTypeOf(243), 0);
    EXPECT_EQ(PreHeaderTypeOf(4), 0);
    EXPECT_EQ(PreHeaderTypeOf(2), 0);
    EXPECT_EQ(CommentTypeOf(6), 0);
    // A comment type is its own comment type.
    EXPECT_EQ(CommentTypeOf(91), 91);
    EXPECT_EQ(PreHeaderTypeOf(13), 0);

    // Every companion leads back to its block.
    for (int type : { 1, 2, 4, 5, 8, 12, 16, 244, 247, 250, 253 }) {
        EXPECT_EQ(BaseTypeOf(CommentTypeOf(type)), type) << type;
        EXPECT_TRUE(IsCommentBlockType(CommentTypeOf(type))) << type;
        if (const int pre = PreHeaderTypeOf(type); pre && type != 16) {
            EXPECT_EQ(BaseTypeOf(pre), type) << type;
            EXPECT_TRUE(IsPreHeaderBlockType(pre)) << type;
        }
        EXPECT_EQ(DocFileTypeOf(type), 32);
    }
    EXPECT_EQ(DocFileTypeOf(6), 0);
}

TEST(BlockTypes, DocumentationFileKeys)
{
    struct Case
    {
        uint8_t type;
        uint16_t number;
        int result;
        const char* name;
    };
    // The name always has eight characters. Up to three digits follow a dot; a fourth takes the
    // place of the dot, and a fifth that of the O, as in "FCD12345".
    const Case cases[] = {
        { 8, 7, 1, "FBDO.007" },
        { 247, 1, 1, "SDDO.001" },
        { 250, 20, 1, "SCDO.020" },
        { 8, 1234, 1, "FBDO1234" },
        { 244, 12345, 1, "FCD12345" },
    };
    for (const Case& c : cases) {
        BlockKey out;
        EXPECT_EQ(MakeDocFileKey(key(c.type, c.number), out), c.result);
        EXPECT_EQ(+out.type, 32);
        EXPECT_STREQ(out.name, c.name);
    }
    BlockKey out;
    // A comment type has no documentation file and gives 0, but type and number of the result are
    // filled in all the same.
    EXPECT_EQ(MakeDocFileKey(key(91, 3), out), 0);
    EXPECT_EQ(+out.type, 32);
    EXPECT_EQ(+out.number, 3);
}

} // namespace
} // namespace tarlon
