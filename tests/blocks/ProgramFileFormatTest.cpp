#include "BlockTestSupport.h"
#include "blocks/BlockTypes.h"
#include "blocks/Messages.h"
#include "blocks/ProgramFile.h"
#include "platform/ByteOrder.h"
#include "support/TestEnvironment.h"
#include "support/fakeplc/FakeAppContext.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace tarlon {
namespace {

using test::FakeAppContext;
using test::mc7Image;
using test::s5Image;
using test::TempDir;

using Bytes = std::vector<uint8_t>;

// Puts a block with the given image into the program, its fields taken
// from the image's S5 header where it has one.
Block* put(ProgramFile& p, uint8_t type, uint16_t number, Bytes image, uint8_t libFlags = 0x00)
{
    BlockKey k;
    k.type = type;
    k.number = number;
    if (type == BlockType::Named)
        std::memcpy(k.name, "TEXT1   ", 8);
    k.length = KeyLengthOf(image.size());
    k.libFlags = libFlags;
    Block* b = p.GetOrCreateBlock(k);
    b->SetData(std::move(image), k);
    return b;
}

Bytes saved(ProgramFile& p)
{
    Bytes bytes;
    EXPECT_EQ(p.SaveImage(bytes), 1);
    return bytes;
}

uint16_t le16At(const Bytes& b, size_t at)
{
    return loadLe16(b.data() + at);
}

// A program with blocks of several kinds: block, comment and named type
// areas, images of one and of several sectors.
void fillS5Program(ProgramFile& p)
{
    put(p, BlockType::OB, 1, s5Image(BlockType::OB, 1, Bytes(30, 0x11)));
    put(p, BlockType::PB, 1, s5Image(BlockType::PB, 1, Bytes(190, 0x22)));
    Block* fb = put(p, BlockType::FB, 2,
        s5Image(BlockType::FB, 2, { 0x2D, 0x06, 'M', 'O', 'T', 'O', 'R', ' ', ' ', ' ', 0x70, 0x0B }, 0x04), 0x04);
    fb->libNumber[0] = 0x12;
    put(p, BlockType::DB, 3, s5Image(BlockType::DB, 3, Bytes(10, 0x33)));
    put(p, BlockType::FBComment, 2, Bytes(30, 'c'));
    put(p, BlockType::Named, 0, Bytes());
}

TEST(ProgramFileFormat, EmptyProgramIsTwoSectors)
{
    FakeAppContext app;
    ProgramFile p;
    p.SetPath("/tmp/ANLAGE01X.S5D");
    const Bytes bytes = saved(p);
    ASSERT_EQ(bytes.size(), 256u);
    EXPECT_EQ(le16At(bytes, 0), 1);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "ANLAGE01");
    EXPECT_EQ(le16At(bytes, 16), 0);
    EXPECT_EQ(le16At(bytes, 18), 2);
    EXPECT_EQ(le16At(bytes, 20), 2);
    EXPECT_EQ(le16At(bytes, 22), 0);
    EXPECT_EQ(std::count(bytes.begin() + 24, bytes.end(), 0), 256 - 24);
}

TEST(ProgramFileFormat, EmptyListIsWrittenAndDroppedOnReading)
{
    FakeAppContext app;
    ProgramFile p;
    p.SetPath("P.S5D");
    p.GetOrCreateTypeList(BlockType::PB);
    const Bytes bytes = saved(p);
    ASSERT_EQ(bytes.size(), 4u * 128);
    EXPECT_EQ(le16At(bytes, 66 + 15), 2); // area sectors
    EXPECT_EQ(le16At(bytes, 66 + 17), 2); // first sector
    EXPECT_EQ(le16At(bytes, 256 + 18), 2); // Dt
    EXPECT_EQ(le16At(bytes, 256 + 22), 0); // n

    ProgramFile back;
    EXPECT_EQ(back.LoadImage(bytes), 1);
    EXPECT_TRUE(back.typeLists().empty());
}

