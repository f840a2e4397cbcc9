// S7 blocks listed with their declaration part and code part, and compiled
// back to the same images.

#include "S7TestSupport.h"

#include "stl/FbListing.h"
#include "stl/FrontDoor.h"
#include "stl/LineTypes.h"
#include "stl/S7Compiler.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::stl;
using namespace tarlon::stl::test;

namespace {

class S7Listing : public S7BlockTest
{
protected:
    // Lists the block, saves it, lists it again and saves that: the second
    // listing shows the same lines, the second save writes the same image.
    void expectListedTheSameAfterASave(uint8_t type, uint16_t number, LineList& lines)
    {
        ASSERT_EQ(LinesToBlock(lines, &program, keyOf(type, number)), 1);
        const std::vector<uint8_t> saved = stored(type, number);
        LineListPtr again = list(type, number);
        ASSERT_TRUE(again);
        EXPECT_EQ(texts(*again), texts(lines));
        ASSERT_EQ(LinesToBlock(*again, &program, keyOf(type, number)), 1);
        EXPECT_EQ(hexBytes(stored(type, number)), hexBytes(saved));
    }
};

// FC 1: IN a INT, OUT b BOOL, TEMP t WORD; two networks: L MW 10, T MW 12 |
// BE.
const std::vector<uint8_t> kFcCode = { 0x12, 0x0A, 0x13, 0x0C, 0x65, 0x00 };
const std::vector<uint8_t> kFcEntries = { 5, 1, 1, 2, 4, 5 };

} // namespace

TEST_F(S7Listing, AnFcListsItsDeclarationsAndNetworksAndCompilesBackToTheSameImage)
{
    // The network lengths leave out the final BE, which belongs to no
    // network; the local data are what TEMP takes (a WORD).
    const std::vector<uint8_t> image = mc7Image(244, 1, kFcCode, kFcEntries, {}, { 4, 0 }, {}, 2);
    program.put(244, 1, image);
    program.put(245, 1,
        documentationImage(245, 1,
            "\r\nVAR_INPUT\r\n  a : INT ;\t//the input\r\nEND_VAR\r\nVAR_OUTPUT\r\n  b : BOOL ;\t\r\nEND_VAR\r\n"
            "VAR_TEMP\r\n  t : WORD ;\t\r\nEND_VAR\r\n"));
    LineListPtr lines = list(244, 1);
    ASSERT_TRUE(lines);
    struct Expected
    {
        int type;
        const char* address;
        const char* section;
        const char* name;
        const char* dataType;
        const char* comment;
    };
    const Expected declarations[] = {
        { LtS7DeclFb, "000.0", "IN", "a", "INT", "the input" },
        { LtS7DeclFb, "002.0", "OUT", "b", "BOOL", "" },
        { LtS7DeclFb, "000.0", "TEMP", "t", "WORD", "" }, // the temporary data start at 0
    };
    auto it = lines->begin();
    EXPECT_EQ(it->lineType, LtS7HeadFb);
    for (const Expected& e : declarations) {
        ++it;
        EXPECT_EQ(it->lineType, e.type);
        EXPECT_EQ(field(*it, 0, 5), e.address);
        EXPECT_EQ(field(*it, 6, 12), e.section);
        EXPECT_EQ(DeclName(*it), e.name);
        EXPECT_EQ(field(*it, DeclTypeCol(it->lineType), DeclValueCol(it->lineType)), e.dataType);
        EXPECT_EQ(DeclComment(*it), e.comment);
    }
    std::vector<std::string> rest;
    for (auto c = std::next(it); c != lines->end(); ++c)
        rest.push_back(field(*c, 0, 40));
    // The separator in front of network 2 comes from the network table.
    EXPECT_EQ(rest, std::vector<std::string>({ "Netzwerk 1 von 2", "     :L    MW  10", "     :T    MW  12",
                        "     :BLD   255", "Netzwerk 2 von 2", "     :BE" }));

    ASSERT_EQ(LinesToBlock(*lines, &program, keyOf(244, 1)), 1);
    EXPECT_EQ(stored(244, 1), image) << "code, interface and network table byte for byte";
    const std::vector<uint8_t> doc = stored(245, 1);
    EXPECT_EQ(std::string(doc.begin() + 36, doc.end()),
        "\r\nVAR_INPUT\r\n  a : INT ;\t//the input\r\nEND_VAR\r\nVAR_OUTPUT\r\n  b : BOOL ;\t\r\nEND_VAR\r\n"
        "VAR_TEMP\r\n  t : WORD ;\t\r\nEND_VAR\r\n");
    // Without titles and comments: the fixed network part, the 5 interface
    // bytes, networks 2 with their entry sizes 0, no jumps.
    const std::vector<uint8_t> comments = stored(246, 1);
    EXPECT_EQ(std::vector<uint8_t>(comments.begin() + 36, comments.end()),
        std::vector<uint8_t>({ 0x06, 0x07, 0x00, 0x08, 0x00, 0x06, 0x00, 0x00, 0x03, 0x04, 0x00, 0x00, 0x00, 0x02, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 }));
}

