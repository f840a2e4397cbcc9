// The S7 block compiler: CALL sequences, comments and jump labels, data
// blocks, the program-file form, and the round trip of generated blocks.

#include "S7TestSupport.h"

#include "stl/FrontDoor.h"
#include "stl/InstrTable.h"
#include "stl/LineTypes.h"
#include "stl/S7Compiler.h"

#include <gtest/gtest.h>

#include <random>

using namespace tarlon;
using namespace tarlon::stl;
using namespace tarlon::stl::test;

namespace {

class S7Compile : public S7BlockTest
{
protected:
    // The statements of a stored code block, one text each.
    std::vector<std::string> statements(uint8_t type, uint16_t number)
    {
        const std::vector<uint8_t> image = stored(type, number);
        const Mc7Segments parts = SplitMc7Image(image);
        std::vector<std::string> out;
        size_t at = 0;
        while (at < parts.code.size()) {
            std::string text;
            uint16_t flags = 0;
            uint32_t cls = 0;
            const int n = DisassembleInstruction(parts.code.subspan(at), text, flags, cls);
            if (n == 0)
                break;
            // UC FC and UC SFC carry the length of their parameter list.
            const uint8_t* c = parts.code.data() + at;
            size_t pointers = 0;
            if (c[0] == 0x3D && n == 6)
                pointers = size_t((c[4] << 8) | c[5]) - 2;
            else if (c[0] == 0xFB && (c[1] == 0x70 || c[1] == 0x74) && n == 8)
                pointers = size_t((c[6] << 8) | c[7]) - 2;
            at += pointers * 2;
            while (text.find("  ") != std::string::npos)
                text.erase(text.find("  "), 1);
            out.push_back(text);
            at += size_t(n);
        }
        return out;
    }
    // Compiles the list, lists the block again and compiles that list: the
    // second list shows the same lines and the second compile writes the
    // same images.
    void expectRoundTrip(LineList& lines, const BlockKey& key)
    {
        ASSERT_EQ(LinesToBlock(lines, &program, key), 1);
        const S7Companions* kinds = S7CompanionsOf(key.type);
        const auto code = stored(key.type, key.number);
        const auto doc = stored(kinds->documentation, key.number);
        const auto comments = stored(kinds->comment, key.number);
        LineListPtr first = list(key.type, key.number);
        ASSERT_TRUE(first);
        ASSERT_EQ(LinesToBlock(*first, &program, key), 1);
        EXPECT_EQ(stored(key.type, key.number), code);
        EXPECT_EQ(stored(kinds->documentation, key.number), doc);
        EXPECT_EQ(stored(kinds->comment, key.number), comments);

        LineListPtr second = list(key.type, key.number);
        ASSERT_TRUE(second);
        EXPECT_EQ(texts(*second), texts(*first));
    }

};

// FB 2 with one INT input, and its instance DB 5.
void putFb2(S7Program& program)
{
    program.put(8, 2, mc7Image(8, 2, { 0x65, 0x00 }, { 5, 1 }, {}, { 2 }, {}, 2));
    program.put(1, 5, mc7Image(1, 5, { 0, 0 }, { 0x11, 0x04, 0x01, 5, 1 }, {}, {}, {}, 0));
}

} // namespace

TEST_F(S7Compile, AnFbCallWithOneIntInputCompilesIntoTwelveStatementsAndListsAsCallAgain)
{
    putFb2(program);
    const BlockKey key = keyOf(244, 1);
    LineList lines = buildList(key,
        { { 'N', "" }, { 'B', "3", "2", "5" }, { 'P', "x", "1", "5", "MW 10", "0" }, { 'S', "", "BE", "" } },
        &program);
    ASSERT_EQ(LinesToBlock(lines, &program, key), 1);
    EXPECT_EQ(statements(244, 1),
        std::vector<std::string>({ "BLD 3", "= L 4.0", "TDB", "AUF DI 5", "TAR2 LD 0", "L MW 10", "T DIW 0",
            "LAR2 P#DBX 0.0", "UC FB 2", "LAR2 LD 0", "TDB", "BLD 4", "BE" }));
    // The editor's list shows the CALL line again.
    auto call = std::find_if(lines.begin(), lines.end(), [](const TextLine& l) { return l.lineType == LtS7Call; });
    ASSERT_NE(call, lines.end());
    EXPECT_EQ(std::next(call)->lineType, LtS7CallParam);
    EXPECT_EQ(field(*std::next(call), 24, 40), "  :=   MW  10");
    expectRoundTrip(lines, key);
}

