// The comparison of two programs: by bytes and by lines, the result lines,
// the detail list of a block.

#include "lists/compare/BlockCompare.h"
#include "lists/compare/ProgramCompare.h"

#include "CompareFixture.h"

#include "stl/FrontDoor.h"
#include "stl/LineTypes.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarlon;
using namespace tarlon::compare;
using namespace tarlon::compare::test;

namespace {

// Tests the comparison at each level: the bytes of two blocks, the fixed-column text of one result
// entry, two line lists paired for the detail view, and ComparePrograms over a source and a target
// document. The program tests store blocks in the documents, select those of the source, rebuild
// the target's key list and then run. Result lines are cut by column and stripped of trailing
// blanks before they are checked, so these tests also hold the column layout in place.
std::string trimmed(std::string_view text)
{
    std::string s(text);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// The message of a result line (from column 17).
std::string messageOf(const CompareEntry& entry)
{
    return trimmed(entry.line().substr(17));
}

// Looks up an entry by the first eight columns of its line, the formatted block name such as "PB
// 001". The search starts at index from and gives null when nothing matches, so callers assert the
// pointer before using it. The pointer refers into the result and is no longer valid once that
// result is replaced.
const CompareEntry* entryOf(const CompareResult& result, const std::string& name, size_t from = 0)
{
    for (size_t i = from; i < result.entries.size(); ++i)
        if (trimmed(result.entries[i].line().substr(0, 8)) == name)
            return &result.entries[i];
    return nullptr;
}

using Comparison = TwoPrograms;

TEST_F(Comparison, BinaryRunFindsEqualDifferentAndMissingBlocksInDirectoryOrder)
{
    // The blocks cover the four cases: OB 1 is equal, PB 1 differs, PB 2 is only in the source, PB
    // 5 only in the target.
    store(source, BlockType::OB, 1, kAnd00);
    store(source, BlockType::PB, 1, kAnd00);
    store(source, BlockType::PB, 2, kAnd00);
    store(target, BlockType::OB, 1, kAnd00);
    store(target, BlockType::PB, 1, kAnd01);
    store(target, BlockType::PB, 5, kAnd00);
    // Selection decides on the source side only; the target just needs its key list to match the
    // stored blocks.
    selectAll(source);
    target.RebuildKeyLists();

    std::optional<CompareResult> result = ComparePrograms(source, target, CompareSettings {});
    ASSERT_TRUE(result);
    // Three selected source blocks and PB 5 from the target.
    ASSERT_EQ(result->entries.size(), 4u);
    const CompareEntry* ob1 = entryOf(*result, "OB   001");
    const CompareEntry* pb1 = entryOf(*result, "PB   001");
    const CompareEntry* pb2 = entryOf(*result, "PB   002");
    // Stops the test here if an entry is missing, since the pointers are used right below.
    ASSERT_TRUE(ob1 && pb1 && pb2);
    EXPECT_EQ(messageOf(*ob1), "gleich");
    EXPECT_FALSE(ob1->differs);
    EXPECT_EQ(messageOf(*pb1), "verschieden");
    EXPECT_TRUE(pb1->differs);
    EXPECT_FALSE(pb1->missing);
    EXPECT_EQ(messageOf(*pb2), "fehlt in ZIELSTST.S5D");
    EXPECT_TRUE(pb2->missing);
    // The block only the target has comes after every source block and
    // names the source.
    const CompareEntry& last = result->entries.back();
    EXPECT_EQ(trimmed(last.line().substr(0, 8)), "PB   005");
    EXPECT_EQ(messageOf(last), "fehlt in QUELLEST.S5D");
    // The copy holds the compared target blocks, not the ones only the
    // target has.
    ASSERT_TRUE(result->copy);
    EXPECT_TRUE(result->copy->FindBlock(pb1->key));
    EXPECT_FALSE(result->copy->FindBlock(last.key));
    // The copy is a document of its own but carries the target's path.
    EXPECT_EQ(result->copy->GetPathName(), "/w/ZIELSTST.S5D");
    // Nothing of the run stays behind in the engine.
    EXPECT_FALSE(stl::engine().suppressListingQuestions);
    // The engine is shared, so a preset left behind would reach whatever uses it next.
    EXPECT_EQ(stl::engine().dbFormatPreset, -1);

    CompareSettings quiet;
    // This switches off the search for blocks that only the target has. PB 5 drops out, while PB
    // 2, missing in the target, still has its entry: three are left.
    quiet.checkMissing = false;
    result = ComparePrograms(source, target, quiet);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->entries.size(), 3u) << "without the check the target's own blocks are not reported";
}

TEST_F(Comparison, UnselectedBlocksAndAnEmptySelectionGiveNoSourceEntries)
{
    store(source, BlockType::PB, 1, kAnd00);
    store(target, BlockType::PB, 1, kAnd01);
    // The key list is rebuilt without selecting anything. PB 1 exists in both programs with
    // different code, yet it gives no entry: it is not selected for comparing, and it is not
    // missing in the source either.
    source.RebuildKeyLists();
    std::optional<CompareResult> result = ComparePrograms(source, target, CompareSettings {});
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->entries.empty());
}

