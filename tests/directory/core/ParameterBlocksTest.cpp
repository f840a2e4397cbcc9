// The parameter blocks DB 1 and DX 0 and the viewers of DB 254.

#include "directory/core/ParameterBlocks.h"

#include "directory/core/DirectoryCommands.h"
#include "program/ProgramDoc.h"
#include "support/fakeplc/FakeAppContext.h"

#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tarlon;
using namespace tarlon::directory;
using namespace tarlon::test;

namespace {

// Takes the DB 1 and DX 0 parameter blocks through reading and writing as plain word lists,
// decodes DB 254 images for its viewers, and then runs the commands on a document with scripted
// dialogs. The readers are handed the words behind the three mark words, while the writers produce
// the mark as well, so each round trip drops three words first. This helper flattens the written
// lines into such a list, since a line may hold more than one word.
std::vector<uint16_t> wordsOf(const std::vector<ParameterLine>& lines)
{
    std::vector<uint16_t> out;
    for (const ParameterLine& line : lines)
        out.insert(out.end(), line.words.begin(), line.words.end());
    return out;
}

// The cast keeps the low 16 bits of each value, so expected lists can mix hex headers with decimal
// numbers.
std::vector<uint16_t> w(std::initializer_list<int> values)
{
    std::vector<uint16_t> out;
    for (int v : values)
        out.push_back(uint16_t(v));
    return out;
}

// A DB image of these data words behind a zeroed header.
std::vector<uint8_t> imageOfWords(const std::vector<uint16_t>& words)
{
    // Ten header bytes come first, then each word with its high byte first: DW n lies at bytes 10
    // + 2n and 11 + 2n, which the cut images further down rely on.
    std::vector<uint8_t> image(10, 0);
    for (uint16_t word : words) {
        image.push_back(uint8_t(word >> 8));
        image.push_back(uint8_t(word));
    }
    return image;
}

} // namespace

TEST(Db1, ListsEndAtSixtyFourEntriesAtTheValue256OrAtTheNextHeader)
{
    // DE00 with 64 values and a 65th one; DA00 ended by 256, then a value
    // that is no header; CA00 ended by the CE00 header; BB 17.
    std::vector<uint16_t> words { 0xDE00 };
    // The values equal their positions, so de[63] must be 63. The 65th value, 64, lies behind a
    // full list and must be passed over until the DA00 header.
    for (int i = 0; i < 65; ++i)
        words.push_back(uint16_t(i));
    // 256 ends the DA00 list, so the 9 behind it belongs to nothing and is skipped until CA00.
    // CA00 has no end value of its own: the CE00 header closes it after one entry.
    for (int v : { 0xDA00, 7, 8, 256, 9, 0xCA00, 1, 0xCE00, 2, 3, 0xBB00, 17, 0xEEEE })
        words.push_back(uint16_t(v));
    const Db1Parameters p = ReadDb1(words);
    const auto& de = p.lists[size_t(Db1List::DE00)];
    EXPECT_EQ(de[0], 0);
    EXPECT_EQ(de[63], 63); // the 65th value is not taken
    const auto& da = p.lists[size_t(Db1List::DA00)];
    EXPECT_EQ(da[0], 7);
    EXPECT_EQ(da[1], 8);
    EXPECT_EQ(da[2], kNoEntry); // 256 closed the list, 9 is no entry of it
    EXPECT_EQ(p.lists[size_t(Db1List::CA00)][0], 1);
    EXPECT_EQ(p.lists[size_t(Db1List::CA00)][1], kNoEntry);
    EXPECT_EQ(p.lists[size_t(Db1List::CE00)][1], 3);
    EXPECT_EQ(p.bb, 17);
}

