// S5 data blocks, comment blocks and named blocks: listed into lines and
// compiled back into the same images (hand-built fixtures and a seeded
// generated set), the line texts, the field checks, and the format changes
// that split and join lines without moving data words.

#include "MemoryProgram.h"
#include "StlTestSupport.h"

#include "stl/FrontDoor.h"
#include "stl/LineTypes.h"
#include "stl/S5DataBlocks.h"
#include "stl/S5DataLines.h"
#include "stl/TextBlocks.h"

#include <gtest/gtest.h>

#include <random>

using namespace tarlon::stl;
using tarlon::stl::test::BuildS5Header;
using tarlon::stl::test::field;
using tarlon::stl::test::keyOf;
using tarlon::stl::test::MemoryProgram;
using tarlon::stl::test::S5Engine;

namespace {

using Bytes = std::vector<uint8_t>;

// A run of data words in one format, as the format block records it.
struct DataRun
{
    uint8_t format;
    std::vector<uint16_t> words;
};

// A data line comment: word address and text.
struct Comment
{
    unsigned address;
    std::string text;
};

struct DbFixture
{
    uint8_t type = 1;
    uint16_t number = 10;
    std::vector<DataRun> runs;
    std::string headerComment;
    std::vector<Comment> comments;
    uint8_t libFlags = 0x80;
    uint32_t libNumber = 0;
};

Bytes withHeader(Bytes image, uint8_t type, uint16_t number, uint8_t libFlags = 0x80, uint32_t libNumber = 0)
{
    BuildS5Header(image, tarlon::stl::test::libraryKey(type, number, libFlags, libNumber));
    return image;
}

void putBe16(Bytes& b, unsigned v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

void putRecord(Bytes& b, unsigned key, bool statement, const std::string& text)
{
    b.push_back(uint8_t(key & 0xFF));
    b.push_back(uint8_t(((key >> 8) & 0x7F) | (statement ? 0x80 : 0)));
    b.push_back(uint8_t(0x80 | text.size()));
    b.insert(b.end(), text.begin(), text.end());
}

// The three images as the compiler writes them.
struct DbImages
{
    Bytes data, formats, comments;
};

DbImages imagesOf(const DbFixture& f)
{
    DbImages out;
    out.data.assign(10, 0);
    out.formats.assign(8, 0);
    unsigned address = 0;
    for (const DataRun& run : f.runs) {
        out.formats.push_back(0);
        out.formats.push_back(run.format);
        putBe16(out.formats, address);
        for (uint16_t w : run.words)
            putBe16(out.data, w);
        address += unsigned(run.words.size());
    }
    out.formats.push_back(0);
    out.formats.push_back(0);
    putBe16(out.formats, address);
    out.comments.assign(26, 0);
    putRecord(out.comments, 1, false, f.headerComment);
    for (const Comment& c : f.comments)
        putRecord(out.comments, c.address, true, c.text);
    const uint8_t formatType = f.type == 1 ? 6 : 17;
    const uint8_t commentType = f.type == 1 ? 91 : 92;
    out.data = withHeader(out.data, f.type, f.number, f.libFlags, f.libNumber);
    out.formats = withHeader(out.formats, formatType, f.number);
    out.comments = withHeader(out.comments, commentType, f.number, f.libFlags, f.libNumber);
    return out;
}

void putDb(MemoryProgram& program, const DbFixture& f)
{
    const DbImages images = imagesOf(f);
    program.put(f.type, f.number, images.data);
    program.put(f.type == 1 ? 6 : 17, f.number, images.formats);
    program.put(f.type == 1 ? 91 : 92, f.number, images.comments);
}

uint16_t chars(const char* two)
{
    return uint16_t((uint8_t(two[0]) << 8) | uint8_t(two[1]));
}

std::vector<uint16_t> charWords(const std::string& text)
{
    std::vector<uint16_t> out;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(chars(text.c_str() + i));
    return out;
}

// Lists a data block and compiles the list into a second program; the three
// images must come back byte for byte.
void expectDbRoundTrip(const DbFixture& f, const std::string& label)
{
    MemoryProgram program;
    putDb(program, f);
    BlockKey key = keyOf(f.type, f.number);
    LineListPtr list = BlockToLines(key, &program, false);
    ASSERT_TRUE(list) << label;
    MemoryProgram out;
    ASSERT_EQ(LinesToBlock(*list, &out, key), 1) << label;
    const DbImages expected = imagesOf(f);
    ASSERT_TRUE(out.get(f.type, f.number)) << label;
    EXPECT_EQ(*out.get(f.type, f.number), expected.data) << label;
    EXPECT_EQ(*out.get(f.type == 1 ? 6 : 17, f.number), expected.formats) << label;
    EXPECT_EQ(*out.get(f.type == 1 ? 91 : 92, f.number), expected.comments) << label;
}

const TextLine& lineAt(const LineList& list, size_t index)
{
    return *std::next(list.begin(), long(index));
}

std::string valueText(const TextLine& line)
{
    return field(line, FieldStart(line.lineType, 2), FieldStart(line.lineType, 3));
}

std::string keywordText(const TextLine& line)
{
    return field(line, FieldStart(line.lineType, 1), FieldStart(line.lineType, 2));
}

// A data line as the listing makes it.
TextLine dataLine(uint16_t address, uint8_t format, std::vector<uint16_t> words)
{
    TextLine line = NewClearedLine();
    line.lineType = IsDbCharFormat(format) ? LtDbChars : LtDbLine;
    line.address = address;
    line.dataFormat = format;
    line.codeLength = uint8_t(words.size());
    for (size_t i = 0; i < words.size(); ++i)
        SetDbValueWord(line, int(i), words[i]);
    FormatDbLine(line);
    return line;
}

LineList dbList(std::vector<TextLine> lines)
{
    LineList list;
    TextLine header = NewClearedLine();
    header.lineType = LtDbHead;
    list.push_back(header);
    for (const TextLine& l : lines)
        list.push_back(l);
    return list;
}

std::vector<std::pair<unsigned, unsigned>> addressesAndCounts(const LineList& list)
{
    std::vector<std::pair<unsigned, unsigned>> out;
    for (auto it = std::next(list.begin()); it != list.end(); ++it)
        out.push_back({ it->address, it->codeLength });
    return out;
}

class ScriptedUi : public EngineUi
{
public:
    int chooseDbFormat(const std::string& name) override
    {
        asked.push_back(name);
        return answer;
    }
    void reportError(uint32_t id, const std::string&) override { errors.push_back(id); }
    void setStatusText(const std::string& text) override { status.push_back(text); }

    int answer = 1;
    std::vector<std::string> asked;
    std::vector<uint32_t> errors;
    std::vector<std::string> status;
};

} // namespace

TEST(DataBlocks, HandBuiltBlocksRoundTrip)
{
    S5Engine engine;
    const std::vector<std::pair<std::string, DbFixture>> cases = {
        { "one word of each one-word format",
            { 1, 3,
                { { DbKM, { 0x0F0F } }, { DbKH, { 0xBEEF } }, { DbKY, { 0x0CFF } }, { DbKF, { 0x8000 } },
                    { DbKT, { 0x2123 } }, { DbKZ, { 0x0045 } }, { DbKY2, { 0x0102 } } },
                "", {} } },
        { "runs of KH, KF and characters",
            { 1, 4, { { DbKH, { 1, 2 } }, { DbKF, { 3, 0xFFFF } }, { DbKC, charWords("ABCDEF") } }, "", {} } },
        { "characters of 30 words split at 12",
            { 1, 5, { { DbKC, charWords("The quick brown fox jumps over the lazy dog ok 123456789") } }, "", {} } },
        { "characters that are not all printable",
            { 1, 6, { { DbKC, { chars("AB"), 0x0001, chars("CD"), chars("EF"), 0x7F41 } } }, "", {} } },
        { "floating point, even and odd",
            { 1, 7, { { DbKG, { 0x0140, 0x0000, 0x0780, 0x0000 } }, { DbKH, { 9 } }, { DbKG, { 0x8000, 0, 0x1234 } } },
                "", {} } },
        { "second character format and comments",
            { 1, 8, { { DbKC2, charWords("Hallo Welt") }, { DbKH, { 0, 0, 0 } } }, "Block comment",
                { { 0, "first line" }, { 5, "the KH at 5" }, { 7, "last" } } } },
        { "a DX with a library number", { 12, 2, { { DbKF, { 1, 2, 3 } } }, "Parameters", {}, 0x82, 12345 } },
        { "one data word", { 1, 9, { { DbKH, { 0x1234 } } }, "", {} } },
        { "no data words", { 1, 11, {}, "", {} } },
    };
    for (const auto& [label, fixture] : cases)
        expectDbRoundTrip(fixture, label);
}

TEST(DataBlocks, GeneratedBlocksRoundTrip)
{
    S5Engine engine;
    std::mt19937 random(20261217);
    const uint8_t formats[] = { DbKM, DbKH, DbKY, DbKC, DbKF, DbKT, DbKZ, DbKG, DbKY2, DbKC2 };
    for (int n = 0; n < 1500; ++n) {
        DbFixture f;
        f.type = random() % 4 == 0 ? 12 : 1;
        f.number = uint16_t(random() % 256);
        uint8_t previous = 0;
        const int runs = int(random() % 6);
        for (int r = 0; r < runs; ++r) {
            uint8_t format = formats[random() % std::size(formats)];
            if (format == previous)
                continue;
            previous = format;
            DataRun run { format, {} };
            const int words = 1 + int(random() % 30);
            for (int w = 0; w < words; ++w) {
                uint16_t word = uint16_t(random());
                if (IsDbCharFormat(format) && random() % 3)
                    word = uint16_t(((0x20 + random() % 95) << 8) | (0x20 + random() % 95));
                run.words.push_back(word);
            }
            f.runs.push_back(run);
        }
        if (random() % 2)
            f.headerComment = "DB comment " + std::to_string(n);
        // Comments at addresses where a line starts: every word of a
        // one-word run, every other word of a KG run.
        unsigned start = 0;
        for (const DataRun& run : f.runs) {
            const unsigned step = run.format == DbKG ? 2 : 1;
            if (!IsDbCharFormat(run.format))
                for (unsigned a = 0; a < run.words.size(); a += step)
                    if (random() % 3 == 0)
                        f.comments.push_back({ start + a, "w" + std::to_string(start + a) });
            start += unsigned(run.words.size());
        }
        if (random() % 3 == 0) {
            f.libFlags = 0x82;
            f.libNumber = unsigned(random() % 100000);
        }
        expectDbRoundTrip(f, "generated DB " + std::to_string(n));
        if (HasFailure())
            return;
    }
}

TEST(DataBlocks, ListingFollowsTheFormatBlock)
{
    S5Engine engine;
    MemoryProgram program;
    // 32 data words: KH at 0, KC at 2, the end at 32.
    Bytes data(10, 0);
    for (int w = 0; w < 32; ++w)
        putBe16(data, w < 2 ? unsigned(w) : chars("ab"));
    program.put(1, 1, withHeader(data, 1, 1));
    Bytes formats(8, 0);
    for (auto [format, address] : { std::pair { 2, 0 }, { 4, 2 }, { 0, 32 } }) {
        formats.push_back(0);
        formats.push_back(uint8_t(format));
        putBe16(formats, unsigned(address));
    }
    program.put(6, 1, withHeader(formats, 6, 1));
    BlockKey key = keyOf(1, 1);
    LineListPtr list = BlockToLines(key, &program, false);
    ASSERT_TRUE(list);
    using P = std::pair<unsigned, unsigned>;
    EXPECT_EQ(addressesAndCounts(*list), (std::vector<P> { { 0, 1 }, { 1, 1 }, { 2, 12 }, { 14, 12 }, { 26, 6 } }));
    EXPECT_EQ(lineAt(*list, 0).lineType, LtDbHead);
    EXPECT_EQ(lineAt(*list, 3).lineType, LtDbChars);
    EXPECT_EQ(valueText(lineAt(*list, 5)), "'abababababab';");
    EXPECT_EQ(field(lineAt(*list, 1), 1, 7), "    0:");
    EXPECT_EQ(keywordText(lineAt(*list, 1)), "KH =");

    // A format-10 entry makes the listing fail with status 3.
    formats[9] = 10;
    program.put(6, 1, withHeader(formats, 6, 1));
    EXPECT_FALSE(BlockToLines(key, &program, false));
    EXPECT_EQ(GetListingStatus(), 3);
}

TEST(DataBlocks, ListingWithoutFormatBlockAsksForOneFormat)
{
    S5Engine engine;
    ScriptedUi ui;
    engine.context().setUi(&ui);
    MemoryProgram program;
    Bytes data(10, 0);
    for (unsigned w : { 1, 2, 3, 4 })
        putBe16(data, w);
    program.put(1, 4, withHeader(data, 1, 4));
    program.put(1, 5, withHeader(Bytes(10, 0), 1, 5));
    program.put(1, 6, withHeader(Bytes { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34 }, 1, 6));

    BlockKey key = keyOf(1, 4);
    ui.answer = 1; // KH
    LineListPtr list = BlockToLines(key, &program, false);
    ASSERT_TRUE(list);
    ASSERT_EQ(ui.asked, std::vector<std::string> { "DB4" });
    using P = std::pair<unsigned, unsigned>;
    EXPECT_EQ(addressesAndCounts(*list), (std::vector<P> { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 } }));
    EXPECT_EQ(valueText(lineAt(*list, 4)), "0004;");

