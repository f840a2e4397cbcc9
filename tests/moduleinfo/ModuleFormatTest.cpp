// The value formats, the family choice and the block search of the
// interrupt stack's addresses.

#include "moduleinfo/ModuleFormat.h"
#include "moduleinfo/BlockResolution.h"
#include "moduleinfo/StackRecords.h"
#include "platform/ResourcePack.h"
#include "settings/ProfileSettings.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tarlon;
using namespace tarlon::moduleinfo;

namespace {

// Checks the pure helpers behind the interrupt stack display: value formatting, the choice of
// stack family, and the search that ties addresses to blocks. The tests are mostly tables of input
// and expected result, run through one loop that adds the row to the failure text. For the block
// search, small builders make a level buffer and block lists in memory, so no PLC connection is
// involved. Tests that read resource texts or the 3D setting change process-wide state and put it
// back, since later tests in the same run share it.
struct EnglishPack {
    // The earlier pack is remembered before the new one is installed. A failed load is only
    // recorded, because ASSERT macros cannot be used in a constructor, so the pack is installed
    // either way.
    EnglishPack()
        : previous(platform::currentResourcePack())
    {
        EXPECT_EQ(pack.load("tarloneng.dll"), platform::ResourcePack::Status::Loaded);
        platform::setCurrentResourcePack(&pack);
    }
    // The body runs before the members are destroyed, so the global pointer stops referring to
    // pack while pack still exists.
    ~EnglishPack() { platform::setCurrentResourcePack(previous); }
    platform::ResourcePack pack;
    const platform::ResourcePack* previous;
};

} // namespace

TEST(ModuleFormat, ValueTexts)
{
    // The address pair takes the low word first and keeps only four bits of the high word: 0x3456
    // with 0x0012 gives 23456. In an area pointer the top byte selects the prefix and the lowest
    // three bits are the bit number. In the last row 0x12345 loses its bit 16 and leaves 0x2345,
    // which is 9029.
    struct Row {
        std::string got;
        const char* want;
    } rows[] = {
        { FormatHexWord(0x00AB), "00AB" },
        { FormatDecimal16(0xFFFF), "65535" },
        { FormatHexAddress(0x123456), "23456" },
        { FormatHexAddressPair(0x3456, 0x0012), "23456" },
        { FormatHexAddressPair(0x1234, 0x000F), "F1234" },
        { FormatHexAddressPair(0x1234, 0x0010), "01234" },
        { FormatDoubleHex(0x1234, 0xABCD), "ABCD1234" },
        { FormatBits3(0x0E), "110" },
        { FormatBits3(5), "101" },
        { FormatAreaPointer(0x84000000u | (3u << 3)), "DBX00003.0" },
        { FormatAreaPointer(0x83000000u | (32u << 3) | 1), "M  00032.1" },
        { FormatAreaPointer(0x86000000u | (7u << 3)), "???00007.0" },
        { FormatAreaPointer(0x08000000u | (1u << 3) | 1), "00001.1" },
        // Only bits 3..18 are the byte address.
        { FormatAreaPointer(0x82000000u | (0x12345u << 3)), "A  09029.0" },
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.got, r.want);
}

TEST(ModuleFormat, BlockTypeTextsAndCheckValues)
{
    // The type texts come from the current resource pack, so this object must live until the last
    // of them is loaded.
    EnglishPack english;
    EXPECT_EQ(LoadBlockTypeText(0), "DB");
    EXPECT_EQ(LoadBlockTypeText(6), "DX");
    EXPECT_EQ(LoadBlockTypeText(2), "PB");
    EXPECT_EQ(LoadBlockTypeText(255), LoadBlockTypeText(7)) << "both the text of none";

    // The EXPECT checks below do not leave the test when they fail, so the restore at the end is
    // still reached. An ASSERT here could skip it.
    const int32_t saved = shell::theSettings.effects3d;
    shell::theSettings.effects3d = 1;
    EXPECT_EQ(BitToCheckState(0x8000, 0x8000), 1);
    EXPECT_EQ(BitToCheckState(0x7FFF, 0x8000), 0);
    shell::theSettings.effects3d = 0;
    EXPECT_EQ(BitToCheckState(0x8000, 0x8000), 2) << "grey without the three-dimensional look";
    EXPECT_EQ(BitToCheckState(0x7FFF, 0x8000), 0);
    shell::theSettings.effects3d = saved;
}