// Only numbers from 0 to 255 count as entries when writing. A list without any loses its header
// too, which is why the empty block consists of the mark, BB00 with its default 256 and the end
// word.
TEST(Db1, WritesTheListsInTheirOrderAndSkipsEmptyEntries)
{
    Db1Parameters empty;
    EXPECT_EQ(wordsOf(WriteDb1(empty)), w({ 0x4D41, 0x534B, 0x3031, 0xBB00, 0x0100, 0xEEEE }));

    Db1Parameters p;
    p.lists[size_t(Db1List::DA00)][0] = 5;
    p.lists[size_t(Db1List::DE00)][0] = kNoEntry;
    // The entry sits at index 1 behind an empty one. Writing leaves no gap, so it reads back at
    // index 0.
    p.lists[size_t(Db1List::DE00)][1] = 4;
    p.lists[size_t(Db1List::DE00)][2] = 300; // no entry either
    p.lists[size_t(Db1List::CA00)][3] = 255;
    p.bb = 0;
    const std::vector<ParameterLine> lines = WriteDb1(p);
    EXPECT_EQ(wordsOf(lines),
        w({ 0x4D41, 0x534B, 0x3031, 0xDE00, 4, 0xDA00, 5, 0xCA00, 255, 0xBB00, 0, 0xEEEE }));
    // Twelve words make ten lines because the three mark words share the one KC line.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].text(), "KC ='MASK01';");
    EXPECT_EQ(lines[1].text(), "KH = DE00;");
    EXPECT_EQ(lines[2].text(), "KF = +00004;");
    // What was written reads back with the empty entries closed up.
    const std::vector<uint16_t> all = wordsOf(lines);
    // ReadDb1 expects the words behind the mark, hence the step over the first three.
    const Db1Parameters again = ReadDb1(std::vector<uint16_t>(all.begin() + 3, all.end()));
    EXPECT_EQ(again.lists[size_t(Db1List::DE00)][0], 4);
    EXPECT_EQ(again.lists[size_t(Db1List::DE00)][1], kNoEntry);
    EXPECT_EQ(again.lists[size_t(Db1List::DA00)][0], 5);
    EXPECT_EQ(again.lists[size_t(Db1List::CA00)][0], 255);
    EXPECT_EQ(again.lists[size_t(Db1List::CE00)][0], kNoEntry);
    EXPECT_EQ(again.bb, 0);
}

// A group header holds the group number in its high byte and the count of following words in its
// low byte: 0x0403 is group 04 with three words. Some words take the next one as their value, so
// 0x1000 there uses up the 155.
TEST(Dx0, GroupWalkAndTheTwoDialogsOwnReadings)
{
    struct Case
    {
        const char* what;
        Dx0Dialog dialog;
        std::vector<uint16_t> words;
        int control;
        int expected;
    };
    // In the row with a word past the group, 0x0201 covers only 0x2001. The 0x1001 after it is
    // therefore taken as a header, not as the check, and 2628 stays 0. The division by ten drops
    // the remainder: 155 is shown as 15.
    const std::vector<Case> cases {
        { "group 04 value shown divided by ten", Dx0Dialog::First, w({ 0x0403, 0x1000, 155, 0x4000 }), 2545, 15 },
        { "group 04 value taken unchanged", Dx0Dialog::Second, w({ 0x0403, 0x1000, 155, 0x4000 }), 2549, 155 },
        { "inverted check 0x4000 is set", Dx0Dialog::First, w({ 0x0403, 0x1000, 155, 0x4000 }), 2631, 1 },
        { "inverted check 0x4001 is clear", Dx0Dialog::Second, w({ 0x0401, 0x4001 }), 2631, 0 },
        { "header with count 0 is skipped", Dx0Dialog::First, w({ 0x0200, 0x0201, 0x1001 }), 2628, 1 },
        { "a word past the group is a header", Dx0Dialog::First, w({ 0x0201, 0x2001, 0x1001 }), 2628, 0 },
        { "0x0000 in place of 0x6000 leaves the default", Dx0Dialog::First, w({ 0x0201, 0x0000 }), 2635, 0 },
        { "three states", Dx0Dialog::Second, w({ 0x0201, 0x1002 }), 2628, 2 },
        { "selection word", Dx0Dialog::First, w({ 0x0601, 0x1216 }), 2544, 10 },
        { "selection also read", Dx0Dialog::First, w({ 0x0601, 0x1224 }), 2544, 3 },
        { "selection of no number", Dx0Dialog::First, w({ 0x0601, 0x1220 }), 2544, 0 },
        { "check and number", Dx0Dialog::Second, w({ 0x0502, 0x7000, 4 }), 2643, 4 },
        { "check of the pair", Dx0Dialog::Second, w({ 0x0502, 0x7000, 4 }), 2546, 0 },
        { "value word missing at the end", Dx0Dialog::Second, w({ 0x0501, 0x2000 }), 2737, 10 },
        { "the end word matches nothing", Dx0Dialog::First, w({ 0xEEEE, 0x0201, 0x1001 }), 2628, 0 },
    };
    for (const Case& c : cases) {
        const Dx0Fields fields = ReadDx0(c.dialog, c.words);
        // at() throws for a control that is not in the map, so each row also requires ReadDx0 to
        // return fields the words never mention.
        EXPECT_EQ(fields.at(c.control), c.expected) << c.what;
    }
}

