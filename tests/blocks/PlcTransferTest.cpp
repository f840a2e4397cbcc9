#include "BlockTestSupport.h"
#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "blocks/Messages.h"
#include "blocks/OnlineJob.h"
#include "blocks/PlcTransfer.h"
#include "blocks/ProgramFile.h"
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

using Bytes = std::vector<uint8_t>;

std::vector<std::pair<uint8_t, uint16_t>> blocksOf(const ProgramFile& p)
{
    std::vector<std::pair<uint8_t, uint16_t>> all;
    for (const auto& list : p.typeLists())
        for (const auto& b : list->blocks())
            all.emplace_back(list->typeCode(), b->number);
    return all;
}

BlockKey keyOf(uint8_t type, uint16_t number)
{
    return test::directoryKey(type, number);
}

// A program container of the S5 PLC.
class S5Transfer : public ::testing::Test
{
protected:
    S5Transfer()
    {
        plc.putS5Block(BlockType::OB, 1, Bytes(20, 0x11));
        plc.putS5Block(BlockType::PB, 7, Bytes(40, 0x22));
        plc.putS5Block(BlockType::DB, 0, Bytes(4, 0)); // never listed
        plc.putS5Block(BlockType::DB, 2, Bytes(8, 0x33));
        plc.putS5Block(BlockType::FB, 3, { 0x2D, 0x06, 'P', 'U', 'M', 'P', ' ', ' ', ' ', ' ', 0x70, 0x0B });
        container.SetPath("AG");
    }

    Block* addBlock(uint8_t type, uint16_t number, Bytes body)
    {
        BlockKey k = keyOf(type, number);
        const Bytes image = s5Image(type, uint8_t(number), body, 0x00);
        k.length = uint16_t(image.size());
        k.libFlags = 0x00;
        Block* b = container.GetOrCreateBlock(k);
        if (b)
            b->SetData(image, k);
        return b;
    }

    FakePlc plc { FakePlc::Family::S5 };
    FakeAppContext app { &plc };
    ProgramFile container;
};

TEST_F(S5Transfer, FullReadingUploadsEveryBlock)
{
    plc.systemData().LaengeDerBstListe[1] = 0; // no SB list: not asked for
    ASSERT_EQ(container.ReadPlcDirectory(), 1);
    EXPECT_EQ(blocksOf(container), (std::vector<std::pair<uint8_t, uint16_t>> { { 1, 2 }, { 4, 7 }, { 8, 3 }, { 16, 1 } }));
    const Block* pb = container.FindBlock(keyOf(BlockType::PB, 7));
    ASSERT_TRUE(pb && pb->hasData());
    EXPECT_EQ(Bytes(pb->image().begin(), pb->image().end()), *plc.block(2, 7));
    EXPECT_FALSE(pb->inPlc);
    EXPECT_TRUE(container.FindBlock(keyOf(BlockType::DB, 2))->inPlc); // data blocks are fetched afresh
    for (const FakePlc::Call& call : plc.calls())
        EXPECT_NE(+call.type, 1) << call.entry;
    EXPECT_EQ(plc.callCount("S5RdDir"), 6);
    EXPECT_FALSE(app.IsBusy());
    EXPECT_FALSE(app.Connection().AGIstInitialisiert); // closed again
}