    // No data words: the header line and one blank data line; one data word:
    // its line and a blank line behind it.
    key = keyOf(1, 5);
    list = BlockToLines(key, &program, false);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_TRUE(lineAt(*list, 1).flags & DbBlankLine);
    key = keyOf(1, 6);
    list = BlockToLines(key, &program, false);
    ASSERT_TRUE(list);
    EXPECT_EQ(addressesAndCounts(*list), (std::vector<P> { { 0, 1 }, { 1, 0 } }));

    // A preset takes the place of the question; Cancel fails with status 2.
    ui.asked.clear();
    {
        ScopedSwitch preset(engine.context().dbFormatPreset, 4); // KF
        key = keyOf(1, 4);
        list = BlockToLines(key, &program, false);
        ASSERT_TRUE(list);
        EXPECT_EQ(valueText(lineAt(*list, 1)), "+00001;");
    }
    EXPECT_TRUE(ui.asked.empty());
    ui.answer = -1;
    EXPECT_FALSE(BlockToLines(key, &program, false));
    EXPECT_EQ(GetListingStatus(), 2);
    engine.context().setUi(nullptr);
}

TEST(DataBlocks, CommentsGoToTheirLines)
{
    S5Engine engine;
    MemoryProgram program;
    putDb(program, { 1, 2, { { DbKH, { 0, 1, 2, 3, 4, 5, 6 } } }, "the block", { { 2, "two" }, { 5, "five" } } });
    BlockKey key = keyOf(1, 2);
    LineListPtr list = BlockToLines(key, &program, false);
    ASSERT_TRUE(list);
    auto commentOf = [](const TextLine& l) {
        return field(l, GetCommentCol(l.lineType), GetCommentCol(l.lineType) + 32);
    };
    EXPECT_EQ(commentOf(lineAt(*list, 0)), "the block");
    EXPECT_EQ(commentOf(lineAt(*list, 3)), "two");
    EXPECT_EQ(commentOf(lineAt(*list, 6)), "five");
    EXPECT_EQ(commentOf(lineAt(*list, 4)), "");
    // Without comments, the lines stay empty.
    list = BlockToLines(key, &program, true);
    ASSERT_TRUE(list);
    EXPECT_EQ(commentOf(lineAt(*list, 3)), "");
}