// Header bytes 3 to 7 (number, PG identification, library number) count
// only with "Bausteinkopf vergleichen".
TEST_F(Comparison, HeaderBytesCountOnlyWithTheHeaderOption)
{
    store(source, BlockType::PB, 1, kAnd00, 0x80);
    // The code is the same on both sides and only the library flags differ, so any difference
    // found must come from the header.
    store(target, BlockType::PB, 1, kAnd00, 0x82);
    selectAll(source);
    target.RebuildKeyLists();
    for (bool headers : { true, false }) {
        CompareSettings settings;
        settings.compareHeaders = headers;
        const std::optional<CompareResult> result = ComparePrograms(source, target, settings);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->entries.size(), 1u);
        EXPECT_EQ(result->entries[0].differs, headers) << "headers " << headers;
    }
}

TEST(CompareBlockBytes, CasesOfBothModes)
{
    // Builds an S7 image: 36 header bytes, the code, then two interface bytes. Bytes 34 and 35
    // hold the code length, high byte first. Four bytes of code give 0 and 4 there and an image of
    // 36 + 4 + 2 = 42 bytes.
    auto s7Block = [](std::vector<uint8_t> code, uint8_t headerByte) {
        std::vector<uint8_t> image(36, 0);
        image[5] = headerByte;
        image[34] = uint8_t(code.size() >> 8);
        image[35] = uint8_t(code.size());
        image.insert(image.end(), code.begin(), code.end());
        image.insert(image.end(), { 0xAA, 0xBB }); // the interface behind the code
        return image;
    };
    std::vector<uint8_t> s5(16, 0x11);
    std::vector<uint8_t> s5OtherNumber = s5;
    // Byte 3 lies in the header range that the header option switches on and off.
    s5OtherNumber[3] = 0x22;
    std::vector<uint8_t> s5OtherBody = s5;
    // Byte 12 is behind the ten header bytes, so it counts even with the header option off.
    s5OtherBody[12] = 0x00;
    std::vector<uint8_t> s5Longer = s5;
    // The first 16 bytes stay equal; only the length, 17 against 16, tells the two apart.
    s5Longer.push_back(0);
    std::vector<uint8_t> s7 = s7Block({ 1, 2, 3, 4 }, 1);
    std::vector<uint8_t> s7OtherHeader = s7Block({ 1, 2, 3, 4 }, 9);
    // Now header byte 5 and the last interface byte both differ while the code is the same. For S7
    // that still counts as equal, even with the header option on.
    s7OtherHeader.back() = 0xCC;
    std::vector<uint8_t> s7OtherCode = s7Block({ 1, 2, 3, 5 }, 1);
    // The two code bytes match the start of the longer code, so the difference lies in the code
    // length.
    std::vector<uint8_t> s7ShorterCode = s7Block({ 1, 2 }, 1);
    // A header that claims more code than the image holds.
    std::vector<uint8_t> s7Truncated = s7;
    // The header now claims 36 + 200 = 236 bytes, but the image has 42.
    s7Truncated[35] = 200;
    // An exact copy, and still expected to be different: when the claimed code does not fit in the
    // image, the blocks must not be reported as equal.
    std::vector<uint8_t> s7TruncatedToo = s7Truncated;
    struct Row
    {
        const char* name;
        // The rows refer to the vectors above instead of copying them, so those must live as long
        // as the table.
        const std::vector<uint8_t>& a;
        const std::vector<uint8_t>& b;
        bool s7;
        bool headers;
        bool differs;
    };
    const Row rows[] = {
        { "S5 same", s5, s5, false, true, false },
        { "S5 number, headers on", s5, s5OtherNumber, false, true, true },
        { "S5 number, headers off", s5, s5OtherNumber, false, false, false },
        { "S5 body", s5, s5OtherBody, false, false, true },
        { "S5 length", s5, s5Longer, false, false, true },
        { "S7 header and interface", s7, s7OtherHeader, true, true, false },
        { "S7 code", s7, s7OtherCode, true, true, true },
        { "S7 code length", s7, s7ShorterCode, true, true, true },
        { "S7 lying code length", s7Truncated, s7TruncatedToo, true, true, true },
    };
    for (const Row& row : rows) {
        CompareSettings settings;
        settings.compareHeaders = row.headers;
        EXPECT_EQ(CompareBlockData(row.a, row.b, row.s7, settings), row.differs) << row.name;
    }
}