TEST_F(S5Transfer, OnlineJobFramesEveryWayOut)
{
    // The frame of every online job: what it takes it gives back when it
    // goes, whether the job ended well or not, and a connection that was
    // open before stays open unless the job closes always.
    S7& record = app.Connection();
    struct Row
    {
        const char* name;
        unsigned options;
        bool openBefore;
        bool busyBefore;
        bool refuseOpen;
        bool started;
        int closes;
        int progressEnds;
    };
    const Row rows[] = {
        { "opens and closes", 0, false, false, false, true, 1, 0 },
        { "leaves an open line open", 0, true, false, false, true, 0, 0 },
        { "closes always", OnlineJob::ClosesAlways, true, false, false, true, 1, 0 },
        { "ends the progress", OnlineJob::EndsProgress, false, false, false, true, 1, 1 },
        { "a failed open ends the progress", OnlineJob::EndsProgress | OnlineJob::TakesBusy, false, false, true,
            false, 0, 1 },
        { "busy elsewhere touches nothing", OnlineJob::EndsProgress | OnlineJob::TakesBusy, false, true, false,
            false, 0, 0 },
    };
    for (const Row& r : rows) {
        if (record.AGIstInitialisiert)
            app.ClosePlcConnection(record);
        if (r.openBefore) {
            ASSERT_TRUE(app.OpenPlcConnection(record, true)) << r.name;
        }
        if (r.busyBefore) {
            ASSERT_TRUE(app.TryEnterBusy());
        }
        app.refuseOpen = r.refuseOpen;
        app.closes = 0;
        app.progressEnds = 0;
        {
            const OnlineJob job(app, record, r.options);
            EXPECT_EQ(job.started(), r.started) << r.name;
            EXPECT_EQ(job.wasOpen(), r.openBefore) << r.name;
            if (r.started && (r.options & OnlineJob::TakesBusy)) {
                EXPECT_TRUE(app.IsBusy()) << r.name;
            }
        }
        EXPECT_EQ(app.closes, r.closes) << r.name;
        EXPECT_EQ(app.progressEnds, r.progressEnds) << r.name;
        EXPECT_EQ(app.IsBusy(), r.busyBefore) << r.name << ": the busy flag is given back, and only its own";
        if (r.busyBefore)
            app.LeaveBusy();
        app.refuseOpen = false;
    }
}

TEST_F(S5Transfer, DirectoryReadingLeavesTheBlocksInThePlc)
{
    app.settings.singleAccess = true;
    app.settings.quickBlockInfo = true;
    app.settings.quickFbNames = true;
    ASSERT_EQ(container.ReadPlcDirectory(), 1);
    EXPECT_EQ(plc.callCount("S5RdBst"), 0);
    Block* fb = container.FindBlock(keyOf(BlockType::FB, 3));
    ASSERT_NE(fb, nullptr);
    EXPECT_TRUE(fb->inPlc);
    EXPECT_FALSE(fb->hasData());
    EXPECT_EQ(+fb->length, plc.block(3, 3)->size());
    EXPECT_EQ(std::string(fb->bodyHead.begin(), fb->bodyHead.end()), std::string("\x2D\x06PUMP    ", 10));
    container.BuildKeyList();
    const auto named = std::find_if(container.keyList().begin(), container.keyList().end(),
        [](const BlockKey& k) { return k.type == BlockType::FB; });
    ASSERT_NE(named, container.keyList().end());
    EXPECT_EQ(std::string(named->secondName, 8), "PUMP    ");

    // The first GetData uploads.
    const auto image = fb->GetData();
    ASSERT_TRUE(image);
    EXPECT_EQ(Bytes(image->begin(), image->end()), *plc.block(3, 3));
    EXPECT_EQ(plc.callCount("S5RdBst"), 1);
}

// An abort with Esc once left the progress display (and its wait cursor)
// on after the job had ended.
TEST_F(S5Transfer, EscapeEndsTheReadingAndKeepsWhatWasRead)
{
    app.escapeAtTest = 2;
    app.answer(msg::kAbortJob, 2);
    EXPECT_EQ(container.ReadPlcDirectory(), 0);
    EXPECT_EQ(app.asked(msg::kAbortJob), 1);
    EXPECT_EQ(blocksOf(container), (std::vector<std::pair<uint8_t, uint16_t>> { { 1, 2 } }));
    EXPECT_FALSE(app.IsBusy());
    EXPECT_FALSE(app.Connection().AGIstInitialisiert);
    EXPECT_GE(app.progressEnds, 1);
}