TEST(DataBlocks, CompilerImages)
{
    S5Engine engine;
    // KH, KH, KF, KF, KC: three runs and the end of the characters.
    LineList list = dbList({ dataLine(0, DbKH, { 1 }), dataLine(1, DbKH, { 2 }), dataLine(2, DbKF, { 3 }),
        dataLine(3, DbKF, { 4 }), dataLine(4, DbKC, { chars("AB"), chars("CD") }) });
    BlockKey key = keyOf(1, 1);
    auto formats = BuildDbFormatImage(list, key);
    ASSERT_TRUE(formats);
    EXPECT_EQ(Bytes(formats->begin() + 8, formats->end()), (Bytes { 0, 2, 0, 0, 0, 5, 0, 2, 0, 4, 0, 4, 0, 0, 0, 6 }));
    auto data = BuildDbDataImage(list, key);
    ASSERT_TRUE(data);
    EXPECT_EQ(Bytes(data->begin() + 10, data->end()), (Bytes { 0, 1, 0, 2, 0, 3, 0, 4, 'A', 'B', 'C', 'D' }));

    // A KG line holding 00 01, 40 01 writes 01 00 01 40.
    TextLine kg = dataLine(0, DbKG, {});
    kg.codeLength = 2;
    const uint8_t held[] = { 0x00, 0x01, 0x40, 0x01 };
    std::copy(std::begin(held), std::end(held), kg.code);
    list = dbList({ kg });
    data = BuildDbDataImage(list, key);
    ASSERT_TRUE(data);
    EXPECT_EQ(Bytes(data->begin() + 10, data->end()), (Bytes { 0x01, 0x00, 0x01, 0x40 }));

    // The image is sized by the line that reaches furthest, not by the last.
    list = dbList({ dataLine(0, DbKC, charWords("ABCDEFGH")), dataLine(1, DbKH, {}) });
    data = BuildDbDataImage(list, key);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->size(), 18u);

    // Without any comment the comment block is 29 bytes: header, zeros and
    // the network record of the empty header comment.
    MemoryProgram program;
    list = dbList({ dataLine(0, DbKH, { 7 }) });
    BlockKey caller = keyOf(1, 3);
    caller.libFlags = 0x81;
    ASSERT_EQ(LinesToDbBlock(list, &program, caller), 1);
    const Bytes& comments = *program.get(91, 3);
    ASSERT_EQ(comments.size(), 29u);
    EXPECT_EQ(Bytes(comments.begin() + 26, comments.end()), (Bytes { 0x01, 0x00, 0x80 }));
    EXPECT_EQ(comments[4], 0x81); // the caller's flags
    ASSERT_TRUE(program.get(6, 3));
    EXPECT_EQ(program.get(6, 3)->size(), 16u);
}

