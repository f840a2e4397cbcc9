// What the module information dialogs show of the records: bits through
// their tables, the rows of 3-bit entries, the block references and their
// conditions, and the mended cases (D10A's boxes 3008 and 3020, a type word
// above 6 in the plain family's level).

#include "moduleinfo/ModuleDialogs.h"
#include "platform/ResourcePack.h"
#include "settings/ProfileSettings.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tarlon;
using namespace tarlon::moduleinfo;

namespace {

struct Fixture : ::testing::Test {
    Fixture()
        : previous(platform::currentResourcePack())
    {
        EXPECT_EQ(pack.load("tarloneng.dll"), platform::ResourcePack::Status::Loaded);
        platform::setCurrentResourcePack(&pack);
        saved3d = shell::theSettings.effects3d;
        shell::theSettings.effects3d = 1;
    }
    ~Fixture() override
    {
        shell::theSettings.effects3d = saved3d;
        platform::setCurrentResourcePack(previous);
    }
    platform::ResourcePack pack;
    const platform::ResourcePack* previous;
    int32_t saved3d = 0;
};

std::vector<uint8_t> bytesWith(size_t size, std::initializer_list<std::pair<size_t, uint16_t>> words)
{
    std::vector<uint8_t> b(size, 0);
    for (auto [at, w] : words)
        std::memcpy(b.data() + at, &w, 2);
    return b;
}

std::string textOf(const ModuleDialog& d, int control)
{
    const TextField* t = d.text(control);
    EXPECT_TRUE(t) << d.id << " has no text " << control;
    return t ? t->text : std::string("(none)");
}

int32_t checkOf(const ModuleDialog& d, int control)
{
    const CheckField* c = d.check(control);
    EXPECT_TRUE(c) << d.id << " has no box " << control;
    return c ? c->value : -1;
}

bool visible(const ModuleDialog& d, int control)
{
    const TextField* t = d.text(control);
    return t && t->visible;
}

} // namespace

// Every status word dialog: 0xFFFF checks every box it has, 0 none; the
// number of boxes is that of the dialog.
TEST_F(Fixture, StatusWordDialogsShowEveryListedBit)
{
    struct Row {
        StackFamily family;
        int dialog;
        size_t boxes;
    } rows[] = {
        { StackFamily::Ex27, 174, 64 },
        { StackFamily::Ex27N9, 168, 37 },
        { StackFamily::D10A, 30726, 32 },
        { StackFamily::Ex10, 172, 48 },
        { StackFamily::Ex36, 175, 47 },
    };
    for (const Row& r : rows) {
        for (uint16_t word : { uint16_t(0xFFFF), uint16_t(0) }) {
            std::vector<std::vector<uint8_t>> blocks(3, std::vector<uint8_t>(16, uint8_t(word)));
            const ModuleDialog d = StatusWordsDialog(r.family, blocks);
            EXPECT_EQ(d.id, r.dialog);
            EXPECT_EQ(d.checks.size(), r.boxes) << r.dialog;
            for (const CheckField& c : d.checks)
                EXPECT_EQ(c.value, c.inverted == (word == 0) ? 1 : 0) << r.dialog << " box " << c.control;
        }
    }
}

// Dialog 30726 wrote box 3020 twice and never 3008, so BS 6 bit 10 was
// lost: now 3020 shows BS 6 bit 10 and 3008 BS 7 bit 0.
TEST_F(Fixture, D10AStatusWordsShowBs6Bit10AndBs7Bit0)
{
    for (auto [bs6, bs7, box3020, box3008] : { std::tuple { 0x0400, 0x0000, 1, 0 }, { 0x0800, 0x0001, 0, 1 } }) {
        std::vector<std::vector<uint8_t>> blocks { bytesWith(10, { { 2, uint16_t(bs6) }, { 4, uint16_t(bs7) } }) };
        const ModuleDialog d = StatusWordsDialog(StackFamily::D10A, blocks);
        EXPECT_EQ(checkOf(d, 3020), box3020);
        EXPECT_EQ(checkOf(d, 3008), box3008);
        EXPECT_EQ(checkOf(d, 3019), bs6 == 0x0800 ? 1 : 0) << "BS 6 bit 11";
        EXPECT_TRUE(d.plainChecks);
    }
}

