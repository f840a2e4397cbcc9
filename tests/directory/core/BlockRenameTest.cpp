// Opening blocks by name and renaming them with their companions.

#include "directory/core/BlockRename.h"

#include "blocks/BlockTypes.h"
#include "directory/core/DirectoryCommands.h"
#include "program/BlockOpening.h"
#include "program/ProgramDoc.h"
#include "program/ProgramEnvironment.h"
#include "settings/ProfileSettings.h"
#include "support/fakeplc/FakeAppContext.h"

#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <deque>

using namespace tarlon;
using namespace tarlon::directory;
using namespace tarlon::test;

namespace {

// Tests opening, creating and renaming blocks by name, in a program file and in a simulated PLC.
// Scripted dialogs supply the typed texts, fake editors log the calls the commands make, and the
// fake application counts messages and gives answers. The fixture registers the editors and the
// access lock globally in SetUp and takes them back in TearDown, because both refer to the fixture
// object. A test that installs editors of its own must put the fixture's back before its own go
// out of scope.
struct RenameEditors : ProgramEditors
{
    std::vector<BlockKey> open;
    std::vector<std::string> log;
    bool closeAgrees = true;
    // Compares type and number only, so other fields of a key, such as its selection, play no
    // part.
    static bool same(const BlockKey& a, const BlockKey& b) { return a.type == b.type && a.number == b.number; }
    void editBlock(ProgramDoc&, const BlockKey& key) override { log.push_back("edit " + std::to_string(key.number)); }
    bool newBlock(ProgramDoc&, const BlockKey& key) override
    {
        log.push_back("new " + std::to_string(key.type) + " " + std::to_string(key.number));
        return true;
    }
    bool showsBlock(const ProgramDoc&, const BlockKey& key) override
    {
        return std::any_of(open.begin(), open.end(), [&](const BlockKey& k) { return same(k, key); });
    }
    bool closeBlockEditor(ProgramDoc&, const BlockKey&) override
    {
        // Logged before the answer is given, so a refused close leaves its trace too. The key
        // stays in open, which the tests fill and clear themselves.
        log.push_back("close");
        return closeAgrees;
    }
};

// Types the scripted texts one after the other; Cancel when none is left.
struct Typist : BlockNameQuestion, RenameQuestion
{
    std::deque<std::string> texts;
    std::vector<std::string> presets;
    bool box = true;
    bool ask(std::string& text) override
    {
        // Keeps the text the dialog was opened with, before the typed one replaces it; an ask that
        // ends in Cancel is recorded as well.
        presets.push_back(text);
        if (texts.empty())
            return false;
        text = texts.front();
        texts.pop_front();
        return true;
    }
    bool ask(std::string& text, bool& withCompanions) override
    {
        // The box is written before the text is asked, so the variable passed in changes even when
        // no text is left and the answer is Cancel.
        withCompanions = box;
        return ask(text);
    }
};

struct RenameFixture : testing::Test
{
    GermanPack pack;
    FakeAppContext app;
    ProgramDoc doc;
    RenameEditors editors;
    Typist typist;
    bool locked = false;

    void SetUp() override
    {
        setProgramEditors(&editors);
        // The lambda reads locked at the time of the call, so a test can switch the lock on midway
        // by setting the field.
        programEnvironment().accessLocked = [this](int) { return locked; };
        doc.SetPathName("/w/PROG.S5D");
        ProgramFile& program = doc.program().GetProgramFile();
        putBlock(program, keyOf(8, 1), 40, 0x20);
        putBlock(program, keyOf(65, 1), 20, 0x30); // FB 1's comment block
        putBlock(program, keyOf(13, 1), 20, 0x40); // FB 1's pre-header
        putBlock(program, keyOf(8, 2), 40);
        putBlock(program, namedKey("DOKU"), 30);
        doc.program().RebuildKeyLists();
    }
    void TearDown() override
    {
        setProgramEditors(nullptr);
        programEnvironment().accessLocked = nullptr;
    }
    bool has(const BlockKey& key) { return doc.program().FindBlock(key) != nullptr; }
};

} // namespace