TEST(DataBlocks, CommentPartTooLongRemovesTheCommentBlock)
{
    S5Engine engine;
    ScriptedUi ui;
    engine.context().setUi(&ui);
    std::vector<TextLine> lines;
    for (unsigned a = 0; a < 2000; ++a) {
        TextLine line = dataLine(uint16_t(a), DbKH, { uint16_t(a) });
        PutText(line, GetCommentCol(LtDbLine), std::string(32, 'c'));
        lines.push_back(line);
    }
    LineList list = dbList(lines);
    MemoryProgram program;
    program.put(91, 1, Bytes(30, 0));
    ASSERT_EQ(LinesToDbBlock(list, &program, keyOf(1, 1)), 1);
    EXPECT_EQ(ui.errors, std::vector<uint32_t> { 5651 });
    EXPECT_TRUE(program.get(1, 1));
    EXPECT_TRUE(program.get(6, 1));
    EXPECT_FALSE(program.get(91, 1));
    engine.context().setUi(nullptr);
}

TEST(DataBlocks, LineTexts)
{
    S5Engine engine;
    struct Case
    {
        TextLine line;
        uint8_t flags;
        const char* value;
        const char* mark;
    };
    std::vector<Case> cases = {
        { dataLine(0, DbKM, { 0x0F0F }), 0, "00001111 00001111;", "" },
        { dataLine(0, DbKY, { 0x0CFF }), 0, "012,255;", "" },
        { dataLine(0, DbKF, { 0x8000 }), 0, "-32768;", "" },
        { dataLine(0, DbKT, { 0x2123 }), 0, "123.2;", "" },
        { dataLine(0, DbKT, { 0x20AB }), 0, "0AB.2;", "F" },
        { dataLine(0, DbKZ, { 0x1045 }), 0, "045;", "F" },
        { dataLine(0, DbKG, { 0x0140, 0x0000 }), 0, "+1000000+01;", "" },
        { dataLine(0, DbKC, { chars("AB"), chars("CD"), chars("EF") }), DbUnprintable, "'?????" "?';", "F" },
        { dataLine(0, DbKF, { 5 }), DbValueNotSet, "", "" },
        { dataLine(0, DbKC, {}), DbValueNotSet, "'';", "" },
    };
    for (Case& c : cases) {
        c.line.flags |= c.flags;
        FormatDbLine(c.line);
        EXPECT_EQ(valueText(c.line), c.value);
        EXPECT_EQ(field(c.line, FieldStart(c.line.lineType, 3), FieldStart(c.line.lineType, 4)), c.mark) << c.value;
    }
    // A KF line without its value shows address and keyword.
    EXPECT_EQ(keywordText(cases[8].line), "KF =");
    EXPECT_EQ(field(cases[8].line, 1, 7), "    0:");
    // A format not set is written as KH.
    TextLine unset = dataLine(3, DbNotSet, { 0xABCD });
    EXPECT_EQ(unset.dataFormat, DbKH);
    EXPECT_EQ(valueText(unset), "ABCD;");
}

