#include "BlockTestSupport.h"
#include "blocks/Block.h"
#include "blocks/BlockTypes.h"
#include "blocks/Messages.h"
#include "blocks/ProgramDocument.h"
#include "platform/ByteOrder.h"
#include "support/fakeplc/FakeAppContext.h"

#include <cstring>
#include <gtest/gtest.h>

namespace tarlon {
namespace {

using test::FakeAppContext;
using test::FakePlc;
using test::mc7Image;
using test::s5Image;
using test::s5ImageWithTrailer;

BlockKey keyFor(uint8_t type, uint16_t number, size_t length, uint8_t libFlags = 0x80)
{
    BlockKey k;
    k.type = type;
    k.number = number;
    k.length = uint16_t(length);
    k.libFlags = libFlags;
    return k;
}

Block blockWith(uint8_t type, uint16_t number, std::vector<uint8_t> image, uint8_t libFlags = 0x80)
{
    Block b(number);
    const size_t length = image.size();
    b.SetData(std::move(image), keyFor(type, number, length, libFlags));
    return b;
}

std::vector<uint8_t> bytesOf(const Block& b)
{
    return { b.image().begin(), b.image().end() };
}

TEST(Block, ConstructionAndSetDataWithoutImage)
{
    Block b(12);
    EXPECT_EQ(+b.number, 12);
    EXPECT_EQ(+b.libFlags, 0x80);
    EXPECT_FALSE(b.hasData());
    Block named(std::string_view("TEXT1   "));
    EXPECT_STREQ(named.name, "TEXT1   ");

    b.type = 4;
    BlockKey k = keyFor(8, 99, 40, 0x12);
    k.libNumber[0] = 1;
    b.SetData(std::nullopt, k);
    EXPECT_EQ(+b.length, 40);
    EXPECT_EQ(+b.libFlags, 0x12);
    EXPECT_EQ(b.libNumber[0], 1);
    EXPECT_EQ(+b.type, 4); // only the three fields change
    EXPECT_EQ(+b.number, 12);
    EXPECT_FALSE(b.loaded);
}

TEST(Block, S5HeaderForms)
{
    FakeAppContext app;
    // A block of 21 bytes counts 11 words; its header is written anew from
    // the fields every time.
    Block b = blockWith(BlockType::PB, 3, std::vector<uint8_t>(21, 0xEE), 0x00);
    b.libNumber[1] = 0x42;
    b.BuildHeader(BlockType::PB, HeaderForm::S5);
    EXPECT_EQ(bytesOf(b), (std::vector<uint8_t> { 0x70, 0x70, 4, 3, 0x00, 0, 0x42, 0, 0, 11, 0xEE, 0xEE, 0xEE, 0xEE,
                              0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE }));
    b.libFlags = 0x84;
    b.BuildHeader(BlockType::PB, HeaderForm::S5);
    EXPECT_EQ(b.image()[4], 0x84);

    Block even = blockWith(BlockType::DB, 1, std::vector<uint8_t>(20, 0));
    even.BuildHeader(BlockType::DB, HeaderForm::S5);
    EXPECT_EQ(loadBe16(even.image().data() + 8), 10);

    // Pre-header: type, number, zeros, words of the whole and of what
    // follows the 8 bytes.
    Block pre = blockWith(BlockType::DBPreHeader, 7, std::vector<uint8_t>(21, 0xEE));
    pre.BuildHeader(BlockType::DBPreHeader, HeaderForm::S5);
    EXPECT_EQ(std::vector<uint8_t>(pre.image().begin(), pre.image().begin() + 8),
        (std::vector<uint8_t> { 6, 7, 0, 0, 0, 11, 0, 7 }));

    // Comment: sync, type, number, flags, first library byte, the length in
    // bytes and in words.
    Block comment = blockWith(BlockType::DBComment, 5, std::vector<uint8_t>(300, 0xEE), 0x81);
    comment.libNumber[0] = 9;
    comment.BuildHeader(BlockType::DBComment, HeaderForm::S5);
    EXPECT_EQ(std::vector<uint8_t>(comment.image().begin(), comment.image().begin() + 10),
        (std::vector<uint8_t> { 0x70, 0x70, 91, 5, 0x81, 9, 0x01, 0x2C, 0x00, 150 }));

    // The further type 100 keeps its length in bytes where the library
    // number stands.
    Block further = blockWith(BlockType::Further, 2, std::vector<uint8_t>(31, 0), 0x84);
    further.BuildHeader(BlockType::Further, HeaderForm::S5);
    EXPECT_EQ(std::vector<uint8_t>(further.image().begin(), further.image().begin() + 10),
        (std::vector<uint8_t> { 0x70, 0x70, 100, 2, 0, 0, 0, 31, 0, 16 }));

    // SDBs and images shorter than their header get none.
    Block sdb = blockWith(BlockType::SDB, 0, std::vector<uint8_t>(40, 0xEE));
    sdb.BuildHeader(BlockType::SDB, HeaderForm::S5);
    sdb.BuildHeader(BlockType::SDB, HeaderForm::S7);
    EXPECT_EQ(bytesOf(sdb), std::vector<uint8_t>(40, 0xEE));
    Block tiny = blockWith(BlockType::OB, 1, { 1, 2, 3 });
    tiny.BuildHeader(BlockType::OB, HeaderForm::S5);
    EXPECT_EQ(bytesOf(tiny), (std::vector<uint8_t> { 1, 2, 3 }));
}

TEST(Block, S7HeaderForms)
{
    FakeAppContext app;
    app.s7Mode = true;
    // An image that has its MC7 header keeps it.
    const std::vector<uint8_t> uploaded = mc7Image(0x0C, 5, 20, 8, 4);
    Block fc = blockWith(BlockType::FC, 5, uploaded);
    fc.BuildHeader(BlockType::FC, HeaderForm::S7);
    EXPECT_EQ(bytesOf(fc), uploaded);

    // A new one gets it, with the code length from the other parts.
    std::vector<uint8_t> fresh(36 + 30, 0);
    storeBe16(fresh.data() + 28, 6);
    storeBe16(fresh.data() + 30, 4);
    Block fb = blockWith(BlockType::FB, 300, fresh);
    fb.BuildHeader(BlockType::FB, HeaderForm::S7);
    const uint8_t* h = fb.image().data();
    EXPECT_EQ(std::vector<uint8_t>(h, h + 12), (std::vector<uint8_t> { 0x70, 0x70, 1, 1, 1, 0x0E, 0x01, 0x2C, 0, 0, 0, 66 }));
    EXPECT_EQ(loadBe16(h + 34), 66 - 36 - 6 - 4);

    // A pre-header keeps only the code length; a comment turns its four
    // lengths from host order into big-endian.
    Block pre = blockWith(BlockType::FBPreHeader, 1, fresh);
    pre.BuildHeader(BlockType::FBPreHeader, HeaderForm::S7);
    EXPECT_EQ(pre.image()[5], 0x04);
    EXPECT_EQ(loadBe16(pre.image().data() + 28), 0);
    EXPECT_EQ(loadBe16(pre.image().data() + 30), 0);
    EXPECT_EQ(loadBe16(pre.image().data() + 34), 20);

    std::vector<uint8_t> note(36 + 10, 0);
    storeLe16(note.data() + 28, 3);
    storeLe16(note.data() + 34, 7);
    Block comment = blockWith(BlockType::FCComment, 1, note);
    comment.BuildHeader(BlockType::FCComment, HeaderForm::S7);
    EXPECT_EQ(comment.image()[5], 0x13);
    EXPECT_EQ(loadBe16(comment.image().data() + 28), 3);
    EXPECT_EQ(loadBe16(comment.image().data() + 34), 7);
}

TEST(Block, HeaderFormFollowsTheDocument)
{
    struct Document : ProgramDocument
    {
        bool project = false;
        bool online = false;
        bool IsS7Project() const override { return project; }
        bool IsOnline() const override { return online; }
    };
    FakeAppContext app;
    std::vector<uint8_t> image(40, 0);
    Document doc;
    doc.project = true;
    Block a = blockWith(BlockType::OB, 1, image);
    a.BuildHeader(BlockType::OB, &doc);
    EXPECT_EQ(a.image()[5], 0x08); // MC7

    doc.project = false;
    doc.online = true;
    Block b = blockWith(BlockType::OB, 1, image);
    b.BuildHeader(BlockType::OB, &doc);
    EXPECT_EQ(b.image()[2], 16); // S5 mode: the S5 header
    app.s7Mode = true;
    Block c = blockWith(BlockType::OB, 1, image);
    c.BuildHeader(BlockType::OB, &doc);
    EXPECT_EQ(c.image()[5], 0x08);
}

TEST(Block, TrailerIsRemovedWhenItsCheckWordIsRight)
{
    FakeAppContext app;
    const std::vector<uint8_t> good = s5ImageWithTrailer(BlockType::PB, 1, { 1, 2, 3, 4 });
    Block b = blockWith(BlockType::PB, 1, good, 0x00);
    EXPECT_EQ(+b.length, good.size() - 4);
    EXPECT_EQ(loadBe16(b.image().data() + 8), loadBe16(good.data() + 8) - 2);
    EXPECT_EQ(b.image()[b.length - 2], 0x65);

    const std::vector<uint8_t> bad = s5ImageWithTrailer(BlockType::PB, 1, { 1, 2, 3, 4 }, true);
    Block kept = blockWith(BlockType::PB, 1, bad, 0x00);
    EXPECT_EQ(bytesOf(kept), bad);

    // With bit 0x10 no sum is asked for; the bit is cleared.
    std::vector<uint8_t> flagged = bad;
    flagged[4] = 0x10;
    Block unchecked = blockWith(BlockType::PB, 1, flagged, 0x10);
    EXPECT_EQ(+unchecked.length, bad.size() - 4);
    EXPECT_EQ(+unchecked.libFlags, 0x00);
    EXPECT_EQ(unchecked.image()[4], 0x00);

    // Nothing of this in S7 mode.
    app.s7Mode = true;
    Block s7 = blockWith(BlockType::PB, 1, good, 0x00);
    EXPECT_EQ(bytesOf(s7), good);
}

// The trailer check once ran on every GetData: an image whose remainder
// again ended like a trailer lost 4 bytes more each time it was fetched.
TEST(Block, TrailerIsRemovedOnceWhenTheImageArrives)
{
    FakeAppContext app;
    std::vector<uint8_t> inner = s5ImageWithTrailer(BlockType::PB, 2, { 9, 8, 7, 6 });
    // Behind it a second check word and block end whose sum is right too.
    std::vector<uint8_t> outer = inner;
    outer.insert(outer.end(), { 0, 0, 0x65, 0x00 });
    storeBe16(outer.data() + 8, uint16_t(loadBe16(inner.data() + 8) + 2));
    uint32_t sum = 0;
    for (size_t i = 4; i < outer.size(); i += 2)
        sum += loadBe16(outer.data() + i);
    storeBe16(outer.data() + outer.size() - 4, uint16_t(0x10000 - (sum & 0xFFFF)));

    Block b = blockWith(BlockType::PB, 2, outer, 0x00);
    EXPECT_EQ(bytesOf(b), inner);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(b.GetData());
    EXPECT_EQ(bytesOf(b), inner);
}

// The checks of S5 block images took the type from the image alone: a
// status table block (type 100) that began like a DX header lost its last
// 4 bytes, and so did an FB comment block, whose type byte 65 masks to DB.
// Only S5 PLC block types are checked now; the others keep their bytes.
TEST(Block, ImagesOfOtherTypesAreNotCheckedAsS5Blocks)
{
    FakeAppContext app;
    app.answerDialog(MessageKind::QuestionDialog, 26);
    const std::vector<uint8_t> libraryFb
        = s5Image(BlockType::FB, 5, { 0x2D, 0x06, 'N', 'A', 'M', 'E', ' ', ' ', ' ', ' ' }, 0x80);
    const struct
    {
        uint8_t type;
        std::vector<uint8_t> image;
    } cases[] = {
        { BlockType::Further, s5ImageWithTrailer(BlockType::DX, 3, { 0x51, 0, 0, 0, 0, 0 }) },
        { BlockType::FBComment, s5ImageWithTrailer(BlockType::FBComment, 3, { 'T', 'e', 'x', 't' }) },
        { BlockType::DBPreHeader, s5ImageWithTrailer(BlockType::DB, 3, { 1, 2, 3, 4 }) },
        { BlockType::Further, libraryFb },
    };
    for (const auto& c : cases) {
        Block b = blockWith(c.type, 3, c.image, c.image[4]);
        ASSERT_TRUE(b.GetData());
        EXPECT_EQ(bytesOf(b), c.image) << int(c.type);
        EXPECT_EQ(+b.length, c.image.size());
        EXPECT_EQ(+b.libFlags, c.image[4]);
    }
    EXPECT_TRUE(app.messages.empty()); // no library question
}

TEST(Block, LibraryQuestionIsRememberedForTheRun)
{
    // An FB with a parameter header: 0x2D, its distance, an upper-case name.
    auto libraryFb = [](uint8_t number) {
        std::vector<uint8_t> body { 0x2D, 0x06, 'N', 'A', 'M', 'E', ' ', ' ', ' ', ' ' };
        return s5Image(BlockType::FB, number, body, 0x80);
    };
    {
        FakeAppContext app;
        app.strings[msg::kLibraryBlock] = "%s?";
        app.answerDialog(MessageKind::QuestionDialog, 7);
        app.answerDialog(MessageKind::QuestionDialog, 26);
        Block first = blockWith(BlockType::FB, 5, libraryFb(5));
        EXPECT_EQ(+first.libFlags, 0x80);
        ASSERT_EQ(app.messages.size(), 1u);
        EXPECT_EQ(app.messages[0].text, "FB 005?");
        Block second = blockWith(BlockType::FB, 6, libraryFb(6));
        EXPECT_EQ(+second.libFlags, 0x84);
        EXPECT_EQ(second.image()[4], 0x84);
        Block third = blockWith(BlockType::FB, 7, libraryFb(7));
        EXPECT_EQ(+third.libFlags, 0x84);
        EXPECT_EQ(app.messages.size(), 2u); // 26 answers for the rest of the run
    }
    {
        FakeAppContext app;
        app.answerDialog(MessageKind::QuestionDialog, 27);
        Block first = blockWith(BlockType::FB, 5, libraryFb(5));
        Block second = blockWith(BlockType::FB, 6, libraryFb(6));
        EXPECT_EQ(+second.libFlags, 0x80);
        EXPECT_EQ(app.messages.size(), 1u);
    }
}

class UploadTest : public ::testing::Test
{
protected:
    FakePlc plc { FakePlc::Family::S5 };
    FakeAppContext app { &plc };
};

TEST_F(UploadTest, BlockOfThePlcIsUploadedOnFirstUse)
{
    plc.putS5Block(BlockType::PB, 4, { 1, 2, 3, 4, 5, 6 }, 0x00);
    Block b(4);
    b.type = BlockType::PB;
    b.inPlc = 1;
    const auto image = b.GetData();
    ASSERT_TRUE(image);
    EXPECT_EQ(std::vector<uint8_t>(image->begin(), image->end()), *plc.block(2, 4));
    EXPECT_TRUE(b.loaded);
    EXPECT_EQ(+b.length, 16);
    EXPECT_EQ(app.opens, 1); // opened for the upload and closed again
    EXPECT_EQ(app.closes, 1);

    EXPECT_TRUE(b.GetData(true));
    EXPECT_EQ(plc.callCount("S5RdBst"), 1);
    EXPECT_TRUE(b.GetData(false));
    EXPECT_EQ(plc.callCount("S5RdBst"), 2);
    b.ForgetPlcData();
    EXPECT_TRUE(b.GetData(true));
    EXPECT_EQ(plc.callCount("S5RdBst"), 3);
}

TEST_F(UploadTest, FailedUploadOfADataBlockServesNoOldCopy)
{
    plc.putS5Block(BlockType::DB, 3, { 0, 1, 0, 2 }, 0x00);
    Block db(3);
    db.type = BlockType::DB;
    db.inPlc = 1;
    ASSERT_TRUE(db.GetData());
    plc.failNext("S5RdBst", 0x20, 0, 2);
    EXPECT_FALSE(db.GetData(false));
    EXPECT_EQ(app.reported(msg::kUploadFailedS5), 1);
    EXPECT_EQ(app.reports.back().number, 0x20);
    EXPECT_FALSE(db.loaded);
    EXPECT_FALSE(db.GetData(true)); // uploads again instead of the old copy
    EXPECT_EQ(plc.callCount("S5RdBst"), 3);

    app.refuseOpen = true;
    EXPECT_FALSE(db.GetData(false));
    EXPECT_EQ(app.reported(0), 1);
}

// An answer that claims more words than the transfer buffer holds is not
// taken as an image.
TEST_F(UploadTest, OversizedAnswerIsRefused)
{
    struct Liar : FakePlc
    {
        int32_t RdBst(S7* ag, S7BST* block, int32_t type, int32_t number, int32_t unit) override
        {
            const int32_t ok = FakePlc::RdBst(ag, block, type, number, unit);
            block->LaengeMitKopf = 40000; // 80,000 bytes
            return ok;
        }
    } liar;
    liar.putS5Block(BlockType::OB, 1, { 1, 2 }, 0x00);
    liar.bind(app.driver());
    Block ob(1);
    ob.type = BlockType::OB;
    ob.inPlc = 1;
    EXPECT_FALSE(ob.GetData());
    EXPECT_FALSE(ob.hasData());
    EXPECT_EQ(app.reported(msg::kUploadFailedS5), 1);
}

TEST(Upload, S7BlockArrivesWithItsMc7Header)
{
    FakePlc plc(FakePlc::Family::S7);
    FakeAppContext app(&plc);
    app.s7Mode = true;
    plc.putS7Block(BlockType::FC, 300, std::vector<uint8_t>(50, 0x11), { 1, 2 }, { 3 });
    Block fc(300);
    fc.type = BlockType::FC;
    fc.inPlc = 1;
    const auto image = fc.GetData();
    ASSERT_TRUE(image);
    EXPECT_EQ(std::vector<uint8_t>(image->begin(), image->end()), *plc.block(5, 300));
    EXPECT_EQ(+fc.libFlags, 0x84);
    EXPECT_EQ(+fc.length, 36 + 53);
}

} // namespace
} // namespace tarlon