TEST_F(S7Compile, AnFcParameterFromTheTemporaryAreaIsCopiedByItsWidth)
{
    // FC 3 with IN tv TIME.
    program.put(244, 3, mc7Image(244, 3, { 0x65, 0x00 }, { 11, 1 }, {}, { 2 }, {}, 2));
    const BlockKey key = keyOf(244, 1);
    LineList lines = buildList(key,
        { { 'D', "TEMP", "t", "INT", "", "" }, { 'N', "" }, { 'F', "7", "3" }, { 'P', "tv", "1", "11", "MD 20", "" },
            { 'S', "", "BE", "" } },
        &program);
    ASSERT_EQ(LinesToBlock(lines, &program, key), 1);
    // MD 20 is an area pointer of its own: no copy.
    EXPECT_EQ(statements(244, 1), std::vector<std::string>({ "BLD 1", "= L 2.0", "UC FC 3", "BLD 2", "BE" }));

    LineList viaTemp = buildList(key,
        { { 'D', "TEMP", "t", "INT", "", "" }, { 'N', "" }, { 'F', "7", "3" }, { 'P', "tv", "1", "11", "T#5S", "" },
            { 'S', "", "BE", "" } },
        &program);
    ASSERT_EQ(LinesToBlock(viaTemp, &program, key), 1);
    // The temporary area starts behind t (2 bytes); bit 0 of byte 2 keeps
    // the result of logic operation, the TIME goes to the double word at 3.
    const std::vector<std::string> code = statements(244, 1);
    ASSERT_GE(code.size(), 5u);
    EXPECT_EQ(code[0], "BLD 1");
    EXPECT_EQ(code[1], "= L 2.0");
    EXPECT_EQ(code[3], "T LD 3");
    EXPECT_EQ(code[4], "UC FC 3");
    const std::vector<uint8_t> image = stored(244, 1);
    const auto header = ReadMc7Header(image);
    EXPECT_GE(header->NameLen.value(), 8) << "the local data cover the copy of the TIME";
    auto param = std::find_if(viaTemp.begin(), viaTemp.end(), [](const TextLine& l) { return l.lineType == LtS7CallParam; });
    ASSERT_NE(param, viaTemp.end());
    EXPECT_EQ(field(*param, 31, 40), "T# 5S") << "the list shows the CALL with its actual again, as the disassembler spells it";
    expectRoundTrip(viaTemp, key);
}

TEST_F(S7Compile, ADataBlockKeepsItsStartValuesInTheInterface)
{
    const BlockKey key = keyOf(1, 1);
    LineList lines = buildList(key,
        { { 'D', "", "a", "INT", "1", "" }, { 'D', "", "b", "INT", "2", "" }, { 'D', "", "c", "INT", "3", "" } },
        &program);
    ASSERT_EQ(LinesToBlock(lines, &program, key), 1);
    const std::vector<uint8_t> image = stored(1, 1);
    const Mc7Segments parts = SplitMc7Image(image);
    EXPECT_EQ(parts.code.size(), 6u);
    EXPECT_EQ(std::vector<uint8_t>(parts.interface.begin(), parts.interface.end()),
        std::vector<uint8_t>({ 0x05, 0x01, 0x00, 0x09, 0x00, 0x06, 0x00, // DB 1, 9 entry bytes, 6 value bytes
            0x11, 0x04, 0x03, 0x05, 0x0C, 0x05, 0x0C, 0x05, 0x0C, // the outer structure, three INT with a value
            0x01, 0x00, 0x02, 0x00, 0x03, 0x00 })); // low byte first
    // The data area starts from the start values, high byte first.
    EXPECT_EQ(std::vector<uint8_t>(parts.code.begin(), parts.code.end()),
        std::vector<uint8_t>({ 0x00, 0x01, 0x00, 0x02, 0x00, 0x03 }));
    EXPECT_TRUE(parts.second.empty()) << "a data block has no network table";
    expectRoundTrip(lines, key);
}