TEST(DataBlocks, FieldChecks)
{
    S5Engine engine;
    struct Case
    {
        uint8_t format;
        const char* typed;
        int result; // 1 or minus the value column
        std::vector<uint16_t> words;
    };
    const int valueCol = FieldStart(LtDbLine, 2);
    const std::vector<Case> cases = {
        { DbKH, "12AB", 1, { 0x12AB } },
        { DbKH, "12345", -valueCol, {} },
        { DbKH, "XYZ", -valueCol, {} },
        { DbKF, "-100", 1, { 0xFF9C } },
        { DbKF, "40000", -valueCol, {} },
        { DbKM, "1010101010101010", 1, { 0xAAAA } },
        { DbKY, "1,2", 1, { 0x0102 } },
        { DbKY, "1,256", -valueCol, {} },
        { DbKT, "100.3", 1, { 0x3100 } },
        { DbKZ, "999", 1, { 0x0999 } },
        { DbKG, "+1000000+01", 1, { 0x0140, 0x0000 } },
        { DbKC, "'ABC'", 1, { chars("AB"), chars("C ") } },
    };
    for (const Case& c : cases) {
        TextLine line = dataLine(0, c.format, {});
        BlankColumns(line, FieldStart(line.lineType, 2), FieldStart(line.lineType, 3));
        PutText(line, FieldStart(line.lineType, 2), c.typed);
        EXPECT_EQ(CheckDbValueField(line), c.result) << c.typed;
        if (c.result == 1) {
            ASSERT_EQ(line.codeLength, c.words.size()) << c.typed;
            for (size_t i = 0; i < c.words.size(); ++i)
                EXPECT_EQ(DbValueWord(line, int(i)), c.words[i]) << c.typed;
        }
    }

    // A new line's blank value passes; a KC line marked unprintable is not
    // parsed again.
    TextLine fresh = dataLine(0, DbKF, {});
    fresh.flags |= DbValueNotSet;
    FormatDbLine(fresh);
    EXPECT_EQ(CheckDbValueField(fresh), 1);
    TextLine marked = dataLine(0, DbKC, { 0x0102 });
    marked.flags |= DbUnprintable;
    FormatDbLine(marked);
    EXPECT_EQ(CheckDbValueField(marked), 1);
    EXPECT_EQ(DbValueWord(marked, 0), 0x0102);

    // The format field: a keyword sets format and line type; between
    // characters and numbers the first word keeps its bytes.
    TextLine line = dataLine(0, DbKH, { 0x4142 });
    PutText(line, FieldStart(LtDbLine, 1), "kc");
    EXPECT_EQ(CheckDbFormatField(line), 1);
    EXPECT_EQ(line.lineType, LtDbChars);
    EXPECT_EQ(line.dataFormat, DbKC);
    EXPECT_EQ(line.code[0], 'A');
    PutText(line, FieldStart(LtDbChars, 1), "QQ");
    EXPECT_EQ(CheckDbFormatField(line), -FieldStart(LtDbChars, 1));
    EXPECT_TRUE(IsDbFormatLetter('k'));
    EXPECT_FALSE(IsDbFormatLetter('Q'));

    // The library number of the header line: blank clears it, 100000 is
    // refused.
    TextLine header = NewClearedLine();
    header.lineType = LtDbHead;
    const int numberCol = FieldStart(LtDbHead, 3);
    PutText(header, numberCol, "  123");
    EXPECT_EQ(CheckHeaderNumberField(header), 1);
    EXPECT_EQ(header.libFlags & DbLibraryShown, DbLibraryShown);
    EXPECT_EQ(header.libNumber[2], 123);
    EXPECT_EQ(field(header, numberCol, numberCol + 5), "00123");
    PutText(header, numberCol, "100000");
    EXPECT_EQ(CheckHeaderNumberField(header), -numberCol);
    BlankColumns(header, numberCol, numberCol + 6);
    EXPECT_EQ(CheckHeaderNumberField(header), 1);
    EXPECT_EQ(header.libFlags & DbLibraryShown, 0);
    EXPECT_EQ(header.libNumber[2], 0);
}

