// Copying blocks between two open programs.

#include "program/BlockCopy.h"

#include "program/ProgramDoc.h"
#include "blocks/BlockTypes.h"
#include "support/fakeplc/FakeAppContext.h"

#include "ProgramFixture.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::directory;
using namespace tarlon::test;

namespace {

struct Names : TargetNameQuestion
{
    std::vector<std::pair<Answer, std::string>> script;
    std::vector<std::string> shown;
    std::function<void()> whileAsked;
    Answer ask(const BlockKey&, std::string& name) override
    {
        shown.push_back(name);
        if (whileAsked)
            whileAsked();
        if (script.empty())
            return Answer::Cancel;
        auto [answer, text] = script.front();
        script.erase(script.begin());
        name = text;
        return answer;
    }
};

struct CopyFixture : testing::Test
{
    GermanPack pack;
    FakeAppContext app;
    ProgramDoc source;
    ProgramDoc target;

    void SetUp() override
    {
        source.SetPathName("/w/SRC.S5D");
        target.SetPathName("/w/DST.S5D");
    }

    void select(std::initializer_list<BlockKey> keys)
    {
        source.program().RebuildKeyLists();
        target.program().RebuildKeyLists();
        for (const BlockKey& key : keys)
            source.program().FindKey(key)->selected = 1;
    }
    bool selected(const BlockKey& key) { return source.program().FindKey(key)->selected != 0; }
    ProgramFile& from() { return source.program().GetProgramFile(); }
    ProgramFile& to() { return target.program().GetProgramFile(); }
};

} // namespace

TEST_F(CopyFixture, CompanionsTravelWithARenamedBlock)
{
    putBlock(from(), keyOf(8, 10), 40, 0x20);
    putBlock(from(), keyOf(65, 10), 30, 0x30); // FB 10's comment block
    putBlock(to(), keyOf(13, 12), 20, 0x50); // an old pre-header of FB 12
    int yesToAll = 0;
    EXPECT_EQ(CopyBlockWithCompanions(from(), to(), keyOf(8, 10), keyOf(8, 12), yesToAll, true, true, &target.program()),
        copy::kCopied);
    EXPECT_EQ(imageOf(to(), keyOf(8, 12)).size(), 40u);
    EXPECT_EQ(imageOf(to(), keyOf(65, 12)).size(), 30u);
    EXPECT_EQ(to().FindBlock(keyOf(13, 12)), nullptr);
    // The body came along unchanged; the header is the target's.
    const auto copied = imageOf(to(), keyOf(8, 12));
    const auto original = imageOf(from(), keyOf(8, 10));
    EXPECT_TRUE(std::equal(copied.begin() + 10, copied.end(), original.begin() + 10));
    EXPECT_EQ(app.asked(0), 0);

    // A missing source block stops.
    EXPECT_EQ(CopyBlockWithCompanions(from(), to(), keyOf(8, 99), keyOf(8, 99), yesToAll, false, false, nullptr),
        copy::kStop);
}

TEST_F(CopyFixture, EveryOverwriteAnswer)
{
    for (uint16_t n = 1; n <= 5; ++n) {
        putBlock(from(), keyOf(8, n), 30, 0x60);
        putBlock(to(), keyOf(8, n), 20, 0x10);
    }
    putBlock(from(), keyOf(1, 7), 24); // new in the target: no question
    select({ keyOf(8, 1), keyOf(8, 2), keyOf(8, 3), keyOf(8, 4), keyOf(8, 5), keyOf(1, 7) });
    // FB 1 Yes, FB 2 No, FB 3 Yes to all, FB 4 and FB 5 without a question.
    app.answerDialog(MessageKind::TransferAskDialog, copy::kYes);
    app.answerDialog(MessageKind::TransferAskDialog, copy::kNo);
    app.answerDialog(MessageKind::TransferAskDialog, copy::kYesToAll);
    app.answerDialog(MessageKind::TransferAskDialog, copy::kStop);
    TransferOptions options;
    options.neverRename = true;
    EXPECT_EQ(TransferSelectedBlocks(source, target, options, nullptr), 1);

    EXPECT_EQ(imageOf(to(), keyOf(8, 1)).size(), 30u);
    EXPECT_EQ(imageOf(to(), keyOf(8, 2)).size(), 20u);
    EXPECT_EQ(imageOf(to(), keyOf(8, 3)).size(), 30u);
    EXPECT_EQ(imageOf(to(), keyOf(8, 4)).size(), 30u);
    EXPECT_EQ(imageOf(to(), keyOf(8, 5)).size(), 30u);
    EXPECT_EQ(imageOf(to(), keyOf(1, 7)).size(), 24u);
    // Only the blocks copied lose their selection.
    EXPECT_FALSE(selected(keyOf(8, 1)));
    EXPECT_TRUE(selected(keyOf(8, 2)));
    EXPECT_FALSE(selected(keyOf(8, 5)));
    EXPECT_FALSE(selected(keyOf(1, 7)));
    EXPECT_TRUE(target.IsModified());
    EXPECT_FALSE(app.IsBusy());
}

