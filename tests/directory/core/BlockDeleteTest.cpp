// Deleting the selected blocks of a program.

#include "directory/core/BlockDelete.h"

#include "program/ProgramDoc.h"
#include "support/fakeplc/FakeAppContext.h"

#include "ProgramFixture.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::directory;
using namespace tarlon::test;

namespace {

// Tests deleting the selected blocks of a program held in a file, with the user's answers
// scripted. A test marks keys as selected, runs DeleteSelectedBlocks with an Answers object in
// place of the question, then looks at which blocks are left and which names were asked. The
// script is consumed from the front, while the names pile up for the whole life of an Answers
// object, so a test that calls the command twice counts across both calls.
struct Answers : DeleteQuestion
{
    std::vector<Answer> script;
    std::vector<std::string> names;
    // The check boxes as the user leaves them.
    std::optional<DeleteOptions> boxes;
    Answer ask(const BlockKey&, const std::string& name, DeleteOptions& options) override
    {
        names.push_back(name);
        if (boxes)
            options = *boxes;
        // An exhausted script answers Cancel, so a question the test did not expect ends the run
        // instead of reading an empty vector.
        if (script.empty())
            return Answer::Cancel;
        const Answer answer = script.front();
        script.erase(script.begin());
        return answer;
    }
};

struct DeleteFixture : testing::Test
{
    GermanPack pack;
    FakeAppContext app;
    ProgramDoc doc;

    void SetUp() override
    {
        doc.SetPathName("/w/PROG.S5D");
        ProgramFile& program = doc.program().GetProgramFile();
        putBlock(program, keyOf(8, 1), 40);
        putBlock(program, keyOf(65, 1), 20); // FB 1's comment block
        putBlock(program, keyOf(13, 1), 20); // FB 1's pre-header
        putBlock(program, keyOf(1, 2), 30);
        putBlock(program, keyOf(2, 3), 30);
        putBlock(program, namedKey("DOKU"), 30);
        // The blocks went straight into the program file, so the key lists are rebuilt before
        // select() looks keys up with FindKey.
        doc.program().RebuildKeyLists();
    }
    void select(std::initializer_list<BlockKey> keys)
    {
        // The result of FindKey is dereferenced unchecked, so a key passed here must be one that
        // SetUp stored.
        for (const BlockKey& key : keys)
            doc.program().FindKey(key)->selected = 1;
    }
    bool has(const BlockKey& key) { return doc.program().FindBlock(key) != nullptr; }
};

} // namespace

TEST_F(DeleteFixture, AskedOnceThenAllWithTheCompanionsTheBoxesSay)
{
    select({ keyOf(8, 1), keyOf(1, 2), namedKey("DOKU") });
    Answers answers;
    // One answer has to cover three selected blocks: a second question would find the script empty
    // and get Cancel.
    answers.script = { DeleteQuestion::Answer::DeleteAll };
    DeleteOptions boxes;
    boxes.withComment = true;
    boxes.withPreHeader = true;
    answers.boxes = boxes;
    DeleteOptions settings;
    EXPECT_TRUE(DeleteSelectedBlocks(doc, settings, answers));
    EXPECT_TRUE(settings.withComment); // the settings take the boxes
    EXPECT_EQ(answers.names.size(), 1u);
    EXPECT_FALSE(has(keyOf(8, 1)));
    EXPECT_FALSE(has(keyOf(65, 1)));
    EXPECT_FALSE(has(keyOf(13, 1)));
    EXPECT_FALSE(has(keyOf(1, 2)));
    EXPECT_FALSE(has(namedKey("DOKU")));
    EXPECT_TRUE(has(keyOf(2, 3)));
    // Six blocks were stored; the three selected ones and the two companions go, which leaves 6 -
    // 5 = 1 key.
    EXPECT_EQ(doc.program().GetKeyCount(), 1u);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(app.IsBusy());
}

TEST_F(DeleteFixture, CancelAndNothingSelectedDeleteNothing)
{
    Answers answers;
    DeleteOptions settings;
    EXPECT_FALSE(DeleteSelectedBlocks(doc, settings, answers));
    EXPECT_EQ(app.asked(msg::kNothingSelected), 1);
    EXPECT_FALSE(app.IsBusy());

    select({ keyOf(8, 1), keyOf(1, 2) });
    // Delete for the first block and Cancel at the second: the call still returns true, and the
    // first block stays deleted.
    answers.script = { DeleteQuestion::Answer::Delete, DeleteQuestion::Answer::Cancel };
    EXPECT_TRUE(DeleteSelectedBlocks(doc, settings, answers));
    EXPECT_EQ(answers.names.size(), 2u);
    EXPECT_FALSE(has(keyOf(8, 1)));
    EXPECT_TRUE(has(keyOf(65, 1))); // without its boxes the companions stay
    EXPECT_TRUE(has(keyOf(1, 2)));

    // A named object is asked with "#".
    select({ namedKey("DOKU") });
    answers.script = { DeleteQuestion::Answer::Cancel };
    DeleteSelectedBlocks(doc, settings, answers);
    EXPECT_EQ(answers.names.back().substr(0, 5), "#DOKU");
}

TEST_F(DeleteFixture, BusyConnectionDeletesNothing)
{
    select({ keyOf(8, 1) });
    // The test holds the busy state itself, so the command cannot enter it and must return before
    // it asks anything.
    ASSERT_TRUE(app.TryEnterBusy());
    Answers answers;
    DeleteOptions settings;
    EXPECT_FALSE(DeleteSelectedBlocks(doc, settings, answers));
    EXPECT_TRUE(has(keyOf(8, 1)));
    EXPECT_TRUE(answers.names.empty());
    app.LeaveBusy();
}