TEST_F(S7Listing, EveryInterfaceTypeCodeListsAndCompilesBack)
{
    program.put(8, 2, mc7Image(8, 2, { 0x65, 0x00 }, { 5, 1, 1, 2 }, {}, { 2 }, {}, 4));
    const BlockKey key = keyOf(8, 1);
    struct Case
    {
        Row row;
        const char* address;
        const char* shownType;
        const char* shownValue;
    };
    const std::vector<Case> cases = {
        { { 'D', "IN", "b", "BOOL", "TRUE", "a bool" }, "000.0", "BOOL", "TRUE" },
        { { 'D', "IN", "by", "BYTE", "42", "" }, "001.0", "BYTE", "042" },
        { { 'D', "IN", "c", "CHAR", "'A", "" }, "002.0", "CHAR", " 65" },
        { { 'D', "OUT", "w", "WORD", "W#16#BEEF", "" }, "004.0", "WORD", "48879" },
        { { 'D', "OUT", "i", "INT", "-2", "" }, "006.0", "INT", "   -2" },
        { { 'D', "IN_OUT", "dw", "DWORD", "DW#16#12345678", "" }, "008.0", "DWORD", "305419896" },
        { { 'D', "STAT", "di", "DINT", "-70000", "" }, "012.0", "DINT", "  -70000" },
        { { 'D', "STAT", "r", "REAL", "1.5", "" }, "016.0", "REAL", "+1.500000e+000" },
        { { 'D', "STAT", "d", "DATE", "1993-01-01", "" }, "020.0", "DATE", "1993-01-01" },
        { { 'D', "STAT", "tod", "TIME_OF_DAY", "12:34:56.789", "" }, "022.0", "TIME_OF_DAY", "12:34:56.789" },
        { { 'D', "STAT", "t", "TIME", "1D1H1M1S1MS", "" }, "026.0", "TIME", "1D 1H 1M 1S 1MS" },
        { { 'D', "STAT", "s5", "S5TIME", "1S500MS", "" }, "030.0", "S5TIME", "1S500MS" },
        { { 'D', "STAT", "dt", "DATE_AND_TIME", "95-03-14-12:30:45", "" }, "032.0", "DATE_AND_TIME",
            "95-03-14-12:30:45.000" },
        { { 'D', "STAT", "arr", "ARRAY[1..10]", "", "" }, "040.0", "ARRAY[1..10]", "" },
        { { 'D', "STAT", "", "INT", "", "" }, "040.0", "INT", "" }, // the element type; 10 x 2 bytes
        { { 'D', "STAT", "st", "STRUCT", "", "" }, "060.0", "STRUCT", "" }, // no members, no bytes
        { { 'D', "STAT", "s", "STRING[10]", "'abc'", "" }, "060.0", "STRING[10]", "'abc'" },
        { { 'D', "IN", "p", "POINTER", "", "" }, "072.0", "POINTER", "" },
        { { 'D', "STAT", "inst", "FB 2", "", "" }, "078.0", "FB     2", "" }, // INT and BOOL of FB 2: 4 bytes
        { { 'D', "IN", "any", "ANY", "", "" }, "082.0", "ANY", "" },
        { { 'D', "IN", "bfb", "BLOCK_FB", "", "" }, "092.0", "BLOCK_FB", "" },
        { { 'D', "IN", "bfc", "BLOCK_FC", "", "" }, "094.0", "BLOCK_FC", "" },
        { { 'D', "IN", "bdb", "BLOCK_DB", "", "" }, "096.0", "BLOCK_DB", "" },
        { { 'D', "IN", "bsdb", "BLOCK_SDB", "", "" }, "098.0", "BLOCK_SDB", "" },
        { { 'D', "STAT", "sfb", "SFB 4", "", "" }, "100.0", "SFB    4", "" },
        { { 'D', "IN", "z", "COUNTER", "", "" }, "100.0", "COUNTER", "" },
        { { 'D', "IN", "tm", "TIMER", "", "" }, "102.0", "TIMER", "" },
        { { 'D', "TEMP", "tmp", "INT", "", "" }, "000.0", "INT", "" },
    };
    std::vector<Row> rows;
    for (const Case& c : cases)
        rows.push_back(c.row);
    for (const Row& r : std::vector<Row> { { 'N', "first network" }, { 'S', "", "L    MW 10", "load it" },
             { 'S', "", "T    MW 12", "" }, { 'S', "", "BE", "" } })
        rows.push_back(r);
    LineList lines = buildList(key, rows, &program);
    ASSERT_EQ(LinesToBlock(lines, &program, key), 1);
    LineListPtr again = list(8, 1);
    ASSERT_TRUE(again);
    EXPECT_EQ(texts(*again), texts(lines));
    auto line = std::next(again->begin());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.b + " " + c.row.c);
        EXPECT_EQ(field(*line, 0, 5), c.address);
        EXPECT_EQ(field(*line, DeclTypeCol(LtS7DeclFb), DeclValueCol(LtS7DeclFb)), c.shownType);
        EXPECT_EQ(field(*line, DeclValueCol(LtS7DeclFb), DeclCommentCol(LtS7DeclFb)), c.shownValue);
        ++line;
    }

    // The interface: the entries with the extra bytes of STRING (declared
    // length), ARRAY (dimensions and bounds), STRUCT (member count) and the
    // instances (block number, a zero byte, the instance's size), then the
    // start values, numbers low byte first.
    const std::vector<uint8_t> image = stored(8, 1);
    const S7BSTKopf h = *ReadMc7Header(image);
    const auto interface = std::vector<uint8_t>(image.begin() + 36 + h.MC7Len.value(),
        image.begin() + 36 + h.MC7Len.value() + h.SSBLen.value());
    const std::vector<uint8_t> expected = {
        0x01, 0x00, 0x00, 0x47, 0x00, 0x33, 0x00, // a code block (bytes 1-2: 0), 71 entry bytes, 51 value bytes
        0x01, 0x09, 0x02, 0x09, 0x03, 0x09, 0x04, 0x0A, 0x05, 0x0A, 0x06, 0x0B, // BOOL .. DWORD
        0x07, 0x0C, 0x08, 0x0C, 0x09, 0x0C, 0x0A, 0x0C, 0x0B, 0x0C, 0x0C, 0x0C, 0x0E, 0x0C, // DINT .. DT
        0x10, 0x04, 0x01, 0x01, 0x00, 0x0A, 0x00, 0x05, 0x04, // ARRAY[1..10] OF INT
        0x11, 0x04, 0x00, 0x13, 0x0C, 0x0A, 0x14, 0x01, // STRUCT, STRING[10], POINTER
        0x15, 0x02, 0x00, 0x00, 0x04, 0x00, // FB 2, its INT and BOOL taking 4 bytes
        0x16, 0x01, 0x17, 0x01, 0x18, 0x01, 0x19, 0x01, 0x1A, 0x01, // ANY, BLOCK_FB .. BLOCK_SDB
        0x1B, 0x04, 0x00, 0x00, 0x00, 0x00, 0x1C, 0x01, 0x1D, 0x01, 0x05, 0x05, // SFB 4 (not in the program), COUNTER, TIMER, TEMP INT
        0x01, 0x2A, 0x41, 0xEF, 0xBE, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, // TRUE, 42, 'A', BEEF, -2, 12345678
        0x90, 0xEE, 0xFE, 0xFF, 0x00, 0x00, 0xC0, 0x3F, 0x48, 0x04, // -70000, 1.5, 1993-01-01
        0x95, 0x2C, 0xB3, 0x02, 0xC9, 0x38, 0x5E, 0x05, 0x50, 0x01, // 12:34:56.789, 1D1H1M1S1MS, 1S500MS
        0x95, 0x03, 0x14, 0x12, 0x30, 0x45, 0x00, 0x03, // DT with weekday
        0x0A, 0x03, 0x61, 0x62, 0x63, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // STRING[10] 'abc'
        0x00, // padded to an even length
    };
    EXPECT_EQ(interface, expected);
}