TEST_F(S7Compile, NetworkTitlesCommentsAndJumpLabelsRoundTrip)
{
    const BlockKey key = keyOf(16, 1);
    LineList lines = buildList(key,
        { { 'D', "", "tmp", "INT", "", "the temp" }, { 'N', "first network" },
            { 'S', "", "L    MW 10", "load the count" }, { 'C', "a free comment line" },
            { 'S', "", "SPA  2", "jump ahead" }, { 'S', "", "T    MW 12", "" }, { 'S', "", "BLD 255", "" },
            { 'N', "second" }, { 'S', "", "L    MW 14", "" }, { 'S', "", "BE", "the end" } },
        &program);
    ASSERT_EQ(LinesToBlock(lines, &program, key), 1);
    LineListPtr listed = list(16, 1);
    ASSERT_TRUE(listed);
    std::vector<std::string> shown;
    for (const TextLine& l : *listed)
        if (!IsDeclarationPartLine(l))
            shown.push_back(field(l, 0, 90));
    EXPECT_EQ(shown,
        std::vector<std::string>({ "Netzwerk 1 von 2             first network                       BIB",
            "     :L    MW  10                               load the count", "// a free comment line",
            "     :SPA  #M001                                jump ahead", "M001 :T    MW  12", "     :BLD   255", "Netzwerk 2 von 2             second", "     :L    MW  14",
            "     :BE                                        the end" }));
    expectRoundTrip(*listed, key);
}

TEST_F(S7Compile, ALabelWhoseStatementIsMissingKeepsItsNameToItself)
{
    // L MW 10 | SPA +3 | L MW 11 | BE; the label table names a word address
    // no statement stands at first, then the jump.
    const std::vector<uint8_t> code = { 0x12, 0x0A, 0x70, 0x0B, 0x00, 0x03, 0x12, 0x0B, 0x65, 0x00 };
    program.put(244, 1, mc7Image(244, 1, code, {}, {}, { 10 }, { 7, 1 }, 0));
    std::vector<uint8_t> comments(36, 0);
    const std::vector<uint8_t> part = { 0x06, 0x07, 0x00, 0x08, 0x00, 0x06, 0x00, 0x00 };
    comments.insert(comments.end(), part.begin(), part.end());
    comments.insert(comments.end(), { 0x03, 0x04, 0x00, 0x00, 0x00 });
    const std::vector<uint8_t> second = { 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 'X', 'X', 'X', 'X', 0, 'N', 'E', 'X', 'T', 0 };
    comments.insert(comments.end(), second.begin(), second.end());
    comments.push_back(0);
    comments[28] = 5;
    comments[30] = uint8_t(second.size());
    comments[34] = uint8_t(part.size());
    program.put(246, 1, withMc7Header(246, 1, comments));
    LineListPtr lines = list(244, 1);
    ASSERT_TRUE(lines);
    const TextLine& end = lines->back();
    EXPECT_EQ(std::string(end.label, 4), "NEXT");
    auto jump = std::find_if(lines->begin(), lines->end(), [](const TextLine& l) { return l.lineType == LtFbJump; });
    ASSERT_NE(jump, lines->end());
    EXPECT_EQ(field(*jump, GetOperandCol(LtFbJump), GetOperandCol(LtFbJump) + 5), "#NEXT");
}

TEST_F(S7Compile, InTheProgramFileFormDeclarationsAreRecords)
{
    program.project = false;
    const BlockKey key = keyOf(244, 1);
    LineList lines = buildList(key,
        { { 'D', "IN", "count", "INT", "7", "" }, { 'D', "OUT", "done", "BOOL", "", "" }, { 'N', "" },
            { 'S', "", "L    MW 10", "" }, { 'S', "", "BE", "" } },
        &program);
    ASSERT_EQ(LinesToBlock(lines, &program, key), 1);
    const std::vector<uint8_t> image = stored(244, 1);
    ASSERT_EQ(image.size(), 10u + 2 * 128 + 4);
    EXPECT_EQ(image[10], 0x02);
    EXPECT_EQ(image[11], 0x65);
    EXPECT_EQ(image[12], 0x09) << "IN with a start value";
    EXPECT_EQ(image[13], 5);
    EXPECT_EQ(std::string(image.begin() + 14, image.begin() + 19), "count");
    EXPECT_EQ(image[10 + 128 + 3], 1);
    EXPECT_EQ(std::vector<uint8_t>(image.end() - 4, image.end()), std::vector<uint8_t>({ 0x12, 0x0A, 0x65, 0x00 }));
    LineListPtr again = list(244, 1);
    ASSERT_TRUE(again);
    EXPECT_EQ(texts(*again), texts(lines));
}

