/*
 * Tests BlockList and the buffer helpers on small lists built in memory. Blocks go in by number or
 * name, and the tests then look at the order, at lookup and removal, at the keys made from the
 * list, at the length sums and at how the export walks end. The block type given to the
 * constructor matters throughout: it decides whether number 0 is accepted and whether lengths
 * count as code.
 */
#include "BlockTestSupport.h"
#include "blocks/BlockList.h"
#include "blocks/BlockTypes.h"
#include "blocks/Buffers.h"
#include "blocks/ProgramFile.h"
#include "support/fakeplc/FakeAppContext.h"

#include <cstring>
#include <gtest/gtest.h>

namespace tarlon {
namespace {

using test::FakeAppContext;
using test::WithGermanPack;

// Keeps list order and duplicates, so one comparison checks both.
std::vector<uint16_t> numbersOf(const BlockList& list)
{
    std::vector<uint16_t> numbers;
    for (const auto& b : list.blocks())
        numbers.push_back(b->number);
    return numbers;
}

TEST(BlockList, SortedInsertAndLookup)
{
    BlockList list(BlockType::FB);
    for (uint16_t n : { 5, 1, 5, 3 })
        list.InsertSorted(std::make_unique<Block>(n));
    EXPECT_EQ(numbersOf(list), (std::vector<uint16_t> { 1, 3, 5, 5 }));
    // Taken before block 0 is created below, which moves the 5s one place on. Of equal numbers
    // Find must return the one standing first.
    const Block* firstFive = list.blocks()[2].get();
    EXPECT_EQ(list.Find(5), firstFive); // the second 5 came after the first
    // 257 is 0x101 and shares its low byte with block 1, which is in the list; a lookup by the low
    // byte alone would find that block.
    EXPECT_EQ(list.Find(256 + 1), nullptr); // all 16 bits count
    EXPECT_EQ(list.GetOrCreate(3), list.Find(3));
    EXPECT_NE(list.GetOrCreate(0), nullptr); // an FB list keeps block 0
    // Only one of the two 5s goes.
    list.Remove(5);
    EXPECT_EQ(numbersOf(list), (std::vector<uint16_t> { 0, 1, 3, 5 }));
    list.RemoveAll();
    EXPECT_TRUE(list.isEmpty());

    BlockList dbs(BlockType::DB);
    // A DB list refuses number 0 in both ways of adding: the result is null and the list stays
    // empty.
    EXPECT_EQ(dbs.InsertSorted(std::make_unique<Block>(0)), nullptr);
    EXPECT_EQ(dbs.GetOrCreate(0), nullptr);
    EXPECT_TRUE(dbs.isEmpty());

    BlockList named(BlockType::Named);
    // Names are the key here, padded to eight characters. The repeated TEXT2 finds the existing
    // block, and TEXT1 sorts before it.
    named.GetOrCreateByName("TEXT2   ");
    named.GetOrCreateByName("TEXT1   ");
    named.GetOrCreateByName("TEXT2   ");
    ASSERT_EQ(named.count(), 2u);
    EXPECT_STREQ(named.blocks()[0]->name, "TEXT1   ");
    named.RemoveByName("TEXT1   ");
    EXPECT_STREQ(named.blocks()[0]->name, "TEXT2   ");
}

TEST(BlockList, FbKeysTakeTheNameOfTheParameterHeader)
{
    WithGermanPack pack;
    FakeAppContext app;
    BlockList fbs(BlockType::FB);
    Block* fb = fbs.GetOrCreate(10);
    std::vector<uint8_t> image = test::s5Image(BlockType::FB, 10,
        { 0x2D, 0x06, 'M', 'O', 'T', 'O', 'R', ' ', ' ', '1', 0, 0 }, 0x00);
    BlockKey k;
    k.type = BlockType::FB;
    k.length = uint16_t(image.size());
    k.libFlags = 0x00;
    fb->SetData(image, k);
    Block* inPlc = fbs.GetOrCreate(11);
    // This block has no image, only the first bytes of its body, and the name must come from
    // those. In both forms it is the eight characters after 0x2D and the byte behind it.
    inPlc->inPlc = 1;
    const uint8_t head[10] = { 0x2D, 0x05, 'V', 'A', 'L', 'V', 'E', ' ', ' ', ' ' };
    std::memcpy(inPlc->bodyHead.data(), head, 10);
    fbs.GetOrCreate(12); // no image: no second name

    std::vector<BlockKey> keys;
    fbs.AppendFbKeys(keys);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_STREQ(keys[0].name, "FB   010");
    EXPECT_EQ(std::string(keys[0].secondName, 8), "MOTOR  1");
    EXPECT_EQ(std::string(keys[1].secondName, 8), "VALVE   ");
    EXPECT_EQ(keys[2].secondName[0], 0);
    EXPECT_EQ(+keys[0].length, image.size());
}

TEST(BlockList, SumLengthsCountsCodeTypesTwice)
{
    FakeAppContext app;
    app.s7Mode = true;
    BlockList sfcs(BlockType::SFC);
    BlockList fcs(BlockType::FC);
    for (BlockList* list : { &sfcs, &fcs }) {
        // Both lists get the same image and length, 36 + 64 = 100, so a different result can only
        // come from the block type.
        Block* b = list->GetOrCreate(1);
        BlockKey k;
        k.type = list->typeCode();
        k.length = 36 + 64;
        b->SetData(test::mc7Image(0x0C, 1, 64), k);
    }
    // SumLengths adds to what the variables hold. The SFC gives 100 and 0; the FC then raises them
    // to 200 and 100.
    int32_t total = 0;
    int32_t code = 0;
    sfcs.SumLengths(total, code);
    EXPECT_EQ(total, 100);
    EXPECT_EQ(code, 0);
    fcs.SumLengths(total, code);
    EXPECT_EQ(total, 200);
    EXPECT_EQ(code, 100);
}

TEST(BlockList, ExportStopsAtTheFirstRefusal)
{
    BlockList list(BlockType::SDB);
    for (uint16_t n : { 1, 2, 3 })
        list.GetOrCreate(n);
    std::vector<uint16_t> seen;
    // A callback result of 0 ends the walk and becomes the result, so block 3 is not visited.
    EXPECT_EQ(list.ExportBlocks([&](Block& b) {
        seen.push_back(b.number);
        return b.number == 2 ? 0 : 1;
    }),
        0);
    EXPECT_EQ(seen, (std::vector<uint16_t> { 1, 2 }));
    std::vector<int> flags;
    // The flag starts at 1 and is passed by reference; the 0 stored by the first call is what the
    // later calls see.
    EXPECT_EQ(list.ExportSystemData([&](Block&, int& first) {
        flags.push_back(first);
        first = 0;
        return 1;
    }),
        1);
    EXPECT_EQ(flags, (std::vector<int> { 1, 0, 0 }));
    // An empty list succeeds with 1, even with a callback that would refuse.
    EXPECT_EQ(BlockList(BlockType::DB).ExportBlocks([](Block&) { return 0; }), 1);
}

TEST(Buffers, ReallocKeepsWhatFits)
{
    std::vector<uint8_t> buffer { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    std::vector<uint8_t> shorter = buffer;
    // Shrinking from 10 to 4 keeps the first four bytes; growing to 20 below keeps all ten and
    // adds ten zeros.
    ReallocZeroed(shorter, 10, 4, 1);
    EXPECT_EQ(shorter, (std::vector<uint8_t> { 1, 2, 3, 4 }));
    std::vector<uint8_t> longer = buffer;
    ReallocZeroed(longer, 10, 20, 1);
    ASSERT_EQ(longer.size(), 20u);
    EXPECT_EQ(std::vector<uint8_t>(longer.begin(), longer.begin() + 10), buffer);
    EXPECT_EQ(std::vector<uint8_t>(longer.begin() + 10, longer.end()), std::vector<uint8_t>(10, 0));
    // 3 sectors of 128 bytes make 384.
    EXPECT_EQ(AllocSectors(3).size(), 384u);
}

} // namespace
} // namespace tarlon