TEST(StackFamily, ChosenFromTheSystemData)
{
    // The CPU word alone does not always decide: 0x00FF gives Ustack with header length 5 but Ex10
    // with 10.
    struct Row {
        uint16_t cpu;
        uint16_t header;
        StackFamily want;
    } rows[] = {
        { 0xD10A, 5, StackFamily::D10A }, { 0x0108, 10, StackFamily::Ex36 }, { 0x0109, 10, StackFamily::Ex27N9 },
        { 0x0102, 10, StackFamily::Ex27 }, { 0x0105, 10, StackFamily::Cpu945 }, { 0x00FF, 5, StackFamily::Ustack },
        { 0x00FF, 10, StackFamily::Ex10 }, { 0x0006, 5, StackFamily::Ustack }, { 0x0006, 10, StackFamily::Ustack },
        { 0xEF04, 10, StackFamily::Ustack }, // the emulated CPU
    };
    for (const Row& r : rows) {
        S7SYSDATEN sys {};
        sys.ZweiteCPUKennung = r.cpu;
        sys.BstKopfLaenge = r.header;
        // std::hex stays in force for the header too, so a length of 10 appears as "a" in a
        // failure message.
        EXPECT_EQ(ChooseStackFamily(sys, false), r.want) << std::hex << r.cpu << " " << r.header;
        // With the flag true, every row must give S7, whatever its CPU word and header length.
        EXPECT_EQ(ChooseStackFamily(sys, true), StackFamily::S7);
    }
}

namespace {

// Builds a buffer with room for kExLevels levels but a count of 1. Level 0 starts at byte 0, so
// the offsets given are byte offsets within the level. They are not checked against the buffer
// size.
StackLevels oneLevel(StackFamily family, std::initializer_list<std::pair<size_t, uint16_t>> words)
{
    StackLevels levels;
    levels.family = family;
    levels.bytes.assign(size_t(kExLevels) * LayoutOf(family).bytes(), 0);
    levels.count = 1;
    for (auto [at, w] : words)
        std::memcpy(levels.bytes.data() + at, &w, 2);
    return levels;
}

// The index is the block number and the value its start address; 0 marks an absent block. Numbers
// must stay below 256, as the write is unchecked.
std::vector<uint16_t> listWith(std::initializer_list<std::pair<size_t, uint16_t>> entries)
{
    std::vector<uint16_t> list(256, 0);
    for (auto [number, start] : entries)
        list[number] = start;
    return list;
}

} // namespace