TEST_F(S5Transfer, ReadingRefusedWhileBusyOrUnconnectable)
{
    ASSERT_TRUE(app.TryEnterBusy());
    EXPECT_EQ(container.ReadPlcDirectory(), 0);
    EXPECT_EQ(plc.calls().size(), 0u);
    app.LeaveBusy();

    app.refuseOpen = true;
    EXPECT_EQ(container.ReadPlcDirectory(), 0);
    EXPECT_EQ(app.reported(0), 1);
    EXPECT_FALSE(app.IsBusy());

    app.refuseOpen = false;
    plc.failNext("S5RdDir", 2);
    EXPECT_EQ(container.ReadPlcDirectory(), 0);
    ASSERT_EQ(app.reported(0), 2);
    EXPECT_EQ(+app.reports.back().key.type, BlockType::DB);
}

TEST_F(S5Transfer, RefreshKeepsUnchangedBlocksAndDropsVanishedOnes)
{
    ASSERT_EQ(container.ReadPlcDirectory(), 1);
    addBlock(BlockType::FBComment, 3, Bytes(20, 'c'));
    plc.removeBlock(2, 7);
    plc.putS5Block(BlockType::DB, 2, Bytes(12, 0x44)); // changed: longer
    plc.clearCalls();
    ASSERT_EQ(container.RereadPlcDirectory(0), 1);
    EXPECT_EQ(blocksOf(container), (std::vector<std::pair<uint8_t, uint16_t>> { { 1, 2 }, { 8, 3 }, { 16, 1 } }));
    // Only the changed DB was uploaded again.
    int uploads = 0;
    for (const FakePlc::Call& call : plc.calls())
        if (call.entry == "S5RdBst") {
            ++uploads;
            EXPECT_EQ(+call.type, 0);
        }
    EXPECT_EQ(uploads, 1);
    EXPECT_EQ(container.FindBlock(keyOf(BlockType::DB, 2))->length, 22);
    EXPECT_EQ(container.FindTypeList(BlockType::FBComment)->count(), 0u);

    // Positions left out by the mask are not read.
    plc.clearCalls();
    ASSERT_EQ(container.RereadPlcDirectory(0x80000000u | 0x7E), 1);
    EXPECT_EQ(plc.callCount("S5RdDir"), 1);
}

TEST_F(S5Transfer, DownloadAsksBeforeOverwriting)
{
    addBlock(BlockType::OB, 1, Bytes(20, 0x55)); // exists in the PLC
    addBlock(BlockType::PB, 7, Bytes(20, 0x66)); // exists too
    addBlock(BlockType::PB, 8, Bytes(20, 0x77)); // new
    container.BuildKeyList();
    container.keyList().push_back(keyOf(BlockType::DB, 0)); // never downloaded

    // Skip the first, yes to all for the rest: one question only.
    app.answerDialog(MessageKind::TransferAskDialog, 15088);
    app.answerDialog(MessageKind::TransferAskDialog, 15017);
    ASSERT_EQ(container.DownloadAll(), 1);
    int questions = 0;
    for (const MessageRequest& m : app.messages)
        questions += m.kind == MessageKind::TransferAskDialog;
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(app.messages[0].text, "PB     7");
    EXPECT_EQ((*plc.block(2, 7))[10], 0x22); // skipped
    EXPECT_EQ((*plc.block(2, 8))[10], 0x77);
    EXPECT_EQ((*plc.block(4, 1))[10], 0x55);
    EXPECT_EQ(plc.callCount("S5CreateBst"), 2);

    // With "AlwaysOverwrite" nothing is asked.
    app.messages.clear();
    app.settings.alwaysOverwrite = true;
    ASSERT_EQ(container.DownloadAll(), 1);
    EXPECT_TRUE(app.messages.empty());
    EXPECT_EQ((*plc.block(2, 7))[10], 0x66);

    // Cancel ends the job.
    app.settings.alwaysOverwrite = false;
    app.answerDialog(MessageKind::TransferAskDialog, 2);
    plc.clearCalls();
    EXPECT_EQ(container.DownloadAll(), 0);
    EXPECT_EQ(plc.callCount("S5CreateBst"), 0);
    EXPECT_FALSE(app.Connection().AGIstInitialisiert);
}