// Dialog 175: the two inverted boxes, and the hex text of BS 75..78 shown
// only while BS 7 bit 10 is set.
TEST_F(Fixture, Ex36StatusWordsInvertedBoxesAndHexText)
{
    std::vector<std::vector<uint8_t>> blocks { bytesWith(16, { { 2, 0x0020 }, { 10, 0x0400 } }), bytesWith(10, {}),
        bytesWith(10, { { 0, 0x0001 }, { 2, 0x00AB }, { 4, 0x1234 }, { 6, 0xFFFF } }) };
    ModuleDialog d = StatusWordsDialog(StackFamily::Ex36, blocks);
    EXPECT_EQ(checkOf(d, 2096), 1);
    EXPECT_EQ(checkOf(d, 2106), 0) << "bit 5 set clears its inverted box";
    EXPECT_EQ(checkOf(d, 2085), 0);
    EXPECT_EQ(checkOf(d, 2084), 1) << "bit 1 clear checks its inverted box";
    EXPECT_EQ(textOf(d, 2095), "0001 00AB 1234 FFFF");
    EXPECT_TRUE(visible(d, 2095));

    blocks[0] = bytesWith(16, {});
    blocks.resize(2);
    d = StatusWordsDialog(StackFamily::Ex36, blocks);
    EXPECT_EQ(textOf(d, 2095), "");
    EXPECT_FALSE(visible(d, 2095));
}

// The level dialogs of the extended families: texts by offset, the rows of
// 3-bit entries (count word's low byte, at most 7) and the references.
TEST_F(Fixture, LevelDialogsOfTheExtendedFamilies)
{
    const std::vector<uint8_t> l27 = bytesWith(54,
        { { 2, 0xBEEF }, { 18, 0x0035 }, { 20, 0x0109 }, { 26, 0xABCD }, { 28, 0x0001 }, { 44, 0x1234 },
            { 46, 0x4000 } });
    StackBlockRef ref;
    ref.dataType = 0;
    ref.dataNumber = 12;
    ref.codeType = 2;
    ref.codeNumber = 7;
    ref.distance = 0x34;
    ModuleDialog d = LevelDialog(StackFamily::Ex27, l27, ref, 3);
    EXPECT_EQ(d.id, 177);
    EXPECT_EQ(textOf(d, 2298), "3");
    EXPECT_EQ(textOf(d, 2299), "BEEF");
    EXPECT_EQ(textOf(d, 2252), "0001ABCD");
    EXPECT_EQ(textOf(d, 2292), "1234");
    EXPECT_EQ(textOf(d, 2263), "12");
    EXPECT_EQ(textOf(d, 2305), "PB");
    EXPECT_EQ(textOf(d, 2306), "7");
    EXPECT_EQ(textOf(d, 2291), "0034");
    EXPECT_EQ(textOf(d, 2267), "101") << "entry 0 is the word at +18";
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(visible(d, 2267 + 2 * i)) << "0x0109: the low byte 9, at most 7 rows";
    EXPECT_TRUE(visible(d, 2281));
    // Nothing found: Ex27 still names the type of none, and nothing else.
    d = LevelDialog(StackFamily::Ex27N9, l27, StackBlockRef {}, 1);
    EXPECT_EQ(d.id, 169);
    EXPECT_EQ(textOf(d, 2305), "--");
    EXPECT_EQ(textOf(d, 2306), "");
    EXPECT_EQ(textOf(d, 2291), "");
    EXPECT_EQ(textOf(d, 2263), "");
    EXPECT_EQ(d.checks.size(), 19u);

    const std::vector<uint8_t> l36 = bytesWith(
        72, { { 40, 0x0035 }, { 42, 0x0100 }, { 48, 0x1111 }, { 50, 0x2222 }, { 66, 0x0400 }, { 68, 0x1234 } });
    d = LevelDialog(StackFamily::Ex36, l36, StackBlockRef {}, 1);
    EXPECT_EQ(textOf(d, 2205), "E1234");
    EXPECT_EQ(textOf(d, 2207), "04000");
    EXPECT_EQ(textOf(d, 2199), "22221111") << "Ex36: the word at the higher offset first";
    EXPECT_EQ(textOf(d, 2246), "") << "no type text for nothing found";
    EXPECT_TRUE(visible(d, 2281)) << "0x0100: the heading";
    EXPECT_FALSE(visible(d, 2215)) << "but no row";
    d = LevelDialog(StackFamily::D10A, l36, StackBlockRef {}, 1);
    EXPECT_EQ(d.id, 30727);
    EXPECT_EQ(textOf(d, 3042), "01234");
    EXPECT_EQ(textOf(d, 3065), "11112222") << "D10A: the word at the lower offset first";
    EXPECT_EQ(textOf(d, 3045), "");
    EXPECT_EQ(textOf(d, 3056), "") << "count 0 in the low byte: no row";

    const std::vector<uint8_t> l36rows = bytesWith(72, { { 40, 0x0035 }, { 38, 0x0050 }, { 42, 3 } });
    d = LevelDialog(StackFamily::D10A, l36rows, StackBlockRef {}, 1);
    EXPECT_EQ(textOf(d, 3056), "011") << "bits 6..4 of 0x35";
    EXPECT_EQ(textOf(d, 3057), "101");
    EXPECT_EQ(textOf(d, 3058), "000");
    EXPECT_EQ(textOf(d, 3059), "");

    const std::vector<uint8_t> l10 = bytesWith(20, { { 0, 0x8000 }, { 8, 0x5000 }, { 12, 0x3002 } });
    StackBlockRef ref10;
    ref10.codeType = 4;
    ref10.codeNumber = 1;
    ref10.distance = 2;
    d = LevelDialog(StackFamily::Ex10, l10, ref10, 2);
    EXPECT_EQ(d.id, 173);
    EXPECT_EQ(textOf(d, 1988), "5000");
    EXPECT_EQ(textOf(d, 2006), "OB");
    EXPECT_EQ(textOf(d, 1995), "0002");
    EXPECT_EQ(checkOf(d, 1998), 1);
}