TEST_F(S7Listing, AnUnknownTypeCodeIsListedOnlyWhenTheUserSaysSo)
{
    // Entries: INT, type 13 (unknown), BOOL; no declaration text: generated
    // names in entry order.
    program.put(244, 2, mc7Image(244, 2, { 0x65, 0x00 }, { 5, 1, 13, 1, 1, 1 }, {}, { 2 }, {}, 6));
    LineListPtr quiet = list(244, 2);
    ASSERT_TRUE(quiet) << "many blocks in a row: no question, the entry is listed";
    std::vector<std::string> names;
    for (const TextLine& l : *quiet)
        if (IsDeclarationLine(l))
            names.push_back(DeclName(l));
    EXPECT_EQ(names, std::vector<std::string>({ "TEMP000", "TEMP001", "TEMP002" }));

    ScopedSwitch<bool> ask(engine.context().suppressListingQuestions, false);
    EXPECT_FALSE(list(244, 2)) << "the default answer is No";
    EXPECT_EQ(GetListingStatus(), 4);
}

// A foreign data block whose interface holds entries of type 0 (found by
// the s7_listing fuzz target): they list as rows, but a row of type 0 is an
// empty one and gets no entry; the outer structure still counted it, so
// the block saved had a structure of four members with two entries behind
// it. It counts the entries written.
TEST_F(S7Listing, TheOuterStructureOfADataBlockCountsOnlyTheEntriesWritten)
{
    const std::vector<uint8_t> entries = { S7Struct, SectionStat, 4, S7Int, SectionStat, 0, 0, S7Bool, SectionStat, 0, 0 };
    program.put(1, 3, mc7Block(1, 3, std::vector<uint8_t>(4, 0), mc7Interface(kInterfaceGlobalDb, 3, entries, {}), {}, 0));
    LineListPtr lines = list(1, 3);
    ASSERT_TRUE(lines);
    ASSERT_EQ(LinesToBlock(*lines, &program, keyOf(1, 3)), 1);
    const std::vector<uint8_t> image = stored(1, 3);
    const Mc7Segments written = SplitMc7Image(image);
    EXPECT_EQ(hexBytes(written.interface), hexBytes(mc7Interface(kInterfaceGlobalDb, 3,
        { S7Struct, SectionStat, 2, S7Int, SectionStat, S7Bool, SectionStat }, {})));
}