TEST_F(S5Transfer, CreationTriesThreeTimes)
{
    addBlock(BlockType::PB, 9, Bytes(20, 0x77));
    container.BuildKeyList();
    plc.failNext("S5CreateBst", 0x201, 0, 3);
    EXPECT_EQ(container.DownloadAll(), 0);
    EXPECT_EQ(plc.callCount("S5CreateBst"), 3);
    EXPECT_FALSE(plc.hasBlock(2, 9));

    plc.clearCalls();
    plc.failNext("S5CreateBst", 0x201, 0, 2);
    EXPECT_EQ(container.DownloadAll(), 1);
    EXPECT_EQ(plc.callCount("S5CreateBst"), 3);
    EXPECT_TRUE(plc.hasBlock(2, 9));
}

// The refusal questions ("Continue the transfer?", "Continue with the next
// block?") decide whether the job goes on: OK once ended the whole download
// with 0, exactly as Cancel did, so the user's answer changed nothing.
TEST_F(S5Transfer, RefusedBlockQuestionLetsTheDownloadGoOn)
{
    addBlock(BlockType::PB, 9, Bytes(20, 0x77));
    addBlock(BlockType::PB, 10, Bytes(20, 0x78));
    container.BuildKeyList();
    plc.failNext("S5CreateBst", 0x0123, 0, 1);
    app.answer(msg::kUnexpectedStatus, 2);
    EXPECT_EQ(container.DownloadAll(), 0); // not everything was written
    EXPECT_EQ(app.asked(msg::kUnexpectedStatus), 1);
    EXPECT_FALSE(plc.hasBlock(2, 9));
    EXPECT_TRUE(plc.hasBlock(2, 10));
    EXPECT_FALSE(app.Connection().AGIstInitialisiert);

    // Cancel stops at the refused block.
    plc.removeBlock(2, 10);
    plc.failNext("S5CreateBst", 0x0123, 0, 1);
    app.answer(msg::kUnexpectedStatus, 0);
    EXPECT_EQ(container.DownloadAll(), 1);
    EXPECT_FALSE(plc.hasBlock(2, 9));
    EXPECT_FALSE(plc.hasBlock(2, 10));
}

TEST_F(S5Transfer, NoRoomOffersCompressionWhichCostsNoAttempt)
{
    // Deleted blocks leave garbage that only compression gives back.
    plc.failNext("S5CreateBst", 0x201, 0, 2);
    plc.setMemorySize(plc.usedMemory() + 40);
    ProgramFile scratch;
    int goOn = 1;
    ASSERT_TRUE(app.OpenPlcConnection(app.Connection(), true));
    ASSERT_EQ(scratch.DeletePlcBlock(keyOf(BlockType::PB, 7), goOn), DeleteOutcome::Deleted);
    app.ClosePlcConnection(app.Connection());
    addBlock(BlockType::PB, 9, Bytes(60, 0x77));
    container.BuildKeyList();
    ASSERT_EQ(container.DownloadAll(), 1);
    EXPECT_EQ(app.asked(msg::kNoRoomCompress), 1);
    EXPECT_EQ(plc.callCount("S5Compress"), 1);
    EXPECT_EQ(plc.callCount("S5CreateBst"), 4); // two refusals, no room, then success
    EXPECT_TRUE(plc.hasBlock(2, 9));

    // Declined: the job stops.
    addBlock(BlockType::PB, 10, Bytes(200, 0x77));
    container.BuildKeyList();
    app.answer(msg::kNoRoomCompress, 0);
    app.settings.alwaysOverwrite = true;
    EXPECT_EQ(container.DownloadAll(), 1);
    EXPECT_FALSE(plc.hasBlock(2, 10));
}