// The plain family's level: a type word above 6 shows no type (the one
// dialog object served every level, so an earlier level's type stayed).
TEST_F(Fixture, UstackLevelShowsNoTypeAboveSix)
{
    std::vector<uint8_t> record(kUstackRecordBytes, 0);
    const auto put = [&](size_t at, uint16_t w) { std::memcpy(record.data() + at, &w, 2); };
    // Level i lies at 40 i; its fields at the offsets of level 0.
    put(36, 2); // level 0: PB
    put(24, 0x1234);
    record[34] = 5;
    put(40 + 36, 9); // level 1: no type the driver gives
    EXPECT_EQ(textOf(UstackLevelDialog(record, 0), 2325), "PB");
    EXPECT_EQ(textOf(UstackLevelDialog(record, 0), 2356), "1234");
    EXPECT_EQ(textOf(UstackLevelDialog(record, 0), 2332), "0005");
    EXPECT_EQ(textOf(UstackLevelDialog(record, 1), 2325), "");
    EXPECT_EQ(textOf(UstackLevelDialog(record, 1), 2369), "2");
}

// The S7 dialog: block references empty for type byte 0, block names from
// the S7 type codes, and the status bits in PLC byte order without grey.
TEST_F(Fixture, S7InterruptStackDialog)
{
    shell::theSettings.effects3d = 0;
    std::vector<uint8_t> r(kS7UstackBytes, 0);
    r[19] = 0x0A; // DB
    r[22] = 0x00;
    r[23] = 0x05;
    r[12] = 0x00;
    r[13] = 0x08; // OB
    r[15] = 0x01;
    r[16] = 0x00;
    r[17] = 0x2A;
    r[54] = 0x01;
    r[55] = 0x01;
    const ModuleDialog d = S7UstackDialog(r);
    EXPECT_EQ(textOf(d, 2316), "");
    EXPECT_NE(textOf(d, 2317).find('5'), std::string::npos) << textOf(d, 2317);
    EXPECT_EQ(textOf(d, 2321).substr(textOf(d, 2321).size() - 5), " 002A");
    for (const CheckField& c : d.checks)
        EXPECT_EQ(c.value, c.control == 2905 || c.control == 2374 ? 1 : 0) << c.control;
}
