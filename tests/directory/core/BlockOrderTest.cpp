// The order of the block directory: its dialog's matrix and command 40002.

#include "directory/core/BlockOrder.h"

#include "program/ProgramDoc.h"
#include "framework/Document.h"
#include "settings/ProfileSettings.h"
#include "support/fakeplc/FakeAppContext.h"

#include <gtest/gtest.h>

#include <set>

using namespace tarlon;
using namespace tarlon::directory;
using tarlon::test::FakeAppContext;

namespace {

// Tests the matrix that edits the order of the block directory and the command that runs its
// dialog. A matrix loads mask words in which a bit stands for a group and the word's place for a
// position; clicks change it, and Store writes it back without touching the words beyond the
// dialog. The command test scripts the dialog and counts document updates to tell Cancel from OK.
// It works on the global settings, so it saves them first and restores them at its end. The
// default words give word n the bit n, which puts group g at position g + 1.
std::array<uint16_t, 16> defaultWords()
{
    std::array<uint16_t, 16> words {};
    for (int n = 0; n < 16; ++n)
        words[size_t(n)] = uint16_t(1u << n);
    return words;
}

} // namespace

TEST(BlockOrderMatrix, EveryBoxHasItsOwnId)
{
    // The set shows that no two cells share an id; the way back through CellOfId shows that an id
    // leads to its own cell.
    std::set<int> ids;
    for (int g = 0; g < BlockOrderMatrix::kGroups; ++g)
        for (int p = 1; p <= BlockOrderMatrix::kPositions; ++p) {
            const int id = BlockOrderMatrix::CellId(g, p);
            EXPECT_TRUE(ids.insert(id).second) << id;
            // Starting from -1, which is no group or position of the loops, exposes a CellOfId
            // that returns true without filling both.
            int group = -1;
            int position = -1;
            ASSERT_TRUE(BlockOrderMatrix::CellOfId(id, group, position));
            EXPECT_EQ(group, g);
            EXPECT_EQ(position, p);
        }
    EXPECT_EQ(BlockOrderMatrix::CellId(0, 1), 3720);
    EXPECT_EQ(BlockOrderMatrix::CellId(10, 11), 3610);
    EXPECT_EQ(BlockOrderMatrix::CellId(11, 1), 0);
    int group = 0;
    int position = 0;
    // 3610 is the id of group 10 at position 11; the number after it belongs to no cell and must
    // be refused.
    EXPECT_FALSE(BlockOrderMatrix::CellOfId(3611, group, position));
}

TEST(BlockOrderMatrix, AClickPlacesItsGroupAlone)
{
    BlockOrderMatrix matrix;
    matrix.Load(defaultWords());
    for (int g = 0; g < BlockOrderMatrix::kGroups; ++g)
        for (int p = 1; p <= BlockOrderMatrix::kPositions; ++p)
            EXPECT_EQ(matrix.IsSet(g, p), p == g + 1) << g << "," << p; // the diagonal

    // Group 0x010 to position 1: position 1 holds it alone, its old place
    // (5) stays empty, the group that stood at 1 has none.
    matrix.Click(4, 1);
    std::array<uint16_t, 16> words = defaultWords();
    words[12] = 0x1234; // beyond the dialog's words
    matrix.Store(words);
    EXPECT_EQ(words[0], 0x010);
    EXPECT_EQ(words[4], 0);
    EXPECT_EQ(words[1], 0x002);
    EXPECT_EQ(words[12], 0x1234);
    EXPECT_EQ(words[11], 1u << 11);
    // Group 0 stood at position 1 until the click pushed it out, so no position may show it now.
    for (int p = 1; p <= BlockOrderMatrix::kPositions; ++p)
        EXPECT_FALSE(matrix.IsSet(0, p)) << p;

    // A word with several groups shows all of them; a click there keeps
    // only the clicked one.
    std::array<uint16_t, 16> several = defaultWords();
    // 0x005 has bits 0 and 2 set, so groups 0 and 2 share position 3 while group 0 also keeps
    // position 1 from the default.
    several[2] = 0x005;
    matrix.Load(several);
    EXPECT_TRUE(matrix.IsSet(0, 3));
    EXPECT_TRUE(matrix.IsSet(2, 3));
    EXPECT_TRUE(matrix.IsSet(0, 1));
    EXPECT_EQ(matrix.GetPositionMask(3), 0x005);
    matrix.Click(2, 3);
    EXPECT_EQ(matrix.GetPositionMask(3), 0x004);
    // The click took group 0 out of position 3 only. Its place at position 1 stays, because other
    // positions lose just the clicked group.
    EXPECT_EQ(matrix.GetPositionMask(1), 0x001);
}