TEST_F(RenameFixture, OpenByNameAsksAgainForBadNamesAndTypes)
{
    // One call uses up all three texts: the first is no block name, the second names a type this
    // program does not have, and the third is accepted. A refusal shows its message and asks
    // again.
    typist.texts = { "XY 1", "FC 3", "PB 7" };
    const BlockKey current = keyOf(8, 2);
    EXPECT_TRUE(OpenBlockByName(doc, 0, &current, typist));
    // FB 2 is passed as the current block, and its name is what the dialog offers first.
    EXPECT_EQ(typist.presets.front().substr(0, 2), "FB");
    EXPECT_EQ(app.asked(msg::kNotABlockName), 1);
    EXPECT_EQ(app.asked(msg::kTypeNotHere), 1); // FC is no S5 type
    // PB 7 does not exist yet, so it goes to newBlock as type 4, number 7, and not to editBlock.
    EXPECT_EQ(editors.log, (std::vector<std::string> { "new 4 7" }));
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(RenameFixture, OpenByNameAnswersForAnExistingBlock)
{
    // A case gives the mode, the answer, whether FB 2 already has an editor, and the editor calls
    // expected. Answer 2 edits the existing block, 1 starts it new and 0 does nothing; mode 2
    // edits without a question. Starting new while an editor is open has to close that editor
    // first, hence "close" ahead of "new 8 2".
    struct Case
    {
        int mode;
        int answer; // to the question; -1: none asked
        bool editorOpen;
        std::vector<std::string> log;
    } cases[] = {
        { 0, 2, false, { "edit 2" } },
        { 0, 1, false, { "new 8 2" } },
        { 1, 0, false, {} },
        { 2, -1, false, { "edit 2" } },
        { 0, 2, true, { "edit 2" } },
        { 1, 1, true, { "close", "new 8 2" } },
    };
    for (const Case& c : cases) {
        editors.log.clear();
        editors.open.clear();
        if (c.editorOpen)
            editors.open.push_back(keyOf(8, 2));
        // The application counts over the whole test, so a case compares with the count before its
        // own call.
        const int before = app.asked(msg::kBlockOpenQuestion);
        if (c.answer >= 0)
            app.answer(msg::kBlockOpenQuestion, c.answer);
        // Lower case without a blank must be read as FB 2 as well.
        typist.texts = { "fb2" };
        OpenBlockByName(doc, c.mode, nullptr, typist);
        EXPECT_EQ(editors.log, c.log) << c.mode << " " << c.answer;
        EXPECT_EQ(app.asked(msg::kBlockOpenQuestion) - before, c.answer >= 0 ? 1 : 0);
    }
}

TEST_F(RenameFixture, OpenByNameRefusesWhileTheCommentBlockIsOpenOrTheProgramLocked)
{
    // Uses the comment block of FB 1. Mode 2 asks no question about an existing block, yet it must
    // still refuse while this companion is open.
    editors.open.push_back(keyOf(65, 1));
    typist.texts = { "FB 1" };
    EXPECT_FALSE(OpenBlockByName(doc, 2, nullptr, typist));
    EXPECT_EQ(app.asked(msg::kCompanionOpen), 1);
    EXPECT_TRUE(editors.log.empty());

    // The function keys call it too: the lock holds for every caller.
    locked = true;
    typist.texts = { "PB 9" };
    EXPECT_FALSE(OpenBlockByName(doc, 1, nullptr, typist));
    // The text is still in the queue, so the lock refused before the dialog was asked.
    EXPECT_TRUE(typist.texts.size() == 1 && editors.log.empty());
}

TEST_F(RenameFixture, RenameMovesTheCompanionsAndAsksAgainForTakenNames)
{
    // Both images are copied before the rename, because the blocks can no longer be read under
    // their old keys afterwards.
    const std::vector<uint8_t> body = imageOf(doc.program().GetProgramFile(), keyOf(8, 1));
    const std::vector<uint8_t> comment = imageOf(doc.program().GetProgramFile(), keyOf(65, 1));
    // FB 2 is taken and PB 3 would change the type, so both are refused with a message; FB 5 ends
    // the loop.
    typist.texts = { "FB 2", "PB 3", "FB 5" };
    // Starts as the opposite of the typist's box, so the check after the call proves that the
    // dialog's value came through.
    bool withCompanions = false;
    EXPECT_TRUE(RenameBlock(doc, *doc.program().FindKey(keyOf(8, 1)), typist, withCompanions));
    EXPECT_EQ(app.asked(msg::kRenameExists), 1);
    EXPECT_EQ(app.asked(msg::kRenameOtherType), 1);
    EXPECT_TRUE(withCompanions); // taken from the dialog
    EXPECT_FALSE(has(keyOf(8, 1)));
    EXPECT_FALSE(has(keyOf(65, 1)));
    EXPECT_FALSE(has(keyOf(13, 1)));
    const std::vector<uint8_t> moved = imageOf(doc.program().GetProgramFile(), keyOf(8, 5));
    // An ASSERT, because the byte and range checks below need two images of the same size.
    ASSERT_EQ(moved.size(), body.size());
    EXPECT_EQ(moved[3], 5); // the header names the new number
    // The first ten bytes are the header, where the number changes; the rest must arrive
    // unchanged.
    EXPECT_TRUE(std::equal(moved.begin() + 10, moved.end(), body.begin() + 10));
    EXPECT_EQ(imageOf(doc.program().GetProgramFile(), keyOf(65, 5)).size(), comment.size());
    EXPECT_TRUE(has(keyOf(13, 5)));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(app.IsBusy());
}

TEST_F(RenameFixture, RenameOfANamedObjectAndCancel)
{
    typist.texts = { "ABC" };
    typist.box = false;
    bool withCompanions = true;
    EXPECT_TRUE(RenameBlock(doc, *doc.program().FindKey(namedKey("DOKU")), typist, withCompanions));
    EXPECT_FALSE(has(namedKey("DOKU")));
    EXPECT_TRUE(has(namedKey("ABC     "))); // names stand blank-padded
    EXPECT_FALSE(withCompanions);

    // Cleared so that the check below speaks for the cancelled call alone and not for the rename
    // before it.
    doc.SetModifiedFlag(false);
    // The typist has no text left, which makes this ask a Cancel.
    EXPECT_FALSE(RenameBlock(doc, *doc.program().FindKey(keyOf(8, 2)), typist, withCompanions));
    EXPECT_TRUE(has(keyOf(8, 2)));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(app.IsBusy());
}

// The project-control add-on renames without the dialog. In the PLC the old
// block goes only once its copy under the new name is there: a download that
// fails leaves the PLC and the program as they were.
TEST(AddOnRename, OfflineWithCompanionsAndOnlineOnlyAfterTheCopy)
{
    GermanPack pack;
    FakePlc plc { FakePlc::Family::S5 };
    FakeAppContext app(&plc);
    ProgramDoc file;
    file.SetPathName("/w/PROG.S5D");
    putBlock(file.program().GetProgramFile(), keyOf(8, 1), 40, 0x20);
    putBlock(file.program().GetProgramFile(), keyOf(65, 1), 20, 0x30);
    file.program().RebuildKeyLists();
    // The last argument takes the companion along, so 65/1 must turn up as 65/7.
    EXPECT_TRUE(RenameBlockTo(file, keyOf(8, 1), keyOf(8, 7), true));
    EXPECT_TRUE(file.program().FindBlock(keyOf(8, 7)) && file.program().FindBlock(keyOf(65, 7)));
    EXPECT_FALSE(file.program().FindBlock(keyOf(8, 1)) || file.program().FindBlock(keyOf(65, 1)));
    EXPECT_TRUE(file.IsModified());
    // Block 8/1 became 8/7 above, and a source that is missing makes the call return false.
    EXPECT_FALSE(RenameBlockTo(file, keyOf(8, 1), keyOf(8, 8), false)); // gone already

    plc.putS5Block(BlockType::PB, 1, std::vector<uint8_t>(20, 0x70));
    ProgramDoc online;
    // Opening "AG" instead of a path ties the document to the fake PLC, so the results can be
    // checked in both places.
    ASSERT_TRUE(online.OnOpenDocument("AG"));
    // The fake PLC looks blocks up by driver index, not by the type byte that the keys carry.
    const int pb = fakeDriverIndex(BlockType::PB, FakePlc::Family::S5);
    EXPECT_TRUE(RenameBlockTo(online, keyOf(4, 1), keyOf(4, 9), false));
    EXPECT_TRUE(plc.hasBlock(pb, 9));
    EXPECT_FALSE(plc.hasBlock(pb, 1));
    EXPECT_FALSE(app.IsBusy());

    // Makes a create call fail while the copy is written. PB 9 must survive in the PLC and in the
    // document, PB 10 must appear in neither, and the busy state has to be left on this path too.
    plc.failNext("S5CreateBst", 0x8004, 4);
    RenameBlockTo(online, keyOf(4, 9), keyOf(4, 10), false);
    EXPECT_TRUE(plc.hasBlock(pb, 9));
    EXPECT_FALSE(plc.hasBlock(pb, 10));
    EXPECT_TRUE(online.program().FindBlock(keyOf(4, 9)));
    EXPECT_FALSE(online.program().FindBlock(keyOf(4, 10)));
    EXPECT_FALSE(app.IsBusy());
}

// The guards of opening and creating blocks: DB 0 never opens; a block
// whose comment block is open (and the other way round) says 5638; an
// online program opens nothing while a status runs with single access
// (5185, the editors' status stopped); a listing that fails says why; a new
// OB from 40 on asks 5190 first in S5 mode with "PruefOB" on.
TEST_F(RenameFixture, OpeningAndCreatingGuards)
{
    // Adds a count of the status stops to the logging editors. Once registered it receives the
    // calls in place of the fixture's editors.
    struct Editors : RenameEditors
    {
        int stops = 0;
        void stopBlockStatus(ProgramDoc&) override { ++stops; }
    } guarded;
    setProgramEditors(&guarded);
    EXPECT_FALSE(MayOpenBlock(doc, keyOf(1, 0)));
    EXPECT_TRUE(MayOpenBlock(doc, keyOf(8, 1)));
    guarded.open = { keyOf(65, 1) };
    EXPECT_FALSE(MayOpenBlock(doc, keyOf(8, 1)));
    guarded.open = { keyOf(8, 1) };
    EXPECT_FALSE(MayOpenBlock(doc, keyOf(65, 1)));
    // One refusal in each direction: the block while its comment block is open, and the comment
    // block while the block is open.
    EXPECT_EQ(app.asked(open_message::kCompanionOpen), 2);
    guarded.open.clear();

    FakePlc plc { FakePlc::Family::S5 };
    // A second application context while the fixture's own still lives; the messages from here on
    // are counted in online, not in app.
    FakeAppContext online(&plc);
    ProgramDoc inPlc;
    ASSERT_TRUE(inPlc.OnOpenDocument("AG"));
    bool running = true;
    programEnvironment().statusRunning = [&] { return running; };
    shell::theSettings.singleAccess = 1;
    EXPECT_FALSE(MayOpenBlock(inPlc, keyOf(4, 1)));
    EXPECT_EQ(online.asked(open_message::kSingleAccessStatus), 1);
    EXPECT_EQ(guarded.stops, 1);
    // The status still runs and single access is still on, but doc is a program from a file, so
    // neither holds it back.
    EXPECT_TRUE(MayOpenBlock(doc, keyOf(8, 1))); // a file's program opens
    shell::theSettings.singleAccess = 0;
    EXPECT_TRUE(MayOpenBlock(inPlc, keyOf(4, 1)));
    // The lambda refers to a local variable, so it must be gone before the test returns.
    programEnvironment().statusRunning = nullptr;

    EXPECT_FALSE(ListingOpens(false, 1));
    EXPECT_FALSE(ListingOpens(false, 3));
    EXPECT_TRUE(ListingOpens(true, 5));
    EXPECT_TRUE(ListingOpens(true, 0));
    // Three different messages are expected although two of the calls above refuse, so a listing
    // that does open can carry a message too.
    EXPECT_EQ(online.asked(open_message::kListingNoMemory), 1);
    EXPECT_EQ(online.asked(open_message::kListingUnknownFormat), 1);
    EXPECT_EQ(online.asked(open_message::kListingUndecodable), 1);

    shell::theSettings.checkOb = 1;
    online.answer(open_message::kNewInterruptOb, 1); // No
    EXPECT_FALSE(MayCreateBlock(doc, keyOf(16, 40)));
    // 39 lies just below the limit, so this OB is allowed without the question, whose scripted
    // answer is still No.
    EXPECT_TRUE(MayCreateBlock(doc, keyOf(16, 39)));
    online.answer(open_message::kNewInterruptOb, 2); // Yes
    EXPECT_TRUE(MayCreateBlock(doc, keyOf(16, 41)));
    // OB 40 and OB 41 asked and OB 39 did not, which makes 2.
    EXPECT_EQ(online.asked(open_message::kNewInterruptOb), 2);
    shell::theSettings.checkOb = 0;
    EXPECT_TRUE(MayCreateBlock(doc, keyOf(16, 40)));
    EXPECT_FALSE(MayCreateBlock(doc, keyOf(1, 0)));
    // The local editors are about to be destroyed, so the registration goes back to the fixture's
    // before the test ends.
    setProgramEditors(&editors);
}