TEST(ProgramFileFormat, SingleBlockLayout)
{
    FakeAppContext app;
    ProgramFile p;
    p.SetPath("P.S5D");
    put(p, BlockType::OB, 1, s5Image(BlockType::OB, 1, Bytes(30, 0xAB)));
    const Bytes bytes = saved(p);
    ASSERT_EQ(bytes.size(), 640u);
    const Bytes typeEntry(bytes.begin() + 66, bytes.begin() + 66 + 19);
    EXPECT_EQ(typeEntry,
        (Bytes { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 16, ' ', ' ', ' ', ' ', ' ', ' ', ' ', 3, 0, 2, 0 }));
    const size_t area = 2 * 128;
    EXPECT_EQ(std::string(bytes.begin() + area, bytes.begin() + area + 8), std::string("P\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(bytes[area + 8], 16);
    EXPECT_EQ(le16At(bytes, area + 16), 257);
    EXPECT_EQ(le16At(bytes, area + 18), 2);
    EXPECT_EQ(le16At(bytes, area + 20), 3);
    EXPECT_EQ(le16At(bytes, area + 22), 1);
    const size_t entry = area + 66;
    EXPECT_EQ(Bytes(bytes.begin() + entry, bytes.begin() + entry + 15),
        (Bytes { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0x00, 0, 0, 0, 40, 0, 2, 0 }));
    EXPECT_EQ(Bytes(bytes.begin() + 4 * 128, bytes.begin() + 4 * 128 + 40),
        s5Image(BlockType::OB, 1, Bytes(30, 0xAB), 0x00));
}

TEST(ProgramFileFormat, SectorCounts)
{
    BlockList named(BlockType::Named);
    const uint32_t directory = 2;
    uint32_t expected = directory;
    const std::pair<uint16_t, uint32_t> lengths[] = { { 0, 1 }, { 1, 1 }, { 128, 1 }, { 129, 2 }, { 256, 2 } };
    char name[9] = "BLOCK0  ";
    for (auto [length, sectors] : lengths) {
        Block* b = named.GetOrCreateByName(name);
        b->length = length;
        expected += sectors;
        ++name[5];
    }
    EXPECT_EQ(named.AreaSectors(), expected);

    // Type directories: 12 block entries or 10 named entries fit 2 sectors.
    struct Case
    {
        uint8_t type;
        int blocks;
        uint32_t directorySectors;
    };
    for (const Case& c : { Case { 4, 12, 2 }, Case { 4, 13, 3 }, Case { 32, 10, 2 }, Case { 32, 11, 3 } }) {
        BlockList list(c.type);
        for (int i = 0; i < c.blocks; ++i) {
            if (c.type == BlockType::Named) {
                char n[9] = "N0      ";
                n[1] = char('A' + i);
                list.GetOrCreateByName(n);
            } else {
                list.GetOrCreate(uint16_t(i + 1));
            }
        }
        EXPECT_EQ(list.AreaSectors(), c.directorySectors + uint32_t(c.blocks)) << c.blocks;
    }

    // File directories: 10 type entries fit 2 sectors, 11 need 3.
    FakeAppContext app;
    for (auto [lists, size] : { std::pair { 4, 2u + 4 * 2 }, std::pair { 10, 2u + 10 * 2 }, std::pair { 11, 3u + 11 * 2 } }) {
        ProgramFile p;
        p.SetPath("P.S5D");
        const uint8_t codes[] = { 1, 2, 4, 5, 6, 8, 10, 12, 13, 16, 17 };
        for (int i = 0; i < lists; ++i)
            p.GetOrCreateTypeList(codes[i]);
        EXPECT_EQ(saved(p).size(), size * 128) << lists;
    }
}

TEST(ProgramFileFormat, ZeroLengthBlocks)
{
    FakeAppContext app;
    ProgramFile p;
    p.SetPath("P.S5D");
    put(p, BlockType::PB, 1, Bytes());
    put(p, BlockType::Named, 0, Bytes());
    const Bytes bytes = saved(p);
    EXPECT_EQ(bytes.size(), (2u + 3 + 3) * 128); // each takes one zero sector

    ProgramFile back;
    ASSERT_EQ(back.LoadImage(bytes), 1);
    EXPECT_EQ(back.FindTypeList(BlockType::PB), nullptr); // not read back
    ASSERT_NE(back.FindTypeList(BlockType::Named), nullptr);
    EXPECT_EQ(back.FindTypeList(BlockType::Named)->count(), 1u);
}

TEST(ProgramFileFormat, S5ProgramRoundTripIsByteIdentical)
{
    FakeAppContext app;
    ProgramFile p;
    p.SetPath("/tmp/MOTOR.S5D");
    fillS5Program(p);
    const Bytes first = saved(p);
    // Lists DB, PB, FB, OB, named, FB comment: each a 2-sector directory
    // and its images (DB 1, PB 2, FB 1, OB 1, named 1, comment 1 sectors).
    EXPECT_EQ(first.size(), (2u + 3 + 4 + 3 + 3 + 3 + 3) * 128);

    ProgramFile back;
    back.SetPath("/tmp/MOTOR.S5D");
    ASSERT_EQ(back.LoadImage(first), 1);
    EXPECT_TRUE(app.messages.empty());
    EXPECT_EQ(back.typeLists().size(), 6u);
    const Block* fb = back.FindTypeList(BlockType::FB)->Find(2);
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(+fb->libFlags, 0x04);
    EXPECT_EQ(fb->libNumber[0], 0x12);
    EXPECT_EQ(saved(back), first);
}

TEST(ProgramFileFormat, S7ProgramRoundTripIsByteIdentical)
{
    FakeAppContext app;
    app.s7Mode = true;
    ProgramFile p;
    p.SetPath("/tmp/STATION.s7d");
    ASSERT_EQ(p.kind(), ProgramKind::S7File);
    // Blocks as an upload leaves them: MC7 images, flags 0x84.
    put(p, BlockType::OB, 1, mc7Image(0x08, 1, 100, 20, 10), 0x84);
    put(p, BlockType::FC, 12, mc7Image(0x0C, 12, 300, 40, 0), 0x84);
    put(p, BlockType::FB, 255, mc7Image(0x0E, 255, 10), 0x84);
    put(p, BlockType::DB, 1, mc7Image(0x0A, 1, 60, 60), 0x84);
    put(p, BlockType::SDB, 0, mc7Image(0x0B, 0, 92), 0x84);
    put(p, BlockType::FCComment, 12, mc7Image(0x13, 12, 20), 0x00);
    const Bytes first = saved(p);
    // In code order, each a 2-sector directory and its images: DB 2, FB 1,
    // OB 2, FC 3, FC comment 1, SDB 1 sectors.
    EXPECT_EQ(first.size(), (2u + 4 + 3 + 4 + 5 + 3 + 3) * 128);
    // The images keep their MC7 headers.
    EXPECT_EQ(first[le16At(first, 66 + 17) * 128 + 2 * 128 + 5], 0x0A);

    ProgramFile back;
    back.SetPath("/tmp/STATION.S7D");
    ASSERT_EQ(back.LoadImage(first), 1);
    EXPECT_EQ(back.FindTypeList(BlockType::FC)->Find(12)->libFlags, 0x84);
    EXPECT_EQ(saved(back), first);
}

// The entry of a program file holds the block number in one byte and the
// length in two: an S7 block above 255 would come back as another block,
// one of a STEP 7 project beyond 65,535 bytes cut.
TEST(ProgramFileFormat, BlocksTheEntriesCannotTellAreRefusedAndTheOldFileStays)
{
    struct Case
    {
        uint16_t number;
        size_t code;
        int32_t message;
        const char* named;
    };
    const Case cases[] = { { 300, 10, msg::kNumberTooHighForFile, "DB   300" }, { 5, 65500, msg::kTooLongForFile, "DB   005" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        TempDir dir;
        FakeAppContext app;
        app.s7Mode = true;
        const std::string path = (dir / "PROG.S7D").string();
        test::writeFile(path, "old contents");
        ProgramFile p;
        p.SetPath(path);
        put(p, BlockType::FC, 1, mc7Image(0x0C, 1, 10), 0x84);
        put(p, BlockType::DB, c.number, mc7Image(0x0A, c.number, c.code), 0x84);
        EXPECT_EQ(p.Save(), 0);
        ASSERT_EQ(app.asked(c.message), 1);
        EXPECT_EQ(app.messages.back().text, c.named);
        EXPECT_EQ(test::readFile(path), "old contents");
    }
}

// A block that still lives in the PLC is uploaded while its type area is
// written. When that upload failed, the writer once put zero bytes in the
// block's place and the save reported success; now the save fails, the old
// file stays and the block still lives in the PLC.
TEST(ProgramFileFormat, BlockThatCannotBeUploadedFailsTheSave)
{
    TempDir dir;
    test::FakePlc plc(test::FakePlc::Family::S5);
    FakeAppContext app(&plc);
    plc.putS5Block(BlockType::PB, 7, Bytes(40, 0x22));
    const std::string path = (dir / "PLC.S5D").string();
    test::writeFile(path, "old contents");
    ProgramFile p;
    p.SetPath(path);
    put(p, BlockType::OB, 1, s5Image(BlockType::OB, 1, Bytes(30, 1)));
    BlockKey k;
    k.type = BlockType::PB;
    k.number = 7;
    k.length = 50;
    Block* pb = p.GetOrCreateBlock(k);
    pb->type = BlockType::PB;
    pb->inPlc = 1;
    pb->SetData(std::nullopt, k);

    plc.failNext("S5RdBst", 0x20);
    EXPECT_EQ(p.Save(), 0);
    EXPECT_EQ(app.reported(msg::kUploadFailedS5), 1);
    EXPECT_EQ(test::readFile(path), "old contents");
    EXPECT_TRUE(pb->inPlc);

    ASSERT_EQ(p.Save(), 1);
    ProgramFile back;
    back.SetPath(path);
    ASSERT_EQ(back.Load(), 1);
    const Block* read = back.FindTypeList(BlockType::PB)->Find(7);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Bytes(read->image().begin(), read->image().end()), *plc.block(2, 7));
}

TEST(ProgramFileFormat, SaveReplacesALongerFileAndLoadReadsIt)
{
    TempDir dir;
    FakeAppContext app;
    const std::string path = (dir / "prog.s5d").string();
    test::writeFile((dir / "prog.S5D").string(), std::string(5000, 'x'));
    ProgramFile p;
    p.SetPath(path);
    put(p, BlockType::OB, 1, s5Image(BlockType::OB, 1, Bytes(30, 1)));
    ASSERT_EQ(p.Save(), 1);
    const std::string written = test::readFile(dir / "prog.S5D");
    EXPECT_EQ(written.size(), 640u);

    ProgramFile back;
    back.SetPath(path);
    ASSERT_EQ(back.Load(), 1);
    ASSERT_NE(back.FindTypeList(BlockType::OB), nullptr);
    EXPECT_EQ(back.FindTypeList(BlockType::OB)->Find(1)->length, 40);

    ProgramFile missing;
    missing.SetPath((dir / "none.S5D").string());
    EXPECT_EQ(missing.Load(), 0);
    ASSERT_EQ(app.fileErrors.size(), 1u);
    EXPECT_EQ(app.fileErrors[0].messageId, msg::kFileLoadError);
    EXPECT_FALSE(app.fileErrors[0].saving);

    ProgramFile unwritable;
    unwritable.SetPath((dir / "no-such-folder" / "P.S5D").string());
    EXPECT_EQ(unwritable.Save(), 0);
    ASSERT_EQ(app.fileErrors.size(), 2u);
    EXPECT_EQ(app.fileErrors[1].messageId, msg::kFileSaveError);
}

TEST(ProgramFileFormat, FileHeaderCheck)
{
    FakeAppContext app;
    ProgramFile p;
    p.SetPath("P.S5D");
    put(p, BlockType::PB, 2, s5Image(BlockType::PB, 2, Bytes(6, 0)));
    Bytes bytes = saved(p);

    Bytes blanks = bytes;
    std::fill(blanks.begin() + 2, blanks.begin() + 8, ' ');
    ProgramFile a;
    EXPECT_EQ(a.LoadImage(blanks), 1);
    EXPECT_TRUE(app.messages.empty());

    Bytes odd = bytes;
    odd[16] = 1;
    app.answer(msg::kAcceptFileHeader, 1);
    ProgramFile refused;
    EXPECT_EQ(refused.LoadImage(odd), 0);
    EXPECT_TRUE(refused.typeLists().empty());
    app.answer(msg::kAcceptFileHeader, 2);
    ProgramFile accepted;
    EXPECT_EQ(accepted.LoadImage(odd), 1);
    EXPECT_EQ(app.asked(msg::kAcceptFileHeader), 2);
    EXPECT_NE(accepted.FindTypeList(BlockType::PB), nullptr);
}

TEST(ProgramFileFormat, TypeCodeTakenFromTheFirstImage)
{
    FakeAppContext app;
    ProgramFile p;
    p.SetPath("P.S5D");
    put(p, BlockType::PB, 2, s5Image(BlockType::PB, 2, Bytes(6, 0)));
    put(p, BlockType::PB, 3, s5Image(BlockType::PB, 3, Bytes(6, 0)));
    Bytes bytes = saved(p);
    bytes[2 * 128 + 8] = 0; // the area's code
    ProgramFile back;
    ASSERT_EQ(back.LoadImage(bytes), 1);
    ASSERT_NE(back.FindTypeList(BlockType::PB), nullptr);
    EXPECT_EQ(back.FindTypeList(BlockType::PB)->count(), 2u);
}

TEST(ProgramFileFormat, AnAreaOfATypeTheProgramCannotHoldIsTold)
{
    // The blocks of a type area with a code the program does not know were
    // left out without a word; the file and the codes are named.
    FakeAppContext app;
    ProgramFile p;
    p.SetPath("P.S5D");
    put(p, BlockType::OB, 1, s5Image(BlockType::OB, 1, Bytes(6, 0)));
    put(p, BlockType::PB, 2, s5Image(BlockType::PB, 2, Bytes(6, 0)));
    Bytes bytes = saved(p);
    const uint16_t pbArea = le16At(bytes, 66 + 17); // the first area: PB before OB
    bytes[pbArea * 128u + 8] = 3;
    ProgramFile back;
    back.SetPath("P.S5D");
    ASSERT_EQ(back.LoadImage(bytes), 1);
    EXPECT_NE(back.FindTypeList(BlockType::OB), nullptr);
    EXPECT_EQ(back.typeLists().size(), 1u);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0].id, uint32_t(msg::kUnknownTypeAreas));
    EXPECT_EQ(app.messages[0].text, "P.S5D (type codes 3)");
}