namespace {

struct ScriptedOrder : BlockOrderHost
{
    bool ok = true;
    std::function<void(BlockOrderMatrix&)> edit;
    BlockOrderMatrix shown;
    bool runOrderDialog(BlockOrderMatrix& matrix) override
    {
        // The copy must be taken before edit runs, or the loaded order could not be told from the
        // edited one.
        shown = matrix;
        if (edit)
            edit(matrix);
        return ok;
    }
};

struct UpdateCounter : framework::DocumentObserver
{
    ProgramDoc* doc = nullptr;
    int updates = 0;
    bool localRefresh = false;
    void documentUpdated(framework::DocumentObserver*, int) override
    {
        ++updates;
        // The flag is read during the update, because it is down again once the command has
        // returned.
        localRefresh = doc->program().IsLocalRefresh();
    }
};

} // namespace

TEST(BlockOrderCommand, OkStoresTheOrderAndListsTheProgramAgain)
{
    FakeAppContext app;
    const shell::ProfileSettings saved = shell::theSettings;
    shell::theSettings.blockDirOrder = defaultWords();
    shell::theSettings.blockDirOrder[14] = 0x7777;
    shell::theSettings.blockDirSortFlags = 1;
    ProgramDoc doc;
    UpdateCounter views;
    views.doc = &doc;
    doc.addObserver(&views);

    // Cancel: nothing changes, nothing is listed again.
    ScriptedOrder host;
    host.ok = false;
    host.edit = [](BlockOrderMatrix& m) {
        m.Click(7, 1);
        m.sortChoice = 0;
    };
    EXPECT_FALSE(RunBlockOrderCommand(doc, host));
    EXPECT_EQ(host.shown.sortChoice, 1);
    EXPECT_TRUE(host.shown.IsSet(3, 4));
    // The script did edit the matrix before Cancel, so these checks fail if the command stores it
    // whatever the answer was.
    EXPECT_EQ(shell::theSettings.blockDirOrder, [] {
        auto w = defaultWords();
        w[14] = 0x7777;
        return w;
    }());
    EXPECT_EQ(shell::theSettings.blockDirSortFlags, 1);
    EXPECT_EQ(views.updates, 0);

    // The same edit runs again, now with OK: Click(7, 1) puts 1 << 7 = 0x080 into word 0 and
    // empties word 7.
    host.ok = true;
    EXPECT_TRUE(RunBlockOrderCommand(doc, host));
    EXPECT_EQ(shell::theSettings.blockDirOrder[0], 0x080); // named objects first
    EXPECT_EQ(shell::theSettings.blockDirOrder[7], 0); // their old place empty
    EXPECT_EQ(shell::theSettings.blockDirOrder[1], 0x002);
    EXPECT_EQ(shell::theSettings.blockDirOrder[14], 0x7777);
    EXPECT_EQ(shell::theSettings.blockDirSortFlags, 0);
    // The views list the program again without reading a PLC.
    EXPECT_EQ(views.updates, 1);
    EXPECT_TRUE(views.localRefresh);
    EXPECT_FALSE(doc.program().IsLocalRefresh());
    // Reached even after a failed check, since EXPECT goes on where ASSERT would return and leave
    // the changed settings to later tests.
    shell::theSettings = saved;
}