TEST(Dx0, WritesEveryFieldAndReadsItBack)
{
    Dx0Fields first = Dx0Defaults(Dx0Dialog::First);
    first[2635] = 0;
    // The first dialog works in tens: 15 is written as 150 and read back as 15. A block holding
    // 155 would come back from this dialog as 150.
    first[2545] = 15;
    first[2544] = 17;
    const auto lines = WriteDx0(Dx0Dialog::First, first);
    ASSERT_TRUE(lines);
    EXPECT_EQ(wordsOf(*lines),
        w({ 0x4D41, 0x534B, 0x5830, 0x0206, 0x1000, 0x2000, 0x3000, 0x0000, 0xBB00, 256, 0x0403, 0x1000, 150,
            0x4000, 0x0602, 0x1208, 0x2000, 0x1007, 0x1000, 0x1200, 0x1400, 0x1800, 0x1A00, 0x1C00, 0x1E01,
            0xEEEE }));
    const std::vector<uint16_t> all = wordsOf(*lines);
    // Comparing the whole map also covers the fields left at their defaults, such as 2635, whose 0
    // is written as 0x0000 and not as 0x6000.
    EXPECT_EQ(ReadDx0(Dx0Dialog::First, std::vector<uint16_t>(all.begin() + 3, all.end())), first);

    Dx0Fields second = Dx0Defaults(Dx0Dialog::Second);
    second[2628] = 2;
    // The second dialog keeps this value unscaled, so 155 survives the round trip here.
    second[2549] = 155;
    second[2547] = 1;
    second[2548] = 5;
    const auto lines2 = WriteDx0(Dx0Dialog::Second, second);
    ASSERT_TRUE(lines2);
    const std::vector<uint16_t> all2 = wordsOf(*lines2);
    EXPECT_EQ(all2.size(), 3u + 2 + 6 + 4 + 16 + 1);
    EXPECT_EQ(ReadDx0(Dx0Dialog::Second, std::vector<uint16_t>(all2.begin() + 3, all2.end())), second);

    // A number the selection has no word for is not written.
    first[2544] = 7;
    // The writer gives back nothing at all for such a number, not a block with the selection left
    // out.
    EXPECT_FALSE(WriteDx0(Dx0Dialog::First, first));
}