// The reader once took the file's counts and offsets as they came: a file
// cut short or lying about its directories read past its end. Such a file
// now gives one load error and keeps what could be read.
TEST(ProgramFileFormat, DamagedFilesGiveOneLoadError)
{
    FakeAppContext app;
    ProgramFile p;
    p.SetPath("P.S5D");
    fillS5Program(p);
    const Bytes good = saved(p);

    struct Case
    {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        { "cut inside an image", [](Bytes& b) { b.resize(b.size() - 200); } },
        { "cut inside the directory", [](Bytes& b) { b.resize(100); } },
        { "directory sectors beyond the end", [](Bytes& b) { storeLe16(b.data() + 18, 0xFFFF); } },
        { "no directory sectors", [](Bytes& b) { storeLe16(b.data() + 18, 0); } },
        { "more type entries than the directory holds", [](Bytes& b) { storeLe16(b.data() + 22, 0xFFFF); } },
        { "type area beyond the end", [](Bytes& b) { storeLe16(b.data() + 66 + 17, 0xFFF0); } },
        { "more block entries than the type directory holds",
            [](Bytes& b) { storeLe16(b.data() + 2 * 128 + 22, 0x7FFF); } },
        { "image beyond the end", [](Bytes& b) { storeLe16(b.data() + 2 * 128 + 66 + 13, 0xFFFF); } },
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        c.damage(bytes);
        app.fileErrors.clear();
        ProgramFile back;
        EXPECT_EQ(back.LoadImage(bytes), 0) << c.what;
        ASSERT_EQ(app.fileErrors.size(), 1u) << c.what;
        EXPECT_EQ(app.fileErrors[0].messageId, msg::kFileLoadError) << c.what;
    }

    // Directories that name the same sectors again and again: 40 type
    // entries name one type area whose 10 entries all name one image. Each
    // count and range is within the file, yet read as it stood a file of 10
    // sectors gave 400 blocks (and a somewhat larger one of this kind more
    // than the memory holds). In a sound file every image has sectors of its
    // own, so the blocks read never take more sectors than the file has.
    for (const bool named : { false, true }) {
        const int lists = 40;
        const uint16_t area = 7; // the file directory takes sectors 0-6
        const uint16_t total = 10;
        Bytes b(size_t(total) * 128, 0);
        storeLe16(b.data(), 1);
        storeLe16(b.data() + 18, area);
        storeLe16(b.data() + 20, total);
        storeLe16(b.data() + 22, lists);
        for (int i = 0; i < lists; ++i)
            storeLe16(b.data() + 66 + 19 * i + 17, area);
        uint8_t* header = b.data() + area * 128;
        header[8] = named ? BlockType::Named : BlockType::PB;
        storeLe16(header + 16, named ? 1 : 257);
        storeLe16(header + 18, 2);
        storeLe16(header + 20, 3);
        storeLe16(header + 22, 10);
        for (int e = 0; e < 10; ++e) {
            uint8_t* entry = header + 66 + (named ? 19 : 15) * e;
            if (named) {
                entry[7] = uint8_t('A' + e); // length 0: one sector each
                storeLe16(entry + 17, 2);
            } else {
                entry[6] = uint8_t(e + 1);
                storeLe16(entry + 11, 128);
                storeLe16(entry + 13, 2);
            }
        }
        app.fileErrors.clear();
        ProgramFile shared;
        EXPECT_EQ(shared.LoadImage(b), 0) << named;
        EXPECT_EQ(app.fileErrors.size(), 1u) << named;
        size_t blocks = 0;
        for (const auto& list : shared.typeLists())
            blocks += list->count();
        EXPECT_LE(blocks, size_t(total)) << named;
    }

    // An unknown type code is not damage: that area is left out.
    Bytes unknown = good;
    unknown[2 * 128 + 8] = 7;
    app.fileErrors.clear();
    ProgramFile back;
    EXPECT_EQ(back.LoadImage(unknown), 1);
    EXPECT_TRUE(app.fileErrors.empty());
    EXPECT_EQ(back.typeLists().size(), 5u);
}

} // namespace
} // namespace tarlon