TEST(CompareEntryLine, LengthInWordsOrInBytesForNamedBlocks)
{
    struct Row
    {
        uint8_t type;
        uint16_t bytes;
        const char* shown;
    };
    // Other blocks show words, rounded up: 20 bytes give 10 and 21 give 11. Named blocks show the
    // bytes as they are, and 65535, the largest value of the 16-bit length, checks that five
    // digits fit before the next tab.
    const Row rows[] = { { BlockType::PB, 20, "10" }, { BlockType::PB, 21, "11" }, { BlockType::Named, 21, "21" },
        { BlockType::Named, 65535, "65535" } };
    for (const Row& row : rows) {
        BlockKey key;
        key.type = row.type;
        key.length = row.bytes;
        std::strncpy(key.name, "PB 1", 8);
        CompareEntry entry;
        FillCompareEntry(entry, EntryKind::Equal, key, "gleich");
        const std::string_view line = entry.line();
        EXPECT_EQ(line.substr(0, 4), "PB 1");
        EXPECT_EQ(line[9], '\t');
        // The search for the closing tab starts at column 10, behind the tab in column 9. Only
        // trailing blanks are trimmed, so the number has to start right at column 10.
        const std::string_view length = line.substr(10, line.find('\t', 10) - 10);
        EXPECT_EQ(trimmed(length), row.shown) << row.bytes;
        EXPECT_EQ(line[16], '\t');
        EXPECT_EQ(line.substr(17, 6), "gleich");
        // The text buffer has one place more than the line is wide, for the terminating zero.
        EXPECT_EQ(entry.text[CompareEntry::kWidth], '\0');
    }
}

TEST_F(Comparison, TextRunComparesLinesAndCommentsOnlyWithTheCommentOption)
{
    store(source, BlockType::PB, 1, kAnd00);
    store(target, BlockType::PB, 1, kAnd00);
    store(source, BlockType::PB, 2, kAnd00);
    store(target, BlockType::PB, 2, kAnd01);
    // PB 1 has a network comment in the source only.
    const BlockKey comments = [&] {
        BlockKey key;
        // A comment block is tied to its code block by the matching comment type and the same
        // number.
        key.type = uint8_t(CommentTypeOf(BlockType::PB));
        key.number = 1;
        SetFormattedKeyName(key);
        return key;
    }();
    std::vector<uint8_t> image = stl::test::commentImage(comments.type, 1, { { false, 1, "Freigabe Motor" } });
    source.storeBlock(comments, image);
    selectAll(source);
    target.RebuildKeyLists();

    CompareSettings text;
    // Only the binary mode is switched off. The comment option keeps its default, and the first
    // half of the test relies on that being off.
    text.binary = false;
    std::optional<CompareResult> result = ComparePrograms(source, target, text);
    ASSERT_TRUE(result);
    ASSERT_TRUE(entryOf(*result, "PB   001") && entryOf(*result, "PB   002"));
    EXPECT_FALSE(entryOf(*result, "PB   001")->differs);
    EXPECT_TRUE(entryOf(*result, "PB   002")->differs);

    // Same documents, one option more: PB 1 turns from equal to different although its code is the
    // same on both sides.
    text.withComments = true;
    result = ComparePrograms(source, target, text);
    ASSERT_TRUE(result);
    EXPECT_TRUE(entryOf(*result, "PB   001")->differs) << "the comment differs";
}