// The search in the order the lists are read: the nearest block below each
// return address within 0x7FFF, of equal starts the first read; the data
// block whose start equals the DB address, DX over DB.
TEST(BlockResolution, NearestBlockBelowAndExactDataBlock)
{
    struct Row {
        const char* name;
        StackFamily family;
        std::initializer_list<std::pair<size_t, uint16_t>> level;
        std::initializer_list<std::pair<int, std::vector<uint16_t>>> lists;
        StackBlockRef want;
    };
    // Expected values follow the field order of the tie below: data block type and number, then
    // type, number and distance for each of the two return addresses. Type 255 and distance 0xFFFF
    // mean nothing found. In the first row FB 7 wins with 0x1234 - 0x1230 = 4, against 0x34 for PB
    // 3. In the 20-bit rows a list value counts 16 bytes, so 0x0123 starts at 0x1230 and 0x1238
    // lies 8 into it.
    const Row rows[] = {
        { "FB nearer than the PB read before it", StackFamily::Ex27, { { 44, 0x1234 } },
            { { 2, listWith({ { 3, 0x1200 } }) }, { 3, listWith({ { 7, 0x1230 } }) } }, { 255, 0, 3, 7, 4 } },
        { "equal starts: the type read first", StackFamily::Ex27, { { 44, 0x1234 } },
            { { 1, listWith({ { 9, 0x1200 } }) }, { 2, listWith({ { 2, 0x1200 } }) } }, { 255, 0, 1, 9, 0x34 } },
        { "equal starts in a type: the lower number", StackFamily::Ex27, { { 44, 0x1234 } },
            { { 2, listWith({ { 4, 0x1200 }, { 8, 0x1200 } }) } }, { 255, 0, 2, 4, 0x34 } },
        { "0x8000 beyond is too far", StackFamily::Ex27, { { 44, 0x9000 } }, { { 2, listWith({ { 1, 0x1000 } }) } },
            {} },
        { "below every block", StackFamily::Ex27, { { 44, 0x0100 } }, { { 2, listWith({ { 1, 0x1000 } }) } }, {} },
        { "DB address 0 matches no absent block", StackFamily::Ex27, { { 46, 0 } }, { { 0, listWith({}) } }, {} },
        { "DX replaces DB", StackFamily::Ex27, { { 46, 0x4000 } },
            { { 0, listWith({ { 5, 0x4000 } }) }, { 6, listWith({ { 2, 0x4000 } }) } }, { 6, 2 } },
        { "second return address", StackFamily::Ex27, { { 50, 0x2010 } }, { { 4, listWith({ { 1, 0x2000 } }) } },
            { 255, 0, 255, 0, 0xFFFF, 4, 1, 0x10 } },
        { "20 bits: list value 0x0123 starts at 0x01230", StackFamily::Ex36, { { 16, 0x1238 }, { 18, 0 } },
            { { 2, listWith({ { 6, 0x0123 } }) } }, { 255, 0, 2, 6, 8 } },
        { "20 bits: the high word counts", StackFamily::D10A, { { 24, 0x0004 }, { 26, 0x0001 } },
            { { 3, listWith({ { 1, 0x1000 } }) } }, { 255, 0, 255, 0, 0xFFFF, 3, 1, 4 } },
        { "20 bits: DB address in 16-byte units", StackFamily::Ex36, { { 66, 0x0400 } },
            { { 0, listWith({ { 3, 0x0400 } }) } }, { 0, 3 } },
        { "Ex10: its one return address", StackFamily::Ex10, { { 12, 0x3002 }, { 8, 0x5000 } },
            { { 0, listWith({ { 1, 0x5000 } }) }, { 4, listWith({ { 1, 0x3000 } }) } }, { 0, 1, 4, 1, 2 } },
    };
    for (const Row& r : rows) {
        const StackLevels levels = oneLevel(r.family, r.level);
        StackBlockRef ref[1];
        // Must run once before the first list, not per list: the result carries over from one list
        // to the next, which is how a later, nearer block can replace an earlier one.
        InitStackBlockRefs(ref);
        for (const auto& [type, list] : r.lists)
            ApplyBlockList(levels, ref, type, list);
        const StackBlockRef& g = ref[0];
        const StackBlockRef& w = r.want;
        EXPECT_EQ(std::tie(g.dataType, g.dataNumber, g.codeType, g.codeNumber, g.distance, g.code2Type, g.code2Number,
                      g.distance2),
            std::tie(w.dataType, w.dataNumber, w.codeType, w.codeNumber, w.distance, w.code2Type, w.code2Number,
                w.distance2))
            << r.name;
    }
}

// The list lengths: a header length of 1 to 4 would divide by zero; it is
// taken as 10, as the drivers take 0.
TEST(BlockResolution, ListEntriesNeverDivideByZero)
{
    S7SYSDATEN sys {};
    sys.LaengeDerBstListe[2] = 512;
    // The expected counts agree with length / (header / 5) in whole numbers: 512 / 1 = 512 for
    // header 5 and 512 / 2 = 256 for header 10. Headers 1 to 4 would make the inner quotient 0.
    for (auto [header, want] : { std::pair { 5, 512 }, { 10, 256 }, { 0, 256 }, { 4, 256 }, { 1, 256 } }) {
        sys.BstKopfLaenge = uint16_t(header);
        EXPECT_EQ(ListEntries(sys, 2), size_t(want)) << header;
    }
    // Only type 2 was given a length, so type 7 must yield no entries.
    EXPECT_EQ(ListEntries(sys, 7), 0u);
}

TEST(BlockResolution, TheCpu945SearchHasNoDistanceLimit)
{
    Found945 found;
    // List values count 16 bytes here as well: 0x1230 starts at 0x12300, and 0x12345 lies 0x45
    // beyond it.
    FindCodeBlock945(found, 2, 0x12345, listWith({ { 2, 0x1230 } }));
    EXPECT_EQ(found.codeType, 2);
    EXPECT_EQ(found.codeNumber, 2);
    EXPECT_EQ(found.distance, 0x45u);
    Found945 far;
    // The block starts at 0x1000, so the distance is 0x8F000, far above the 0x7FFF at which the
    // other families' search stops.
    FindCodeBlock945(far, 1, 0x90000, listWith({ { 1, 0x0100 } }));
    EXPECT_EQ(far.distance, 0x90000u - 0x1000u);
    // Address 0 equals every empty entry of the list, so it has to be ruled out rather than
    // matched; the result 0 stands for no block.
    EXPECT_EQ(MatchDataBlock945(0, listWith({})), 0) << "no data block open";
    // The address is compared with the list value as it is, without scaling, and of two equal
    // starts the lower number wins.
    EXPECT_EQ(MatchDataBlock945(0x0400, listWith({ { 9, 0x0400 }, { 12, 0x0400 } })), 9);
}