// A DB 1 list as typed: the dialog greyed OK out on a bad list without a
// word; the list now names the word it refuses and why.
TEST(Db1, TypedListsNameTheWordTheyRefuse)
{
    using R = Db1TypedList::Refusal;
    // The numbers run from 0 to 64, so the word refused as one too many is "64", the 65th.
    const std::string sixtyFive = [] {
        std::string text;
        for (int i = 0; i < 65; ++i)
            text += std::to_string(i) + " ";
        return text;
    }();
    struct Case
    {
        std::string typed;
        R refusal;
        std::string word;
        std::vector<int32_t> first; // the first entries taken
    };
    // Blanks, tabs, commas and semicolons separate the words, and leading zeros do not count
    // towards the size: 003 is 3. A sign makes a word no number, while a row of digits too long
    // for 32 bits is still reported as too large.
    const std::vector<Case> cases {
        { "", R::None, "", { kNoEntry } },
        { " 1,2;  003\t255 ", R::None, "", { 1, 2, 3, 255, kNoEntry } },
        { "1 2 12a 4", R::NotANumber, "12a", {} },
        { "-1", R::NotANumber, "-1", {} },
        { "0001 256", R::TooLarge, "256", {} },
        { "99999999999", R::TooLarge, "99999999999", {} },
        { sixtyFive, R::TooMany, "64", {} },
    };
    for (const Case& c : cases) {
        const Db1TypedList list = ReadDb1List(c.typed);
        EXPECT_EQ(list.refusal, c.refusal) << c.typed;
        EXPECT_EQ(list.word, c.word) << c.typed;
        // Refused rows list no entries, so nothing is claimed about what the entries hold after a
        // refusal.
        for (size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(list.entries[i], c.first[i]) << c.typed << " entry " << i;
    }
    GermanPack pack;
    // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
    // and the e of "er" is one. Joined up, it would no longer be the single byte meant here.
    EXPECT_EQ(Db1RefusalText(ReadDb1List("1 300"), "DE00"),
        "Liste DE00: 300 ist gr\xF6\xDF" "er als 255. Eine Liste nimmt bis zu 64 Byteadressen von 0 bis 255, durch "
        "Leerzeichen getrennt.");
    EXPECT_EQ(Db1RefusalText(ReadDb1List("1 3"), "DE00"), "");
}

// What a check of a DX 0 dialog writes, as its label tells it: taken from
// the block as it is written, the inverted and the odd ones too.
TEST(Dx0, ChecksTellTheWordsTheyWrite)
{
    struct Case
    {
        Dx0Dialog dialog;
        int control;
        int value;
        std::optional<uint16_t> word;
    };
    // Control 2631 is inverted, so 1 gives 0x4000 and 0 gives 0x4001. Control 2635 is uneven: 1
    // gives 0x6001 but 0 gives 0x0000. A control that is a number, or that the dialog lacks, has
    // no check word.
    const std::vector<Case> cases {
        { Dx0Dialog::First, 2628, 1, 0x1001 },
        { Dx0Dialog::First, 2628, 0, 0x1000 },
        { Dx0Dialog::First, 2635, 1, 0x6001 },
        { Dx0Dialog::First, 2635, 0, 0x0000 },
        { Dx0Dialog::First, 2631, 1, 0x4000 },
        { Dx0Dialog::First, 2631, 0, 0x4001 },
        { Dx0Dialog::Second, 2628, 2, 0x1002 },
        { Dx0Dialog::Second, 2547, 1, 0x8001 },
        { Dx0Dialog::First, 2534, 1, std::nullopt }, // a number
        { Dx0Dialog::Second, 2635, 1, std::nullopt }, // not in this dialog
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dx0CheckWord(c.dialog, c.control, c.value), c.word) << c.control << " = " << c.value;
    GermanPack pack;
    Dx0Fields fields = Dx0Defaults(Dx0Dialog::First);
    EXPECT_EQ(Dx0RefusalText(Dx0Dialog::First, fields, "Auswahl"), "");
    // The selection has no word for 0, so the refusal must name the label passed in. With the
    // defaults the text is empty.
    fields[2544] = 0;
    EXPECT_NE(Dx0RefusalText(Dx0Dialog::First, fields, "Auswahl").find("Auswahl \x96 der Baustein"), std::string::npos);
}

// One image serves all the viewers, each reading its own words from it. Every viewer first needs
// the 2399 in DW 0 and then enough bytes for the words it shows.
TEST(Db254, ViewersDecodeTheirWordsAndRefuseShortOrForeignImages)
{
    // The whole block up to the end of the restart viewer's event table.
    std::vector<uint16_t> words(192, 0);
    words[0] = 2399;
    words[1] = 0x1234;
    words[40] = 0x0100;
    // Three bits are set but only two of the 14 flags are expected, so not every bit of DW 56 has
    // a flag of its own.
    words[56] = (1 << 10) | (1 << 7) | (1 << 9);
    // The position is the high byte of DW 62, here 3. The selection is the entry before it, 2, and
    // position 0 wraps round to 15, as checked below.
    words[62] = 0x0300;
    words[34] = 0x0080;
    words[39] = 0x0121;
    const std::vector<uint8_t> image = imageOfWords(words);

    const auto inputs = DecodeDb254(cmd::kDb254Inputs, image);
    ASSERT_TRUE(inputs);
    ASSERT_EQ(inputs->flags.size(), 32u);
    // Bit 8 of DW 40 comes out as flag 0: the high byte is shown first, starting at its lowest
    // bit.
    EXPECT_EQ(inputs->flags[0], 1);
    EXPECT_EQ(inputs->flags[16], 0);

    const auto errors = DecodeDb254(cmd::kDb254Errors, image);
    ASSERT_TRUE(errors);
    EXPECT_EQ(errors->flags, (std::vector<uint8_t> { 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 }));

    const auto restart = DecodeDb254(cmd::kDb254Restart, image);
    ASSERT_TRUE(restart);
    EXPECT_EQ(restart->selection, 2);
    EXPECT_EQ(restart->dw1, 0x1234);
    ASSERT_EQ(restart->flags.size(), 18u);
    EXPECT_EQ(restart->flags[12], 1); // bit 7 of DW 34 first

    const auto interrupts = DecodeDb254(cmd::kDb254Interrupts, image);
    ASSERT_TRUE(interrupts);
    EXPECT_EQ(interrupts->flags.size(), 23u);
    EXPECT_EQ(interrupts->flags[0], 1);
    EXPECT_EQ(interrupts->flags[17], 1); // bit 0 of DW 39
    EXPECT_EQ(interrupts->flags[22], 1); // bit 5 of DW 39

    words[62] = 0;
    EXPECT_EQ(DecodeDb254(cmd::kDb254Restart, imageOfWords(words))->selection, 15);

    // The image ends before DW 62: the restart viewer shows nothing, the
    // others whose words are there still show theirs.
    std::vector<uint8_t> shortImage = image;
    // DW 62 takes bytes 134 and 135, so 135 bytes keep only its high half, and half a word is not
    // enough.
    shortImage.resize(135);
    EXPECT_FALSE(DecodeDb254(cmd::kDb254Restart, shortImage));
    // The restart viewer read its event entries up to byte 393 of any
    // block that reached DW 62: a block that ends inside the entry table is
    // refused now.
    shortImage = image;
    // One byte short of the table's end is already too short for the restart viewer. The cycle and
    // error viewers read words further forward and still decode.
    shortImage.resize(kDb254EventBytes - 1);
    EXPECT_FALSE(DecodeDb254(cmd::kDb254Restart, shortImage));
    EXPECT_TRUE(DecodeDb254(cmd::kDb254Cycle, shortImage));
    EXPECT_TRUE(DecodeDb254(cmd::kDb254Errors, shortImage));
    // Eleven bytes leave just the high byte of DW 0, so even the mark cannot be read.
    shortImage.resize(11);
    EXPECT_FALSE(DecodeDb254(cmd::kDb254Cycle, shortImage));

    // 2399 is 0x095F. This is the same mark with its bytes swapped, which must not be accepted.
    words[0] = 0x5F09;
    EXPECT_FALSE(DecodeDb254(cmd::kDb254Cycle, imageOfWords(words)));
}

// The event entries: the description from the first matching definition
// line with its parameter, the bare code without one.
TEST(Db254, EventEntriesDecodedThroughTheDefinitionText)
{
    // A line starts with three hex pairs compared with bytes 1 to 3 of the entry, XX matching
    // anything, then a letter for the form of the parameter, then the text. 05XX07B thus fits the
    // bytes 5, 99, 7 but not 5, 99, 8. Line ends do not reach the description.
    const std::vector<std::string> definitions = {
        "; 05XX07B Comment lines never match\r\n",
        "\n",
        "05XX07BStop by the operator\r\n",
        "10XXXXCParameter error\n",
        "2001XXAModule fault\n",
        "2002XXDIn the block\n",
        "30XXXX No parameter\n",
    };
    // The code is matched in hex but shown in decimal, so 0x10 appears as 016. Form C joins bytes
    // 2 and 3 into one number: 1 * 256 + 44 = 300. Form A shows byte 3 after a dot unless it is
    // 0xFF, then byte 5. A blank form leaves only the space after the text.
    struct Row
    {
        std::array<uint8_t, 6> head; // bytes 0 to 5 of the entry
        const char* want;
    } rows[] = {
        { { 0, 5, 99, 7, 0, 0 }, "005: Stop by the operator [007]" },
        { { 0, 5, 99, 8, 0, 0 }, "005: " },
        { { 0, 0x10, 1, 44, 0, 0 }, "016: Parameter error [DB1 DW 300]" },
        { { 0, 0x20, 1, 0xFF, 0, 34 }, "032: Module fault [001 034]" },
        { { 0, 0x20, 1, 2, 0, 34 }, "032: Module fault [001.2 034]" },
        { { 0, 0x20, 2, 9, 0, 0 }, "032: In the block [FB 009]" },
        { { 0, 0x30, 0, 0, 0, 0 }, "048: No parameter " },
        { { 0, 0x31, 0, 0, 0, 0 }, "049: " },
    };
    for (const Row& r : rows) {
        Db254Entry entry {};
        std::copy(r.head.begin(), r.head.end(), entry.begin());
        EXPECT_EQ(DescribeDb254Entry(entry, definitions), r.want);
    }
    Db254Entry dated {};
    dated[0] = 0x81;
    // Date and time are stored as two decimal digits per byte, so 0x24 shows as 24 and not as 36.
    dated[12] = 0x24;
    dated[13] = 0x12;
    dated[14] = 0x13;
    dated[15] = 0x05;
    const Db254EntryText shown = ShowDb254Entry(dated, {});
    EXPECT_EQ(shown.date, "24.12");
    EXPECT_EQ(shown.time, "13:05");
    EXPECT_EQ(shown.flags, (std::array<int, 6> { 1, 0, 1, 0, 0, 0 }));
    // Without definitions the bare code remains, here byte 1, which is still 0.
    EXPECT_EQ(shown.description, "000: ");
}

// The entry shown first and the steps: P = 0 opens on entry 15 and never
// goes up; P = 3 opens on entry 2; a typed index stays in the table.
TEST(Db254, EntryWalkStaysBelowThePosition)
{
    Db254EntryWalk none(0);
    EXPECT_EQ(none.index(), 15);
    none.next();
    EXPECT_EQ(none.index(), 15);
    // Twenty steps back from 15 are more than the table has; the walk stops at 0 and does not
    // wrap.
    for (int i = 0; i < 20; ++i)
        none.previous();
    EXPECT_EQ(none.index(), 0);
    Db254EntryWalk three(3);
    EXPECT_EQ(three.index(), 2);
    three.next();
    EXPECT_EQ(three.index(), 2);
    three.previous();
    three.previous();
    three.previous();
    EXPECT_EQ(three.index(), 0);
    // A typed index is held to the table's last entry only, not to the opening entry: it reaches
    // 15 although next() stopped at 2.
    three.setIndex(200);
    EXPECT_EQ(three.index(), 15);
    EXPECT_EQ(Db254EntryWalk(900).index(), 15);

    std::vector<uint16_t> words(192, 0);
    words[0] = 2399;
    words[62] = 0x0300;
    // The table begins at DW 64 with eight words an entry, so entry 2 starts at DW 80. With the
    // high byte first, 0x0005 puts the code into byte 1 of the entry.
    words[64 + 8 * 2] = 0x0005; // entry 2: code 5
    const auto restart = DecodeDb254(cmd::kDb254Restart, imageOfWords(words));
    ASSERT_TRUE(restart);
    EXPECT_EQ(restart->position, 3);
    ASSERT_EQ(restart->entries.size(), 16u);
    EXPECT_EQ(restart->entries[2][1], 5);
}

namespace {

// Stands in for the user: it records what a dialog was opened with, applies the test's edit and
// answers with ok, where false means Cancel.
struct Dialogs : ParameterDialogs
{
    bool ok = true;
    std::optional<Db1Parameters> db1Shown;
    std::optional<Dx0Fields> dx0Shown;
    std::function<void(Db1Parameters&)> editDb1Fields;
    std::function<void(Dx0Fields&)> editDx0Fields;
    std::optional<Db254Values> viewed;
    bool editDb1(Db1Parameters& parameters) override
    {
        // The copy must be taken before the edit, or the tests would see their own changes instead
        // of what the command handed over.
        db1Shown = parameters;
        if (editDb1Fields)
            editDb1Fields(parameters);
        return ok;
    }
    bool editDx0(Dx0Dialog, Dx0Fields& fields) override
    {
        dx0Shown = fields;
        if (editDx0Fields)
            editDx0Fields(fields);
        return ok;
    }
    void showDb254(int, const Db254Values& values) override { viewed = values; }
};

struct CommandFixture : testing::Test
{
    GermanPack pack;
    FakeAppContext app;
    ProgramDoc doc;
    Dialogs dialogs;
    bool locked = false;

    void SetUp() override
    {
        doc.SetPathName("/w/PROG.S5D");
        // The hook lives in the shared program environment but captures this fixture, so TearDown
        // has to clear it before the fixture is gone.
        programEnvironment().accessLocked = [this](int) { return locked; };
    }
    void TearDown() override { programEnvironment().accessLocked = nullptr; }
    void put(BlockKey key, const std::vector<uint16_t>& words)
    {
        const std::vector<uint8_t> image = imageOfWords(words);
        doc.program().storeBlock(key, image);
        // The key lists are rebuilt after storing, so that they include the new block before a
        // command runs.
        doc.program().RebuildKeyLists();
    }
    std::vector<uint16_t> blockWords(const BlockKey& key)
    {
        return DataWords(imageOf(doc.program().GetProgramFile(), key));
    }
};

} // namespace

// The edit runs on the defaults, so the written block holds the typed 3 along with the untouched
// 256 of BB00. The document and its program must both count as changed, and the key must be
// listed.
TEST_F(CommandFixture, MissingDb1OpensTheDefaultsAndOkWritesTheEmptyBlock)
{
    dialogs.editDb1Fields = [](Db1Parameters& p) { p.lists[size_t(Db1List::DE00)][0] = 3; };
    EXPECT_TRUE(RunParameterCommand(doc, cmd::kDb1Parameters, dialogs));
    ASSERT_TRUE(dialogs.db1Shown);
    EXPECT_EQ(dialogs.db1Shown->bb, 256);
    EXPECT_EQ(blockWords(keyOf(1, 1)), w({ 0x4D41, 0x534B, 0x3031, 0xDE00, 3, 0xBB00, 256, 0xEEEE }));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.program().IsContentChanged());
    EXPECT_TRUE(doc.program().FindKey(keyOf(1, 1)));
    const std::vector<uint8_t> image = imageOf(doc.program().GetProgramFile(), keyOf(1, 1));
    ASSERT_GE(image.size(), 10u);
    // put() stores a zeroed header, but this block was created by the command, which has to fill
    // in the header itself.
    EXPECT_EQ(image[2], 1); // an S5 header of DB 1
}