namespace {

// A well-formed block of random declarations and statements.
std::vector<Row> randomBlock(std::mt19937& random, bool db)
{
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    std::vector<Row> rows;
    const char* sections[] = { "IN", "OUT", "IN_OUT", "STAT", "TEMP", "RET_VAL" };
    struct Type
    {
        const char* name;
        std::vector<const char*> values;
    };
    const std::vector<Type> types = {
        { "BOOL", { "", "TRUE", "FALSE" } }, { "BYTE", { "", "0", "255" } }, { "WORD", { "", "W#16#1234", "65535" } },
        { "INT", { "", "-32768", "17" } }, { "DINT", { "", "100000" } }, { "REAL", { "", "0.25", "-3.5" } },
        { "TIME", { "", "T#1S" } }, { "S5TIME", { "", "S5T#2S" } }, { "CHAR", { "", "'x" } },
        { "STRING[8]", { "", "'hi'" } }, { "DATE", { "", "D#2001-02-03" } },
    };
    const int declarations = 1 + pick(12);
    for (int i = 0; i < declarations; ++i) {
        const Type& t = types[size_t(pick(int(types.size())))];
        const char* section = db ? "" : sections[pick(6)];
        const std::string value = std::string(section) == "TEMP" || std::string(section) == "IN_OUT"
            ? std::string()
            : t.values[size_t(pick(int(t.values.size())))];
        rows.push_back({ 'D', section, "v" + std::to_string(i), t.name, value, pick(3) == 0 ? "comment " + std::to_string(i) : "" });
    }
    if (db)
        return rows;
    const char* statements[] = { "L    MW 10", "T    MW 12", "U    E 1.0", "=    A 2.1", "+I", "L    5", "NOP 0",
        "O    M 3.3", "L    DBW 4", "T    LW 0", "SPA  2", "SPB  -2" };
    const int networks = 1 + pick(4);
    for (int n = 0; n < networks; ++n) {
        rows.push_back({ 'N', pick(2) ? "title " + std::to_string(n) : "" });
        const int count = 1 + pick(6);
        for (int k = 0; k < count; ++k) {
            if (pick(6) == 0)
                rows.push_back({ 'C', "remark " + std::to_string(k) });
            rows.push_back({ 'S', "", statements[pick(12)], pick(4) == 0 ? "why " + std::to_string(k) : "" });
        }
        rows.push_back({ 'S', "", n + 1 < networks ? "BLD 255" : "BE", "" });
    }
    return rows;
}

} // namespace

TEST_F(S7Compile, GeneratedBlocksListAndCompileBackUnchanged)
{
    std::mt19937 random(20261217);
    const uint8_t kinds[] = { 244, 8, 16, 1 };
    for (int i = 0; i < 300; ++i) {
        const uint8_t type = kinds[i % 4];
        const BlockKey key = keyOf(type, uint16_t(100 + i));
        // Every third block goes to an S7 program file instead.
        program.project = i % 3 != 2;
        SCOPED_TRACE("block " + std::to_string(i) + (program.project ? " in a project" : " in a program file"));
        LineList lines = buildList(key, randomBlock(random, type == 1), &program);
        expectRoundTrip(lines, key);

        if (HasFailure())
            break;
    }
}