TEST_F(Comparison, EscEndsOnlyTheTextRun)
{
    store(source, BlockType::PB, 1, kAnd00);
    store(target, BlockType::PB, 1, kAnd01);
    selectAll(source);
    target.RebuildKeyLists();
    app.escapeAtTest = 1;
    EXPECT_TRUE(ComparePrograms(source, target, CompareSettings {})) << "the binary run never tests Esc";
    CompareSettings text;
    text.binary = false;
    // Starts the count of Esc tests again, so the text run meets Esc at its own first test.
    app.escapeTests = 0;
    // An interrupted run gives no result at all, not a partial one.
    EXPECT_FALSE(ComparePrograms(source, target, text));
    // The engine's flag must be cleared on the interrupted path too, not only after a full run.
    EXPECT_FALSE(stl::engine().suppressListingQuestions);
}

// A source block whose bytes cannot be had used to leave no line at all,
// so that a failed read looked like an equal program.
TEST_F(Comparison, UnreadableSourceBlockIsReportedAsDifferent)
{
    store(target, BlockType::PB, 1, kAnd00);
    BlockKey key;
    key.type = BlockType::PB;
    key.number = 1;
    SetFormattedKeyName(key);
    // Creates the block without storing an image for it, so the key list has an entry whose bytes
    // cannot be had.
    source.GetOrCreateBlock(key);
    selectAll(source);
    target.RebuildKeyLists();
    const std::optional<CompareResult> result = ComparePrograms(source, target, CompareSettings {});
    ASSERT_TRUE(result);
    ASSERT_EQ(result->entries.size(), 1u);
    EXPECT_TRUE(result->entries[0].differs);
    EXPECT_EQ(messageOf(result->entries[0]), "nicht lesbar");
}

// Builds a one-byte statement line. The code byte is the first letter of the text, so "U E 0.1"
// and "O E 0.1" differ in code and text, while "U E 0.1" and "U E 0.2" have the same code and
// differ in the text alone. The text goes to the print column of this line type, where the
// comparison's output is later cut from.
stl::TextLine statement(uint16_t network, const char* text)
{
    stl::TextLine line = stl::NewClearedLine();
    line.lineType = stl::LtPbStatement;
    line.network = network;
    line.codeLength = 1;
    line.code[0] = uint8_t(text[0]);
    const int column = stl::GetPrintTextCol(line.lineType, false, false);
    std::memcpy(line.text + column, text, std::strlen(text));
    return line;
}

TEST_F(Comparison, DetailPairsLinesNetworkByNetwork)
{
    // Network 3 of the source is missing in the target; network 4 has one
    // line more in the target.
    stl::LineList a { statement(1, "U E 0.0"), statement(2, "U E 0.1"), statement(3, "U E 0.2"),
        statement(3, "= A 4.2"), statement(4, "U E 0.3") };
    // Network 1 gives one equal row, network 2 one changed row, network 3 two rows with an empty
    // right side, and network 4 one equal row plus one with an empty left side: six rows.
    stl::LineList b { statement(1, "U E 0.0"), statement(2, "O E 0.1"), statement(4, "U E 0.3"),
        statement(4, "= A 4.3") };
    CompareSettings settings;
    settings.binary = false;
    // Without a list to fill, the call only answers whether there is a difference. Both forms must
    // agree.
    EXPECT_TRUE(CompareLineLists(a, b, settings, nullptr));
    std::vector<CompareLine> detail;
    EXPECT_TRUE(CompareLineLists(a, b, settings, &detail));
    ASSERT_EQ(detail.size(), 6u);
    const bool differs[] = { false, true, true, true, false, true };
    for (size_t i = 0; i < detail.size(); ++i)
        EXPECT_EQ(detail[i].differs, differs[i]) << i;
    // The source text takes columns 1 to 39 and the target text starts at column 40.
    auto left = [&](size_t i) { return trimmed(detail[i].line().substr(1, 39)); };
    auto right = [&](size_t i) { return trimmed(detail[i].line().substr(40)); };
    EXPECT_EQ(left(0), "U E 0.0");
    EXPECT_EQ(right(0), "U E 0.0");
    EXPECT_EQ(left(2), "U E 0.2");
    EXPECT_EQ(right(2), "");
    EXPECT_EQ(left(3), "= A 4.2");
    EXPECT_EQ(left(4), "U E 0.3");
    EXPECT_EQ(left(5), "");
    EXPECT_EQ(right(5), "= A 4.3");

    stl::LineList same = a;
    EXPECT_FALSE(CompareLineLists(a, same, settings, nullptr));
    // Emptied so that the next call does not start with the rows of the one before.
    detail.clear();
    EXPECT_FALSE(CompareLineLists(a, same, settings, &detail));
    // A shorter list differs in the quick form too.
    same.pop_back();
    // The four lines left are all equal to their partners, so only the count, 4 against 5, can
    // tell.
    EXPECT_TRUE(CompareLineLists(a, same, settings, nullptr));
}