// A block without the mark is not overwritten unasked. After No the dialog does not even open.
// After Yes it opens with the defaults, not with values read from the foreign words, and the block
// still stays as it is until OK.
TEST_F(CommandFixture, ForeignBlockAsksAndOnlyYesOpensTheDefaults)
{
    put(keyOf(12, 0), w({ 1, 2, 3, 4 }));
    app.answer(msg::kParameterBlockInUse, 1); // No
    EXPECT_FALSE(RunParameterCommand(doc, cmd::kDx0FirstParameters, dialogs));
    EXPECT_FALSE(dialogs.dx0Shown);
    EXPECT_EQ(blockWords(keyOf(12, 0)), w({ 1, 2, 3, 4 }));

    app.answer(msg::kParameterBlockInUse, 2); // Yes
    dialogs.ok = false;
    EXPECT_FALSE(RunParameterCommand(doc, cmd::kDx0FirstParameters, dialogs));
    ASSERT_TRUE(dialogs.dx0Shown);
    EXPECT_EQ(*dialogs.dx0Shown, Dx0Defaults(Dx0Dialog::First));
    EXPECT_EQ(blockWords(keyOf(12, 0)), w({ 1, 2, 3, 4 })); // Cancel changed nothing
    EXPECT_FALSE(doc.IsModified());
}