TEST_F(S7Compile, DamagedImagesListWithoutReadingPastThem)
{
    // A block with every kind of entry, cut at every length and with bytes
    // overwritten: the listing gives a list or none, and reads nothing
    // beyond the image (the sanitizer build watches).
    putFb2(program);
    const BlockKey key = keyOf(8, 7);
    LineList lines = buildList(key,
        { { 'D', "IN", "s", "STRING[6]", "'abc'", "" }, { 'D', "STAT", "a", "ARRAY[1..3][0..1]", "", "" },
            { 'D', "STAT", "", "INT", "", "" }, { 'D', "STAT", "i", "FB 2", "", "" }, { 'N', "title" },
            { 'S', "", "SPA  2", "c" }, { 'S', "", "L    MW 10", "" }, { 'S', "", "BE", "" } },
        &program);
    ASSERT_EQ(LinesToBlock(lines, &program, key), 1);
    const std::vector<uint8_t> image = stored(8, 7);
    const std::vector<uint8_t> comments = stored(65, 7);
    std::mt19937 random(7);
    for (size_t cut = 0; cut <= image.size(); ++cut) {
        std::vector<uint8_t> damaged(image.begin(), image.begin() + long(cut));
        if (cut % 3 == 0 && cut > 40)
            damaged[random() % damaged.size()] = uint8_t(random());
        program.put(8, 7, damaged);
        std::vector<uint8_t> c(comments.begin(), comments.begin() + long(std::min(cut, comments.size())));
        program.put(65, 7, c);
        BlockKey k = key;
        LineListPtr listed = BlockToLines(k, &program, false);
        (void)listed;
    }
}

TEST_F(S7Compile, NewBlocksStartFromTheirSkeleton)
{
    BlockKey fb = keyOf(8, 9);
    LineListPtr lines = NewBlockToLines(fb, &program);
    ASSERT_TRUE(lines);
    std::vector<int> types;
    for (const TextLine& l : *lines)
        types.push_back(l.lineType);
    EXPECT_EQ(types, std::vector<int>({ LtS7HeadFb, LtS7DeclFb, LtFbNetwork, LtS7Statement }));
    EXPECT_EQ(std::next(lines->begin())->kind, SectionIn);
    EXPECT_EQ(lines->back().code[0], 0x65) << "BE";
    EXPECT_EQ(lines->front().libFlags, 0x80);

    BlockKey db = keyOf(1, 9);
    LineListPtr data = NewBlockToLines(db, &program);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->size(), 2u);
    EXPECT_EQ(data->back().paramType, S7Word);
    EXPECT_EQ(field(data->back(), DeclValueCol(LtS7DeclObDb), DeclCommentCol(LtS7DeclObDb)), "00000");
}

TEST_F(S7Compile, ActualValuesOfADataBlockComeFromItsDataArea)
{
    program.project = true;
    std::vector<uint8_t> data = { 0x00, 0x2A, 0x00, 0x00 }; // a = 42, b at 2.0 unset
    program.put(1, 4, mc7Image(1, 4, data, { 0x11, 0x04, 0x02, 5, 0x0C, 1, 0x04 }, { 0x07, 0x00 }, {}, {}, 0));
    LineListPtr start = list(1, 4);
    ASSERT_TRUE(start);
    EXPECT_EQ(field(*std::next(start->begin()), DeclValueCol(LtS7DeclObDb), DeclCommentCol(LtS7DeclObDb)), "    7");
    EXPECT_EQ(field(start->back(), DeclValueCol(LtS7DeclObDb), DeclCommentCol(LtS7DeclObDb)), "") << "no start value";
    ScopedSwitch<bool> actual(engine.context().showActualValues, true);
    LineListPtr current = list(1, 4);
    ASSERT_TRUE(current);
    EXPECT_EQ(field(*std::next(current->begin()), DeclValueCol(LtS7DeclObDb), DeclCommentCol(LtS7DeclObDb)), "   42");
    EXPECT_EQ(field(current->back(), DeclValueCol(LtS7DeclObDb), DeclCommentCol(LtS7DeclObDb)), "FALSE");
}