// A statement put into a network used to shift every later line against
// its partner, so that the whole rest of the block stood marked: the lines
// are lined up as a difference now, and only what was put in, taken out or
// changed is marked.
TEST_F(Comparison, DetailLinesUpTheStatementsAroundAnInsertion)
{
    // One target list with the rows expected against the common source. An empty text means that
    // this side has no partner in the row; rows and differs run in parallel.
    struct Case
    {
        const char* name;
        stl::LineList target;
        std::vector<std::pair<std::string, std::string>> rows; // source, target
        std::vector<bool> differs;
    };
    const stl::LineList a { statement(1, "U E 0.0"), statement(1, "U E 0.1"), statement(1, "= A 4.0"),
        statement(2, "U E 0.2"), statement(2, "= A 4.1") };
    // In the first case the new statement gets a row with an empty left side, and the later ones
    // meet their partners again. In the second, U E 0.1 stands alone on the left, while U E 0.2
    // changed to U E 0.3 shares one marked row instead of giving a removal and an insertion.
    const Case cases[] = {
        { "one statement put in",
            { statement(1, "U E 0.0"), statement(1, "O E 0.5"), statement(1, "U E 0.1"), statement(1, "= A 4.0"),
                statement(2, "U E 0.2"), statement(2, "= A 4.1") },
            { { "U E 0.0", "U E 0.0" }, { "", "O E 0.5" }, { "U E 0.1", "U E 0.1" }, { "= A 4.0", "= A 4.0" },
                { "U E 0.2", "U E 0.2" }, { "= A 4.1", "= A 4.1" } },
            { false, true, false, false, false, false } },
        { "one taken out, one changed",
            { statement(1, "U E 0.0"), statement(1, "= A 4.0"), statement(2, "U E 0.3"), statement(2, "= A 4.1") },
            { { "U E 0.0", "U E 0.0" }, { "U E 0.1", "" }, { "= A 4.0", "= A 4.0" }, { "U E 0.2", "U E 0.3" },
                { "= A 4.1", "= A 4.1" } },
            { false, true, false, true, false } },
    };
    CompareSettings settings;
    settings.binary = false;
    for (const Case& c : cases) {
        std::vector<CompareLine> detail;
        EXPECT_TRUE(CompareLineLists(a, c.target, settings, &detail)) << c.name;
        // Has to stop the test on a mismatch, as the loop below indexes the expected rows by the
        // detail's size.
        ASSERT_EQ(detail.size(), c.rows.size()) << c.name;
        for (size_t i = 0; i < detail.size(); ++i) {
            EXPECT_EQ(trimmed(detail[i].line().substr(1, 39)), c.rows[i].first) << c.name << " row " << i;
            EXPECT_EQ(trimmed(detail[i].line().substr(40)), c.rows[i].second) << c.name << " row " << i;
            EXPECT_EQ(detail[i].differs, c.differs[i]) << c.name << " row " << i;
        }
    }
}

} // namespace