// With the mark present there is no question, and the dialog opens with the block's values: 155
// unscaled for 2549, and 0 for 2631 because 0x4001 is the inverted check.
TEST_F(CommandFixture, MarkedDx0FillsTheDialogAndIsReplaced)
{
    put(keyOf(12, 0), w({ 0x4D41, 0x534B, 0x5830, 0x0403, 0x1000, 155, 0x4001, 0xEEEE }));
    dialogs.editDx0Fields = [](Dx0Fields& f) { f[2549] = 30; };
    EXPECT_TRUE(RunParameterCommand(doc, cmd::kDx0SecondParameters, dialogs));
    EXPECT_EQ(dialogs.dx0Shown->at(2549), 155);
    EXPECT_EQ(dialogs.dx0Shown->at(2631), 0);
    const std::vector<uint16_t> words = blockWords(keyOf(12, 0));
    EXPECT_EQ(ReadDx0(Dx0Dialog::Second, std::vector<uint16_t>(words.begin() + 3, words.end())).at(2549), 30);
    EXPECT_EQ(app.asked(msg::kParameterBlockInUse), 0);
}

// The lock is applied before the dialog opens, so nothing is shown and no DB 1 comes into being.
TEST_F(CommandFixture, AccessLockRefusesTheEditors)
{
    locked = true;
    EXPECT_FALSE(RunParameterCommand(doc, cmd::kDb1Parameters, dialogs));
    EXPECT_FALSE(dialogs.db1Shown);
    EXPECT_FALSE(doc.program().FindBlock(keyOf(1, 1)));
}