TEST_F(S5Transfer, RefusalsByStatusWord)
{
    addBlock(BlockType::PB, 9, Bytes(20, 0x77));
    BlockKey key = keyOf(BlockType::PB, 9);
    // The transfer record of PB 9: its header and 10 body bytes.
    Bytes body(10, 0);
    S7BST pb9 {};
    pb9.Kennung = BlockType::PB;
    pb9.Nummer = 9;
    pb9.LaengeMitKopf = 10;
    pb9.Buffer = body.data();
    struct Case
    {
        uint16_t status;
        uint16_t answer;
        int reply; // to the question asked, if any
        int32_t message;
        int result;
        int goOn;
    };
    app.strings[msg::kLineErrorS5] = "line %X/%X";
    const Case cases[] = {
        { 2, 0, 2, 0, 0, 0 }, // shown as the text "line 2/0"
        { 1, 0, 2, msg::kJobRefusedGoOn, 0, 1 },
        { 1, 0, 0, msg::kJobRefusedGoOn, 1, 0 },
        { 40, 0, 2, msg::kPlcProtected, 1, 0 },
        { 0x1234, 0, 2, msg::kUnexpectedStatus, 0, 1 },
        { 0x1234, 0, 0, msg::kUnexpectedStatus, 1, 0 },
        { 8, 7, 2, msg::kPlcNotReady, 0, 1 },
        { 8, 99, 0, msg::kUnknownAnswer, 1, 0 },
        { 8, 6, 2, msg::kOverwriteBlock, 1, 1 },
    };
    for (const Case& c : cases) {
        app.messages.clear();
        plc.failNext("S5CreateBst", c.status, c.answer);
        if (c.message)
            app.answer(c.message, c.reply);
        S7BST record = pb9;
        int goOn = 1;
        app.Connection().Code = kCallerCode;
        plc.Init(&app.Connection(), 0);
        EXPECT_EQ(container.CreatePlcBlock(record, key, goOn), c.result) << c.status << "/" << c.answer;
        EXPECT_EQ(goOn, c.goOn) << c.status << "/" << c.answer;
        if (c.message)
            EXPECT_EQ(app.asked(c.message), 1) << c.status << "/" << c.answer;
        else
            EXPECT_EQ(app.messages.back().text, "line 2/0");
    }

    // A refused job of the PLC's answer table shows its text and tries again.
    app.messages.clear();
    plc.failNext("S5CreateBst", 8, 38);
    plc.clearCalls();
    S7BST record = pb9;
    int goOn = 1;
    EXPECT_EQ(container.CreatePlcBlock(record, key, goOn), 1);
    EXPECT_EQ(app.asked(5247), 1);
    EXPECT_EQ(plc.callCount("S5CreateBst"), 2);
}

TEST_F(S5Transfer, DeleteGivesItsOutcome)
{
    ProgramFile p;
    int goOn = 1;
    app.strings[msg::kLineErrorS5] = "line %X/%X";
    EXPECT_EQ(p.DeletePlcBlock(keyOf(BlockType::PB, 7), goOn), DeleteOutcome::Cancelled); // not connected
    EXPECT_EQ(app.messages.back().text, "line 2/0");
    app.Connection().Code = kCallerCode;
    plc.Init(&app.Connection(), 0);
    app.messages.clear();
    goOn = 1;
    EXPECT_EQ(p.DeletePlcBlock(keyOf(BlockType::PB, 7), goOn), DeleteOutcome::Deleted);
    EXPECT_FALSE(plc.hasBlock(2, 7));

    // An absent block: the PLC's answer, then the user decides.
    app.answer(msg::kUnknownAnswer, 2);
    plc.failNext("S5DelBst", 0x20, 0x13);
    EXPECT_EQ(p.DeletePlcBlock(keyOf(BlockType::PB, 7), goOn), DeleteOutcome::Refused);
    EXPECT_EQ(goOn, 1);
    app.answer(msg::kUnknownAnswer, 0);
    plc.failNext("S5DelBst", 0x20, 0x13);
    EXPECT_EQ(p.DeletePlcBlock(keyOf(BlockType::PB, 7), goOn), DeleteOutcome::Cancelled);
    EXPECT_EQ(goOn, 0);

    goOn = 1;
    plc.failNext("S5DelBst", 0x4001);
    EXPECT_EQ(p.DeletePlcBlock(keyOf(BlockType::OB, 1), goOn), DeleteOutcome::Cancelled);
    EXPECT_EQ(app.asked(msg::kConnectionBroken), 1);
    EXPECT_TRUE(plc.hasBlock(4, 1));
}