TEST_F(S7Compile, DeclarationAddressesFollowTheMemoryModel)
{
    struct Case
    {
        std::vector<Row> rows;
        std::vector<const char*> addresses;
    };
    const Case cases[] = {
        { { { 'D', "IN", "a", "BOOL", "", "" }, { 'D', "TEMP", "t", "INT", "", "" } }, { "000.0", "000.0" } },
        { { { 'D', "IN", "a", "BOOL", "", "" }, { 'D', "IN", "b", "INT", "", "" } }, { "000.0", "002.0" } },
        { { { 'D', "IN", "a", "BOOL", "", "" }, { 'D', "IN", "b", "BOOL", "", "" }, { 'D', "IN", "c", "BOOL", "", "" },
              { 'D', "IN", "d", "BOOL", "", "" }, { 'D', "IN", "e", "BYTE", "", "" } },
            { "000.0", "000.1", "000.2", "000.3", "001.0" } },
        { { { 'D', "IN", "a", "ARRAY[1..10]", "", "" }, { 'D', "IN", "", "INT", "", "" }, { 'D', "IN", "n", "BYTE", "", "" } },
            { "000.0", "000.0", "020.0" } },
        // An array fills its last word: five BOOL take two bytes, as
        // sixteen do (the BYTE behind them stood at 1.0).
        { { { 'D', "IN", "a", "ARRAY[1..5]", "", "" }, { 'D', "IN", "", "BOOL", "", "" }, { 'D', "IN", "n", "BYTE", "", "" } },
            { "000.0", "000.0", "002.0" } },
        { { { 'D', "IN", "a", "ARRAY[1..16]", "", "" }, { 'D', "IN", "", "BOOL", "", "" }, { 'D', "IN", "n", "BYTE", "", "" } },
            { "000.0", "000.0", "002.0" } },
        { { { 'D', "IN", "a", "ARRAY[1..20]", "", "" }, { 'D', "IN", "", "BOOL", "", "" }, { 'D', "IN", "n", "BYTE", "", "" } },
            { "000.0", "000.0", "004.0" } }, // 20 bits take 3 bytes, the array 4
        { { { 'D', "IN", "s", "STRING[10]", "", "" }, { 'D', "IN", "n", "BYTE", "", "" } }, { "000.0", "012.0" } },
        // STRING, POINTER and ANY start at an even byte; a POINTER takes
        // six bytes (it took five, not aligned).
        { { { 'D', "IN", "n", "BYTE", "", "" }, { 'D', "IN", "s", "STRING[3]", "", "" }, { 'D', "IN", "m", "BYTE", "", "" } },
            { "000.0", "002.0", "007.0" } },
        { { { 'D', "IN", "n", "BYTE", "", "" }, { 'D', "IN", "p", "POINTER", "", "" }, { 'D', "IN", "m", "BYTE", "", "" } },
            { "000.0", "002.0", "008.0" } },
        { { { 'D', "TEMP", "n", "BYTE", "", "" }, { 'D', "TEMP", "a", "ANY", "", "" }, { 'D', "TEMP", "m", "BYTE", "", "" } },
            { "000.0", "002.0", "012.0" } },
        { { { 'D', "IN", "a", "BYTE", "", "" }, { 'D', "OUT", "b", "BYTE", "", "" } }, { "000.0", "002.0" } },
    };
    for (const Case& c : cases) {
        LineList lines = buildList(keyOf(244, 1), c.rows, &program);
        std::vector<std::string> shown;
        for (const TextLine& l : lines)
            if (IsDeclarationLine(l))
                shown.push_back(field(l, 0, 5));
        EXPECT_EQ(shown, std::vector<std::string>(c.addresses.begin(), c.addresses.end())) << c.rows.back().b;
    }
}


TEST_F(S7Compile, TheInstanceDataBlockOfACallIsMadeFromTheFbInterface)
{
    const BlockKey fb = keyOf(8, 2);
    LineList interface = buildList(fb,
        { { 'D', "IN", "x", "INT", "5", "the input" }, { 'D', "OUT", "y", "BOOL", "", "" },
            { 'D', "TEMP", "t", "INT", "", "" }, { 'N', "" }, { 'S', "", "BE", "" } },
        &program);
    ASSERT_EQ(LinesToBlock(interface, &program, fb), 1);
    TextLine call = NewClearedLine();
    call.lineType = LtS7Call;
    const uint8_t record[10] = { 0x10, 0x03, 3, 2, 0x00, 0x07, 0, 0, 0x00, 0x02 }; // CALL FB 2, DB 7
    std::memcpy(call.code, record, sizeof record);
    call.codeLength = 5;
    ASSERT_EQ(CreateCalledBlock(&program, call, 1), 1);
    LineListPtr db = list(1, 7);
    ASSERT_TRUE(db);
    std::vector<std::string> shown;
    for (const TextLine& l : *db)
        if (IsDeclarationLine(l))
            shown.push_back(field(l, 0, DeclCommentCol(LtS7DeclObDb) + 12));
    // The temporary data stay behind; the parameters go into the DB with
    // their sections, start values and comments, and its interface is an
    // FB instance's: kind 0x0A and the FB's number, the FB's entries
    // without an outer structure.
    EXPECT_EQ(shown,
        std::vector<std::string>({ "000.0 x                        INT                                          5                 the input",
            "002.0 y                        BOOL" }));
    EXPECT_EQ(std::next(db->begin())->kind & 7, SectionIn);
    const std::vector<uint8_t> image = stored(1, 7);
    const Mc7Segments parts = SplitMc7Image(image);
    EXPECT_EQ(std::vector<uint8_t>(parts.interface.begin(), parts.interface.end()),
        std::vector<uint8_t>({ 0x0A, 0x02, 0x00, 0x04, 0x00, 0x02, 0x00, 0x05, 0x09, 0x01, 0x02, 0x05, 0x00, 0x00 }));
}