TEST_F(CopyFixture, CancelStopsTheTransferAndKeepsTheRestSelected)
{
    for (uint16_t n = 1; n <= 3; ++n) {
        putBlock(from(), keyOf(8, n), 30);
        putBlock(to(), keyOf(8, n), 20);
    }
    select({ keyOf(8, 1), keyOf(8, 2), keyOf(8, 3) });
    app.answerDialog(MessageKind::TransferAskDialog, copy::kYes);
    app.answerDialog(MessageKind::TransferAskDialog, copy::kStop);
    TransferOptions options;
    options.neverRename = true;
    TransferSelectedBlocks(source, target, options, nullptr);
    EXPECT_FALSE(selected(keyOf(8, 1)));
    EXPECT_TRUE(selected(keyOf(8, 2)));
    EXPECT_TRUE(selected(keyOf(8, 3)));
    EXPECT_EQ(imageOf(to(), keyOf(8, 3)).size(), 20u);
}

TEST_F(CopyFixture, NewNamesAreCheckedAndAskedAgain)
{
    putBlock(from(), keyOf(8, 10), 40);
    putBlock(from(), keyOf(8, 11), 40);
    select({ keyOf(8, 10), keyOf(8, 11) });
    Names names;
    using A = TargetNameQuestion::Answer;
    names.script = { { A::Name, "DB 12" }, { A::Name, "nonsense" }, { A::Name, "FB 12" }, { A::Cancel, "" } };
    // The documents cannot close while the transfer asks.
    names.whileAsked = [&] {
        EXPECT_FALSE(source.SaveModified());
        EXPECT_FALSE(target.SaveModified());
    };
    EXPECT_EQ(TransferSelectedBlocks(source, target, {}, &names), 1);
    EXPECT_EQ(app.asked(5546), 1);
    EXPECT_EQ(app.asked(5526), 1);
    EXPECT_EQ(imageOf(to(), keyOf(8, 12)).size(), 40u);
    EXPECT_EQ(to().FindBlock(keyOf(8, 10)), nullptr);
    // Cancel at FB 11 stops: it stays selected and is not copied.
    EXPECT_TRUE(selected(keyOf(8, 11)));
    EXPECT_EQ(to().FindBlock(keyOf(8, 11)), nullptr);
    ASSERT_EQ(names.shown.size(), 4u);
    EXPECT_TRUE(source.SaveModified());
}