TEST(PlcLimits, HighestBlockNumber)
{
    FakePlc plc(FakePlc::Family::S5);
    FakeAppContext app(&plc);
    S7& record = app.Connection();
    S7SYSDATEN& sys = plc.systemData();
    // The test of the PC U9 CPU connects, which takes the PLC's system data
    // into the record; the others read the record as it stands.
    auto highest = [&](int index) {
        record.Sys = sys;
        return GetPlcMaxBlockNumber(record, index);
    };
    sys.LaengeDerBstListe[0] = 300;
    sys.LaengeDerBstListe[1] = 0;
    sys.LaengeDerBstListe[2] = 10;
    EXPECT_EQ(highest(0), 255);
    EXPECT_EQ(highest(1), 0);
    EXPECT_EQ(highest(2), 9);
    sys.ZweiteCPUKennung = 0x06; // a CPU without FX and DX
    EXPECT_EQ(highest(5), 0);
    EXPECT_EQ(highest(6), 0);
    EXPECT_EQ(highest(7), -1);

    // Byte-addressed CPUs count their lists in bytes; the PC U9 CPU its FB
    // list in 8-byte entries.
    sys.BstKopfLaenge = 10;
    sys.ZweiteCPUKennung = 0x01;
    sys.LaengeDerBstListe[3] = 80;
    sys.AdrBS = 0x100;
    std::memcpy(plc.memory().data() + (0x100 + 80), "PC U9 X0", 8);
    EXPECT_EQ(highest(3), 9);
    EXPECT_EQ(highest(2), 4);
    EXPECT_FALSE(record.AGIstInitialisiert); // the test closed what it opened
    std::memcpy(plc.memory().data() + (0x100 + 80), "OTHERCPU", 8);
    EXPECT_EQ(highest(3), 39);
    plc.failNext("S5RdAdr", 2);
    EXPECT_EQ(highest(3), -1);

    app.s7Mode = true;
    EXPECT_EQ(highest(3), 65535);
}

TEST(PlcLimits, KeysBeyondTheRangeAreDroppedAfterAQuestion)
{
    FakePlc plc(FakePlc::Family::S5);
    FakeAppContext app(&plc);
    S7& record = app.Connection();
    record.Sys = plc.systemData();
    record.Sys.LaengeDerBstListe[2] = 8; // PB 0..7
    std::vector<BlockKey> keys;
    for (uint16_t n : { 1, 8, 9, 10, 11, 12, 13, 7 })
        keys.push_back(keyOf(BlockType::PB, n));
    keys.push_back(keyOf(BlockType::PBComment, 200)); // no list of its own in the PLC
    app.answer(msg::kBlocksBeyondRange, 2);
    ProgramFile p;
    EXPECT_EQ(p.DropKeysBeyondPlcRange(keys), 2);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(app.messages.back().text, "PB   008, PB   009, PB   010, PB   011, PB   012, \nPB   013, ");
    std::vector<BlockKey> fine { keyOf(BlockType::PB, 3) };
    EXPECT_EQ(p.DropKeysBeyondPlcRange(fine), 2);
    EXPECT_EQ(app.asked(msg::kBlocksBeyondRange), 1);
}

class S7Transfer : public ::testing::Test
{
protected:
    S7Transfer()
    {
        app.s7Mode = true;
        plc.putS7Block(BlockType::OB, 1, Bytes(40, 1));
        plc.putS7Block(BlockType::FC, 5000, Bytes(20, 2)); // beyond the old 4096 limit
        plc.putS7Block(BlockType::DB, 0, Bytes(4, 0));
        plc.putS7Block(BlockType::SDB, 0, Bytes(30, 3));
        plc.putS7Block(BlockType::SDB, 2, Bytes(30, 4));
        container.SetPath("AG");
    }