TEST_F(S7Compile, ADataBlockStoredIntoThePlcHasNoCommentBlockToMiss)
{
    program.project = false;
    program.online = true;
    const BlockKey key = keyOf(1, 3);
    LineList lines = buildList(key, { { 'D', "", "a", "INT", "1", "" } }, &program);
    EXPECT_EQ(LinesToBlock(lines, &program, key), 1);
    EXPECT_EQ(program.referenceCopies, std::vector<uint8_t>({ 1 })) << "the PLC block goes to the reference program too";
}

TEST_F(S7Compile, AnInstanceDataBlockListsBehindItsInstanceHeader)
{
    // [0x15][kind][FB 2] then the outer structure of two entries: INT with
    // the start value 7, BOOL.
    program.put(1, 8,
        mc7Image(1, 8, { 0, 0, 0, 0 }, { 0x15, 0x04, 0x02, 0x11, 0x04, 0x02, 5, 0x0C, 1, 0x04 }, { 0x07, 0x00 }, {}, {}, 0));
    LineListPtr db = list(1, 8);
    ASSERT_TRUE(db);
    std::vector<std::string> shown;
    for (const TextLine& l : *db)
        if (IsDeclarationLine(l))
            shown.push_back(field(l, 0, DeclCommentCol(LtS7DeclObDb)));
    EXPECT_EQ(shown,
        std::vector<std::string>({ "000.0 TEMP000                  INT                                          7",
            "002.0 TEMP001                  BOOL" }));
}

// A statement of a call's sequence that does not assemble was left without
// code and the block was stored without it, nothing said: a block that did
// less than its lines. The compile stops and names the block, the CALL's
// line and the statement; the block stays as it was, the list shows the
// CALL again.
TEST_F(S7Compile, ACallWhoseStatementDoesNotAssembleStopsTheCompile)
{
    putFb2(program);
    const BlockKey key = keyOf(244, 1);
    LineList lines = buildList(key,
        { { 'D', "TEMP", "t", "INT", "", "" }, { 'N', "" }, { 'B', "3", "2", "5" }, { 'P', "x", "1", "5", "MW 10", "0" },
            { 'S', "", "BE", "" } },
        &program);
    ASSERT_EQ(LinesToBlock(lines, &program, key), 1);
    const std::vector<uint8_t> before = stored(244, 1);
    const std::vector<std::string> shown = texts(lines);
    auto param = std::find_if(lines.begin(), lines.end(), [](const TextLine& l) { return l.lineType == LtS7CallParam; });
    ASSERT_NE(param, lines.end());
    // An operand the assembler does not take, as the line holds it before
    // it is formatted from its code again (a temporary variable by its
    // name: the line check refuses it, a line that came otherwise can hold
    // it).
    BlankColumns(*param, 31, GetStatementEndCol(param->lineType));
    PutText(*param, 31, "#t");
    EXPECT_EQ(messagesOfCompile(lines, key),
        std::vector<std::string>({ "In FC   001, line 4: the call does not compile, its statement L #t cannot be assembled." }));
    EXPECT_EQ(stored(244, 1), before);
    // The lines from the CALL on (the network header speaks English now).
    const std::vector<std::string> again = tarlon::stl::test::texts(lines);
    ASSERT_EQ(again.size(), shown.size());
    EXPECT_EQ(std::vector<std::string>(again.begin() + 3, again.end()), std::vector<std::string>(shown.begin() + 3, shown.end()));
}