// Blocks of a program file into the PLC: only PLC types go, a block the PLC
// holds is asked about, and the PLC then holds the file's bodies.
TEST(CopyIntoPlc, SelectedBlocksOfAFileGoToThePlc)
{
    GermanPack pack;
    FakePlc plc { FakePlc::Family::S5 };
    FakeAppContext app(&plc);
    plc.putS5Block(BlockType::FB, 1, std::vector<uint8_t>(20, 0x77));
    ProgramDoc online;
    ASSERT_TRUE(online.OnOpenDocument("AG"));
    EXPECT_TRUE(online.program().IsOnline());
    EXPECT_EQ(online.program().GetKeyCount(), 1u);

    ProgramDoc file;
    file.SetPathName("/w/SRC.S5D");
    ProgramFile& from = file.program().GetProgramFile();
    putBlock(from, keyOf(8, 1), 40, 0x20);
    putBlock(from, keyOf(2, 5), 30, 0x30);
    putBlock(from, keyOf(65, 1), 30); // a comment block: stays in the file
    file.program().RebuildKeyLists();
    for (BlockKey& key : file.program().GetKeyList())
        key.selected = 1;
    app.answerDialog(MessageKind::TransferAskDialog, copy::kYes);
    TransferOptions options;
    options.neverRename = true;
    EXPECT_EQ(TransferSelectedBlocks(file, online, options, nullptr), 1);
    int questions = 0;
    for (const MessageRequest& m : app.messages)
        questions += m.kind == MessageKind::TransferAskDialog;
    EXPECT_EQ(questions, 1); // FB 1 was in the PLC, SB 5 was not

    for (const BlockKey& key : { keyOf(8, 1), keyOf(2, 5) }) {
        const std::vector<uint8_t>* image = plc.block(fakeDriverIndex(key.type, FakePlc::Family::S5), key.number);
        ASSERT_TRUE(image) << int(key.type);
        const std::vector<uint8_t> source = imageOf(from, key);
        ASSERT_EQ(image->size(), source.size());
        EXPECT_TRUE(std::equal(source.begin() + 10, source.end(), image->begin() + 10));
    }
    EXPECT_FALSE(file.program().FindKey(keyOf(8, 1))->selected);
    EXPECT_TRUE(file.program().FindKey(keyOf(65, 1))->selected);
    EXPECT_FALSE(app.IsBusy());

    // Closing the changed PLC program asks the PLC's question.
    online.SetContentChanged();
    app.answer(msg::kSaveOnlineChanges, 0);
    EXPECT_FALSE(online.SaveModified());
    EXPECT_EQ(app.asked(msg::kSaveOnlineChanges), 1);
}

namespace {

struct Hints : framework::DocumentObserver
{
    std::vector<int> hints;
    void documentUpdated(framework::DocumentObserver*, int hint) override { hints.push_back(hint); }
};

} // namespace

// One block of an offline program into the PLC, as its editor sends it: the
// open PLC program is the target and its views hear of the block's type; a
// PLC that cannot be reached transfers nothing and says why; a block type
// the PLC does not hold and a busy connection do nothing at all.
TEST(CopyIntoPlc, OneBlockFromItsEditor)
{
    GermanPack pack;
    FakePlc plc { FakePlc::Family::S5 };
    FakeAppContext app(&plc);
    ProgramDoc file;
    file.SetPathName("/w/SRC.S5D");
    ProgramFile& from = file.program().GetProgramFile();
    putBlock(from, keyOf(2, 5), 30, 0x30);
    putBlock(from, keyOf(65, 1), 30);
    file.program().RebuildKeyLists();

    // Without an open PLC program: one is made for the job.
    ASSERT_TRUE(TransferBlockToPlc(file.program(), keyOf(2, 5)));
    const std::vector<uint8_t>* image = plc.block(fakeDriverIndex(2, FakePlc::Family::S5), 5);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), 30u);
    EXPECT_FALSE(app.IsBusy());
    EXPECT_EQ(app.opens, 1);
    EXPECT_GE(app.closes, 1);

    // With the PLC program open, its views hear of the changed type.
    ProgramDoc online;
    ASSERT_TRUE(online.OnOpenDocument("AG"));
    Hints views;
    online.addObserver(&views);
    putBlock(from, keyOf(2, 5), 40, 0x31);
    app.answerDialog(MessageKind::TransferAskDialog, copy::kYes);
    ASSERT_TRUE(TransferBlockToPlc(file.program(), keyOf(2, 5)));
    EXPECT_EQ(plc.block(fakeDriverIndex(2, FakePlc::Family::S5), 5)->size(), 40u);
    ASSERT_FALSE(views.hints.empty());
    EXPECT_NE(views.hints.back(), 0);
    online.removeObserver(&views);

    // Nothing for a comment block, nothing while busy.
    EXPECT_FALSE(TransferBlockToPlc(file.program(), keyOf(65, 1)));
    ASSERT_TRUE(app.TryEnterBusy());
    EXPECT_FALSE(TransferBlockToPlc(file.program(), keyOf(2, 5)));
    app.LeaveBusy();

    // A PLC that cannot be reached: the connection's error, the busy flag
    // given back.
    app.ClosePlcConnection(app.Connection());
    app.refuseOpen = true;
    const size_t before = app.reports.size();
    EXPECT_FALSE(TransferBlockToPlc(file.program(), keyOf(2, 5)));
    ASSERT_GT(app.reports.size(), before);
    EXPECT_EQ(app.reports.back().id, 0);
    EXPECT_FALSE(app.IsBusy());
}