TEST(DataBlocks, FormatChangesKeepTheDataWords)
{
    S5Engine engine;
    using P = std::pair<unsigned, unsigned>;
    // The edit as the editor makes it: the keyword typed into the format
    // field and checked, the line left, the line committed.
    auto edit = [](LineList& list, size_t index, const char* keyword) {
        TextLine& stored = *std::next(list.begin(), long(index));
        TextLine edited = stored;
        PutText(edited, FieldStart(edited.lineType, 1), keyword);
        EXPECT_EQ(CheckDbFormatField(edited), 1) << keyword;
        const int leave = ApplyDbLineTransition(list, stored, edited);
        const int result = UpdateDbLine(list, stored, edited, 0);
        stored = edited;
        return std::pair { leave, result };
    };
    auto dataOf = [](LineList& list) {
        BlockKey key = keyOf(1, 1);
        return *BuildDbDataImage(list, key);
    };

    // KC of 5 words to KH: the first word as a number, a KC line of 4 words
    // behind it, nothing moves.
    LineList list = dbList({ dataLine(0, DbKC, charWords("ABCDEFGHIJ")), dataLine(5, DbKH, { 7 }) });
    Bytes before = dataOf(list);
    auto [leave, result] = edit(list, 1, "KH");
    EXPECT_EQ(result, 2);
    EXPECT_EQ(addressesAndCounts(list), (std::vector<P> { { 0, 1 }, { 1, 4 }, { 5, 1 } }));
    EXPECT_EQ(DbValueWord(lineAt(list, 1), 0), chars("AB"));
    EXPECT_EQ(dataOf(list), before);

    // KH to KG with a one-word line behind: that line goes, nothing moves.
    list = dbList({ dataLine(0, DbKH, { 1 }), dataLine(1, DbKF, { 2 }), dataLine(2, DbKH, { 3 }) });
    before = dataOf(list);
    std::tie(leave, result) = edit(list, 1, "KG");
    EXPECT_EQ(leave, 2);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(addressesAndCounts(list), (std::vector<P> { { 0, 2 }, { 2, 1 } }));
    EXPECT_EQ(dataOf(list), before);

    // KH to KG with a character line of several words behind: the character
    // line gives up its first word; the block does not grow.
    list = dbList({ dataLine(0, DbKH, { 1 }), dataLine(1, DbKC, charWords("ABCDEF")), dataLine(4, DbKH, { 3 }) });
    before = dataOf(list);
    edit(list, 1, "KG");
    EXPECT_EQ(addressesAndCounts(list), (std::vector<P> { { 0, 2 }, { 2, 2 }, { 4, 1 } }));
    EXPECT_EQ(dataOf(list), before);
    EXPECT_EQ(valueText(lineAt(list, 2)), "'CDEF';");

    // KH to KG with a KG line behind: it keeps its second word in KH.
    list = dbList({ dataLine(0, DbKH, { 1 }), dataLine(1, DbKG, { 2, 3 }), dataLine(3, DbKH, { 4 }) });
    before = dataOf(list);
    edit(list, 1, "KG");
    EXPECT_EQ(addressesAndCounts(list), (std::vector<P> { { 0, 2 }, { 2, 1 }, { 3, 1 } }));
    EXPECT_EQ(lineAt(list, 2).dataFormat, DbKH);
    EXPECT_EQ(dataOf(list), before);

    // KG to KF: a KF line with the second word follows.
    list = dbList({ dataLine(0, DbKG, { 0x1111, 0x2222 }), dataLine(2, DbKH, { 3 }) });
    before = dataOf(list);
    std::tie(leave, result) = edit(list, 1, "KF");
    EXPECT_EQ(result, 2);
    EXPECT_EQ(addressesAndCounts(list), (std::vector<P> { { 0, 1 }, { 1, 1 }, { 2, 1 } }));
    EXPECT_EQ(lineAt(list, 2).dataFormat, DbKF);
    EXPECT_EQ(dataOf(list), before);

    // Characters of 5 words to KG: two words in the KG line, three in a new
    // character line.
    list = dbList({ dataLine(0, DbKC, charWords("ABCDEFGHIJ")), dataLine(5, DbKH, { 7 }) });
    before = dataOf(list);
    edit(list, 1, "KG");
    EXPECT_EQ(addressesAndCounts(list), (std::vector<P> { { 0, 2 }, { 2, 3 }, { 5, 1 } }));
    EXPECT_EQ(dataOf(list), before);

    // A change that needs a following line fails without one.
    list = dbList({ dataLine(0, DbKH, { 1 }) });
    TextLine& last = list.back();
    TextLine edited = last;
    edited.dataFormat = DbKG;
    EXPECT_EQ(ApplyDbLineTransition(list, last, edited), 0);
    EXPECT_EQ(UpdateDbLine(list, last, edited, 0), 0);
}