// A missing DB 254 and one too short for the chosen viewer end alike: the same message, a false
// result and no viewer.
TEST_F(CommandFixture, Db254ViewerNeedsTheMarkAndEnoughWords)
{
    EXPECT_FALSE(RunDb254Command(doc, cmd::kDb254Cycle, dialogs));
    EXPECT_EQ(app.asked(msg::kNoDb254), 1);

    // Forty words reach up to DW 39, enough for the cycle viewer, which takes its flags from DW
    // 36, but not for the errors in DW 56.
    std::vector<uint16_t> words(40, 0);
    words[0] = 2399;
    words[36] = 0x8001;
    put(keyOf(1, 254), words);
    EXPECT_TRUE(RunDb254Command(doc, cmd::kDb254Cycle, dialogs));
    ASSERT_TRUE(dialogs.viewed);
    EXPECT_EQ(dialogs.viewed->flags[0], 1);
    EXPECT_EQ(dialogs.viewed->flags[15], 1);
    // DW 56 lies past the block's end.
    dialogs.viewed.reset();
    EXPECT_FALSE(RunDb254Command(doc, cmd::kDb254Errors, dialogs));
    EXPECT_FALSE(dialogs.viewed);
    EXPECT_EQ(app.asked(msg::kNoDb254), 2);
}