    FakePlc plc { FakePlc::Family::S7 };
    FakeAppContext app { &plc };
    ProgramFile container;
};

// The S7 directory was scanned up to number 4096 only; blocks above it
// were never listed.
TEST_F(S7Transfer, DirectoryListsEveryNumber)
{
    app.settings.quickBlockInfo = true;
    ASSERT_EQ(container.ReadPlcDirectory(), 1);
    EXPECT_EQ(blocksOf(container),
        (std::vector<std::pair<uint8_t, uint16_t>> { { 16, 1 }, { 244, 5000 }, { 247, 0 }, { 247, 2 } }));
    Block* fc = container.FindBlock(keyOf(BlockType::FC, 5000));
    ASSERT_NE(fc, nullptr);
    EXPECT_TRUE(fc->inPlc);
    EXPECT_EQ(+fc->length, 56); // bytes, as the S7 drivers give them
    EXPECT_EQ(plc.callCount("S5RdBst"), 0);
    const auto image = fc->GetData();
    ASSERT_TRUE(image);
    EXPECT_EQ(Bytes(image->begin(), image->end()), *plc.block(5, 5000));
    // The OB list is read once more as a probe before the DB list.
    EXPECT_EQ(plc.callCount("S5RdDir"), 8);
}

TEST_F(S7Transfer, DownloadBuildsTheRecordFromTheMc7Header)
{
    BlockKey key = keyOf(BlockType::FC, 12);
    const Bytes image = mc7Image(0x0C, 12, 30, 6);
    key.length = uint16_t(image.size());
    container.GetOrCreateBlock(key)->SetData(image, key);
    container.BuildKeyList();
    ASSERT_EQ(container.DownloadAll(), 1);
    ASSERT_TRUE(plc.hasBlock(5, 12));
    EXPECT_EQ(*plc.block(5, 12), image);
}

// A data block of a STEP 7 project beyond 65,535 bytes would have gone to
// the driver with the low 16 bits of its length; it is told and passed
// over, the other blocks go.
TEST_F(S7Transfer, ABlockBeyond64KiBIsNotDownloaded)
{
    const Bytes big = mc7Image(0x0A, 7, 65500, 64);
    BlockKey key = keyOf(BlockType::DB, 7);
    key.length = KeyLengthOf(big.size());
    container.GetOrCreateBlock(key)->SetData(big, key);
    key = keyOf(BlockType::FC, 12);
    const Bytes image = mc7Image(0x0C, 12, 30, 6);
    key.length = uint16_t(image.size());
    container.GetOrCreateBlock(key)->SetData(image, key);
    container.BuildKeyList();
    EXPECT_EQ(container.DownloadAll(), 0);
    EXPECT_FALSE(plc.hasBlock(BlockTypeSlot(BlockType::DB), 7));
    EXPECT_TRUE(plc.hasBlock(5, 12));
    ASSERT_EQ(app.asked(msg::kTooLongForPlc), 1);
    EXPECT_EQ(app.messages.back().text, "DB   007");
}