TEST(DataBlocks, EnterOnTheLastLineAppendsOne)
{
    S5Engine engine;
    LineList list = dbList({ dataLine(0, DbKF, { 1 }), dataLine(1, DbKG, { 1, 2 }) });
    TextLine& last = list.back();
    TextLine edited = last;
    EXPECT_EQ(UpdateDbLine(list, last, edited, kKeyEnter), 2);
    ASSERT_EQ(list.size(), 4u);
    const TextLine& added = list.back();
    EXPECT_EQ(added.address, 3);
    EXPECT_EQ(added.dataFormat, DbKG);
    EXPECT_TRUE(added.flags & DbValueNotSet);
    TextLine typed = added;
    EXPECT_EQ(CheckDbValueField(typed), 1); // the blank value passes
    // Enter on a line that is not the last adds nothing.
    TextLine first = lineAt(list, 1);
    EXPECT_EQ(UpdateDbLine(list, *std::next(list.begin()), first, kKeyEnter), 1);
    EXPECT_EQ(list.size(), 4u);
}

TEST(DataBlocks, CommentBlocksRoundTrip)
{
    S5Engine engine;
    struct Case
    {
        uint8_t type;
        std::vector<tarlon::stl::test::CommentRecord> records;
        std::vector<int> lineTypes;
    };
    const std::vector<Case> cases = {
        { 49, { { false, 1, "Network one" }, { true, 2, "a statement" }, { false, 2, "" } }, { 34, 33, 34 } },
        { 91, { { false, 1, "DB head" }, { true, 0, "word 0" }, { true, 300, "word 300" } }, { 34, 33, 33 } },
        { 65, {}, { 0 } },
    };
    for (const Case& c : cases) {
        MemoryProgram program;
        program.put(c.type, 7, tarlon::stl::test::commentImage(c.type, 7, c.records));
        BlockKey key = keyOf(c.type, 7);
        LineListPtr list = BlockToLines(key, &program, false);
        ASSERT_TRUE(list);
        std::vector<int> types;
        for (const TextLine& l : *list)
            types.push_back(l.lineType);
        EXPECT_EQ(types, c.lineTypes) << int(c.type);
        EXPECT_EQ((list->front().flags & LineFirstFlag) != 0, c.type == 91);
        MemoryProgram out;
        ASSERT_EQ(LinesToBlock(*list, &out, key), 1);
        EXPECT_EQ(*out.get(c.type, 7), *program.get(c.type, 7)) << int(c.type);
    }

    // Cleared lines compile to 26 bytes plus 3 per section line.
    BlockKey key = keyOf(33, 1);
    LineListPtr list = NewBlockToLines(key, nullptr);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 2u);
    MemoryProgram out;
    ASSERT_EQ(LinesToBlock(*list, &out, key), 1);
    EXPECT_EQ(out.get(33, 1)->size(), 29u);
}