// The structure an instance takes from its FB when saved (found by the
// s7_listing fuzz target, a foreign block growing with every save): an
// entry cut by the end of the FB's interface was taken whole, and where the
// structure was put it took the entries behind it for its members; a value
// area shorter than its entries say gave the instance too few values, and
// the next block's values slid into its place. Only whole entries are
// taken, and the missing values are zeros.
TEST_F(S7Listing, AnInstanceTakesOnlyWholeEntriesAndAllTheirValuesFromItsBlock)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> entries;
        std::vector<uint8_t> structure;
        std::vector<uint8_t> values;
    };
    const Case cases[] = {
        { "a structure cut by the list's end", { S7Int, SectionIn, S7Struct, SectionStat, 3, S7Int, SectionStat },
            { S7Struct, SectionStat, 1, S7Int, SectionIn }, {} },
        { "an INT whose start value is missing", { S7Int, SectionStat | kKindHasValue },
            { S7Struct, SectionStat, 1, S7Int, SectionStat | kKindHasValue }, { 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.put(8, 5, mc7Block(8, 5, { 0x65, 0x00 }, mc7Interface(0x01, 0, c.entries, {}), { 0, 0, 0, 0 }, 0));
        const InstanceImage instance = InstanceStructure(&program, S7FbInstance, 5);
        EXPECT_EQ(hexBytes(instance.structure), hexBytes(c.structure));
        EXPECT_EQ(hexBytes(instance.values), hexBytes(c.values));
    }
}

// An instance entry may stand without the structure of its FB, or with one
// cut by the end of the interface (found by the s7_listing fuzz target):
// it listed with no room, or the room of the cut structure, while the
// compiler wrote its FB's structure behind it, so every variable after it
// moved on the next listing, the local data with them. It lists with the
// size of its FB. Ahead of an instance of the same FB that has a structure
// of its own, the compiler gave it that structure and the other one its
// FB's; each keeps its own now.
TEST_F(S7Listing, AnInstanceWithoutItsWholeStructureTakesTheRoomOfItsFb)
{
    putFb3AndDb5(program);
    const std::vector<uint8_t> interfaces[] = {
        { S7FbInstance, SectionStat, 3, S7Int, SectionStat },
        { S7FbInstance, SectionStat, 3, S7FbInstance, SectionStat, 3, S7Struct, SectionStat, 1, S7Int, SectionStat },
        // ARRAY[0..4095] OF BYTE, the first of 40 members
        { S7FbInstance, SectionStat, 3, S7Struct, SectionStat, 40, S7Array, SectionStat, 1, 0x00, 0x00, 0xFF, 0x0F,
            S7Byte, SectionStat },
    };
    for (const std::vector<uint8_t>& entries : interfaces) {
        SCOPED_TRACE(hexBytes(entries));
        program.put(8, 7, mc7Block(8, 7, { 0x65, 0x00 }, mc7Interface(0x01, 0, entries, {}), { 0, 0, 0, 0 }, 0));
        LineListPtr lines = list(8, 7);
        ASSERT_TRUE(lines);
        const TextLine& instance = *std::next(lines->begin());
        EXPECT_EQ(instance.code[4] | (instance.code[5] << 8), 8) << "the 8 bytes of FB 3's instance";
        expectListedTheSameAfterASave(8, 7, *lines);
    }
}

// Where an instance stands among the entries (found by the s7_listing fuzz
// target). Inside a structure it was not looked for among the block's
// instances, and the compiler wrote its FB's structure in place of its own.
// In the structure an instance takes from its FB, whose temporary data are
// left out, an instance entry of that FB without a structure came to stand
// before the FB's next structure entry, which it was then read to own, and
// the entries behind went into it; it gets an empty structure there.
TEST_F(S7Listing, AnInstanceKeepsItsRoomInsideAStructureAndInTheStructureOfItsFb)
{
    putFb3AndDb5(program);
    // FB 9: an instance of FB 3 without a structure, TEMP INT, OUT STRUCT.
    program.put(8, 9, mc7Block(8, 9, { 0x65, 0x00 },
        mc7Interface(0x01, 0, { S7FbInstance, SectionStat, 3, S7Int, SectionTemp, S7Struct, SectionOut, 0 }, {}),
        { 0, 0, 0, 0 }, 2));
    const std::vector<uint8_t> interfaces[] = {
        // A structure of an instance of FB 3 with a structure of its own
        // (one INT) and an INT.
        { S7Struct, SectionStat, 2, S7FbInstance, SectionStat, 3, S7Struct, SectionStat, 1, S7Int, SectionStat, S7Int,
            SectionStat },
        { S7FbInstance, SectionStat, 9, S7Int, SectionStat },
    };
    for (const std::vector<uint8_t>& entries : interfaces) {
        SCOPED_TRACE(hexBytes(entries));
        program.put(8, 7, mc7Block(8, 7, { 0x65, 0x00 }, mc7Interface(0x01, 0, entries, {}), { 0, 0, 0, 0 }, 0));
        LineListPtr lines = list(8, 7);
        ASSERT_TRUE(lines);
        expectListedTheSameAfterASave(8, 7, *lines);
    }
}

// A statement of five words that opens like an SFC call's BLD 7 (found by
// the s7_listing fuzz target): with no call behind it the listing went on
// one word after it, its last four words listed again as statements of
// their own and were written twice by the compiler. It goes on behind it.
TEST_F(S7Listing, AStatementOpeningLikeACallThatIsNoneListsOnce)
{
    expectListedAndCompiledBack(244, 9,
        mc7Image(244, 9, { 0x10, 0x07, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x65, 0x00 }, {}, {}, { 12 }, {}, 0),
        { "CALL SFC     0\n     :BE" });
}

TEST_F(S7Listing, WithSymbolAndAbsoluteOperandCommentsStandElevenColumnsFurther)
{
    const BlockKey key = keyOf(244, 3);
    LineList lines = buildList(key, { { 'N', "" }, { 'S', "", "L    MW 10", "the count" }, { 'S', "", "BE", "" } }, &program);
    ASSERT_EQ(LinesToBlock(lines, &program, key), 1);
    const int col = GetCommentCol(LtS7Statement);
    LineListPtr plain = list(244, 3);
    ASSERT_TRUE(plain);
    EXPECT_EQ(field(*std::next(plain->begin(), 2), col, col + 9), "the count");

    ScopedSwitch<bool> symbolic(engine.context().settings.symbolicDisplay, true);
    ScopedSwitch<bool> absolute(engine.context().settings.symbolAbsOperand, true);
    LineListPtr shifted = list(244, 3);
    ASSERT_TRUE(shifted);
    const TextLine& load = *std::next(shifted->begin(), 2);
    EXPECT_EQ(field(load, col + 11, col + 20), "the count");
    EXPECT_TRUE(load.flags & LineShifted);
    const std::vector<uint8_t> comments = stored(246, 3);
    ASSERT_EQ(LinesToBlock(*shifted, &program, key), 1);
    EXPECT_EQ(stored(246, 3), comments) << "the comment is read from where it stands";
}

TEST(S7InlineData, AStatementKeepsItsInlineBlockAndTheNextStatementMovesOn)
{
    // A statement form that carries an inline block of the length in its
    // second word.
    EngineContext context;
    ScopedEngineContext scope(context);
    ASSERT_EQ(context.instructions.loadText("INL|INL  @A[D]|0-65535 |0111 0111 0000 0000 AAAA AAAA AAAA AAAA|400|0\n"
                                            "BE|BE||0110 0101 0000 0000|100|0\n"),
        0);
    context.settings.s7Mode = true;
    context.suppressListingQuestions = true;
    InstallS7Engine(context.hooks);
    S7Program program;
    std::vector<uint8_t> code = { 0x77, 0x00, 0x00, 0x0A, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x65, 0x00 };
    // The network takes the code but the final BE.
    const std::vector<uint8_t> image = mc7Image(244, 1, code, {}, {}, { uint16_t(code.size() - 2) }, {}, 0);
    program.put(244, 1, image);
    BlockKey key = keyOf(244, 1);
    LineListPtr lines = BlockToLines(key, &program, false);
    ASSERT_TRUE(lines);
    const TextLine& end = lines->back();
    EXPECT_EQ(end.address, 7) << "2 words of the statement and 5 of its inline block";
    ASSERT_EQ(LinesToBlock(*lines, &program, key), 1);
    EXPECT_EQ(*program.get(244, 1), image) << "the inline words are compiled back";
}

// A new FC started with the declaration row "IN ANY": type code 0 read as
// the first word of the type list. Its one row stands ready without a type,
// and the block still compiles with an empty interface.
TEST_F(S7Listing, ANewFcStartsWithAnEmptyDeclarationRow)
{
    BlockKey key = keyOf(244, 7);
    LineListPtr lines = NewBlockToLines(key, &program);
    ASSERT_TRUE(lines);
    auto it = std::next(lines->begin());
    ASSERT_EQ(it->lineType, LtS7DeclFb);
    EXPECT_EQ(field(*it, DeclTypeCol(it->lineType), DeclValueCol(it->lineType)), "");
    EXPECT_EQ(DeclName(*it), "");
    EXPECT_EQ(LinesToBlock(*lines, &program, key), 1);
}

// Labels given to the targets of a block without label names count through
// the block, and a new name leaves every other line that held it; a name
// not given again stays where it is.
TEST_F(S7Listing, NewLabelsCountThroughTheBlockAndTakeTheirNamesFromStaleHolders)
{
    const BlockKey key = keyOf(244, 1);
    LineList lines = buildList(key,
        { { 'N', "" }, { 'S', "", "SPA  7", "" }, { 'S', "", "L    MW 10", "" }, { 'S', "", "SPB  2", "" },
            { 'N', "" }, { 'S', "", "T    MW 12", "" }, { 'S', "", "L    MW 14", "" }, { 'S', "", "T    MW 16", "" },
            { 'S', "", "BE", "" } },
        &program);
    auto at = [&](int i) { return std::next(lines.begin(), i); };
    // Stale names: M002 and M001 on lines no jump goes to, M007 too.
    std::memcpy(at(3)->label, "M002", 4);
    std::memcpy(at(7)->label, "M001", 4);
    std::memcpy(at(9)->label, "M007", 4);
    GenerateLabels(lines, 0xFFFF);
    std::vector<std::string> labels;
    for (const TextLine& l : lines)
        labels.push_back(l.label[0] ? std::string(l.label, 4) : "");
    // SPA at word 0 goes to T MW 16 (word 7), SPB at word 3 to T MW 12
    // (word 5), in the next network: the first jump's target is M001, the
    // second's M002.
    EXPECT_EQ(labels, std::vector<std::string>({ "", "", "", "", "", "", "M002", "", "M001", "M007" }));
    EXPECT_EQ(std::string(LineText(*at(2), GetOperandCol(LtFbJump), 5)), "#M001");
    EXPECT_EQ(std::string(LineText(*at(4), GetOperandCol(LtFbJump), 5)), "#M002");
}