// The S7 drivers read as much of a downloaded image as its MC7 header
// claims: code, additional and interface part, each rounded up to even,
// and a trailer of up to 36 bytes. An image from a file whose header claims
// more than it holds once went to the driver as it was, and the driver read
// past its end; now the driver gets a copy that holds what the header
// claims, the rest zero. A sound image goes to the driver as it is.
TEST_F(S7Transfer, ImageShorterThanItsHeaderIsPaddedForTheDriver)
{
    struct Reader : FakePlc
    {
        Reader()
            : FakePlc(Family::S7)
        {
        }
        const uint8_t* container = nullptr;
        size_t containerSize = 0;
        Bytes read;
        const uint8_t* buffer = nullptr;
        int32_t CreateBst(S7* ag, S7BST* block, int32_t unit) override
        {
            const uint8_t* h = block->Buffer;
            buffer = h;
            auto even = [](size_t n) { return n + (n & 1); };
            const size_t reach
                = 36 + even(loadBe16(h + 34)) + even(loadBe16(h + 30)) + even(loadBe16(h + 28)) + 36;
            if (h == container && reach > containerSize) {
                ADD_FAILURE() << "the driver would read " << reach << " bytes of an image of " << containerSize;
                return 0;
            }
            read.assign(h, h + reach);
            return FakePlc::CreateBst(ag, block, unit);
        }
    } reader;
    reader.bind(app.driver());

    BlockKey key = keyOf(BlockType::FC, 12);
    Bytes image = mc7Image(0x0C, 12, 30, 6);
    storeBe16(image.data() + 34, 301); // claims more code than it holds
    key.length = uint16_t(image.size());
    Block* block = container.GetOrCreateBlock(key);
    block->SetData(image, key);
    reader.container = block->image().data();
    reader.containerSize = block->image().size();
    container.BuildKeyList();
    ASSERT_EQ(container.DownloadAll(), 1);
    ASSERT_EQ(reader.read.size(), 36u + 302 + 0 + 6 + 36);
    EXPECT_EQ(Bytes(reader.read.begin(), reader.read.begin() + long(image.size())), image);
    EXPECT_EQ(std::count(reader.read.begin() + long(image.size()), reader.read.end(), 0),
        long(reader.read.size() - image.size()));

    // A sound image is handed over in place.
    Bytes sound = mc7Image(0x0C, 13, 30, 6);
    sound.resize(sound.size() + 36);
    storeBe32(sound.data() + 8, uint32_t(sound.size()));
    BlockKey soundKey = keyOf(BlockType::FC, 13);
    soundKey.length = uint16_t(sound.size());
    Block* soundBlock = container.GetOrCreateBlock(soundKey);
    soundBlock->SetData(sound, soundKey);
    reader.container = soundBlock->image().data();
    reader.containerSize = soundBlock->image().size();
    int yesToAll = 1;
    int goOn = 1;
    int answer = 0;
    ASSERT_TRUE(app.OpenPlcConnection(app.Connection(), true));
    ASSERT_EQ(container.DownloadBlock(soundKey, 5, yesToAll, goOn, answer, false), 1);
    EXPECT_EQ(reader.buffer, soundBlock->image().data());
    EXPECT_EQ(reader.read, sound);
}

// An SDB the PLC holds was deleted while only asking whether to replace
// it: a cancel afterwards left the CPU without it. It is now deleted just
// before the new one is created.
TEST_F(S7Transfer, ExistingSdbIsDeletedOnlyWhenReplaced)
{
    BlockKey key = keyOf(BlockType::SDB, 0);
    const Bytes image = mc7Image(0x0B, 0, 40);
    key.length = uint16_t(image.size());
    container.GetOrCreateBlock(key)->SetData(image, key);
    int yesToAll = 0;
    int goOn = 1;
    int answer = 0;
    app.Connection().Code = kCallerCode;
    plc.Init(&app.Connection(), 0);
    ASSERT_EQ(container.DownloadBlock(key, 1, yesToAll, goOn, answer, true), 1);
    EXPECT_TRUE(plc.hasBlock(1, 0));
    EXPECT_EQ(plc.callCount("S5DelBst"), 0);

    app.answer(msg::kStopForSdb0, 2);
    ASSERT_EQ(container.DownloadBlock(key, 1, yesToAll, goOn, answer, false), 1);
    EXPECT_EQ(plc.callCount("S5DelBst"), 1);
    EXPECT_EQ(*plc.block(1, 0), image);
    EXPECT_FALSE(plc.isRunning()); // stopped for SDB 0 after the question

    // SDB 2 is replaced without deleting it first.
    BlockKey two = keyOf(BlockType::SDB, 2);
    const Bytes sdb2 = mc7Image(0x0B, 2, 40);
    two.length = uint16_t(sdb2.size());
    container.GetOrCreateBlock(two)->SetData(sdb2, two);
    ASSERT_EQ(container.DownloadBlock(two, 1, yesToAll, goOn, answer, false), 1);
    EXPECT_EQ(plc.callCount("S5DelBst"), 1);
}

} // namespace
} // namespace tarlon