TEST(DataBlocks, NamedBlocks)
{
    S5Engine engine;
    auto linesOf = [](const Bytes& text) {
        LineList list;
        NamedTextToLines(std::span<const uint8_t>(text), list);
        return list;
    };
    auto compile = [](LineList& list) {
        BlockKey key = keyOf(32, 0);
        return *BuildNamedBlockText(list, key);
    };
    // Three letters: one line, the letters and the end mark; five bytes.
    LineList list;
    TextLine line = NewClearedLine();
    line.lineType = LtDocText;
    PutText(line, 0, "abc");
    line.text[3] = char(kTextEndMark);
    line.textLength = 3;
    list.push_back(line);
    EXPECT_EQ(compile(list), (Bytes { 'a', 'b', 'c', 13, 0x19 }));

    // A paragraph of 100 characters: a full line of 80, a line of 20 ending
    // in the paragraph mark, and the end line.
    Bytes text(100, 'x');
    text.push_back(13);
    text.push_back(0x19);
    list = linesOf(text);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(lineAt(list, 0).textLength, 80);
    EXPECT_EQ(lineAt(list, 1).textLength, 20);
    EXPECT_EQ(uint8_t(lineAt(list, 1).text[20]), kParagraphMark);
    EXPECT_EQ(uint8_t(lineAt(list, 2).text[0]), kTextEndMark);
    EXPECT_EQ(compile(list), text);

    // A text ending without 13 lists its last paragraph in the end line.
    list = linesOf(Bytes { 'a', 13, 'b', 'c', 0x19 });
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(field(lineAt(list, 1), 0, 2), "bc");
    EXPECT_EQ(uint8_t(lineAt(list, 1).text[2]), kTextEndMark);

    // A line that is neither full nor marked goes on with the next line from
    // its first column: no character is dropped.
    list.clear();
    line = NewClearedLine();
    line.lineType = LtDocText;
    PutText(line, 0, "first part ");
    line.textLength = 11;
    list.push_back(line);
    line = NewClearedLine();
    line.lineType = LtDocText;
    PutText(line, 0, "second part");
    line.text[11] = char(kTextEndMark);
    line.textLength = 11;
    list.push_back(line);
    const Bytes joined = compile(list);
    EXPECT_EQ(std::string(joined.begin(), joined.end() - 2), "first part second part");

    // A missing named block lists the default text, a new one its skeleton.
    MemoryProgram program;
    BlockKey key = keyOf(32, 0);
    LineListPtr listed = BlockToLines(key, &program, false);
    ASSERT_TRUE(listed);
    EXPECT_EQ(field(listed->front(), 0, 7), "$1    @");
    LineListPtr fresh = NewBlockToLines(key, &program);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(compile(*fresh), (Bytes { '$', '1', ' ', ' ', ' ', ' ', '@', 13, 0x19 }));

    // A generated set of texts lists and compiles back byte for byte.
    std::mt19937 random(17);
    for (int n = 0; n < 1500; ++n) {
        Bytes generated;
        const int paragraphs = int(random() % 5);
        for (int p = 0; p < paragraphs; ++p) {
            const int length = int(random() % 200);
            for (int i = 0; i < length; ++i)
                generated.push_back(uint8_t(0x20 + random() % 95));
            generated.push_back(13);
        }
        generated.push_back(0x19);
        program.put(32, 1, generated);
        key = keyOf(32, 1);
        listed = BlockToLines(key, &program, false);
        ASSERT_TRUE(listed);
        MemoryProgram out;
        ASSERT_EQ(LinesToBlock(*listed, &out, key), 1);
        ASSERT_EQ(*out.get(32, 1), generated) << n;
    }
}

// Damaged images from a file or the PLC: headers that claim more than the
// image holds, format blocks with any entry count and format, comment
// records running past their block, text blocks of any bytes. The listings
// read only what the images hold (the sanitizer build checks that) and
// what they list compiles.
TEST(DataBlocks, DamagedImagesListWithoutReadingBeyondThem)
{
    S5Engine engine;
    std::mt19937 random(5150);
    auto bytes = [&](size_t n) {
        Bytes b(n);
        for (uint8_t& x : b)
            x = uint8_t(random());
        return b;
    };
    for (int n = 0; n < 600; ++n) {
        MemoryProgram program;
        Bytes data = bytes(random() % 40);
        Bytes formats = bytes(random() % 40);
        Bytes comments = bytes(random() % 60);
        // Most of them with a plausible header, some cut short.
        if (data.size() >= 10 && random() % 4) {
            data[0] = data[1] = 0x70;
            data[8] = 0;
            data[9] = uint8_t(random() % 40);
        }
        if (formats.size() >= 8 && random() % 2) {
            formats[6] = 0;
            formats[7] = uint8_t(random() % 16);
            for (size_t i = 9; i < formats.size(); i += 4)
                formats[i] = uint8_t(random() % 14);
        }
        if (comments.size() >= 10 && random() % 2) {
            comments[8] = 0;
            comments[9] = uint8_t(random() % 50);
        }
        program.put(1, 1, data);
        if (random() % 3)
            program.put(6, 1, formats);
        if (random() % 3)
            program.put(91, 1, comments);
        program.put(91, 2, comments);
        program.put(32, 3, bytes(random() % 300));
        ScopedSwitch preset(engine.context().dbFormatPreset, random() % 4 == 0 ? int(random() % 10) : -1);
        for (BlockKey key : { keyOf(1, 1), keyOf(91, 2), keyOf(32, 3) }) {
            LineListPtr list = BlockToLines(key, &program, false);
            if (!list)
                continue;
            MemoryProgram out;
            EXPECT_EQ(LinesToBlock(*list, &out, key), 1) << n;
        }
    }
}
