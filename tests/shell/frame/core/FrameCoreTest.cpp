/*
 * Drives the frame's function key levels, command state slots, bar mode and tool bar groups
 * through a fake host that records what the core asks for. The fixture loads a language pack, puts
 * it in scope, reads the key table from it and shows the bar, in that order. Its tests then set a
 * level, press keys as command ids counted from kF1, and compare the posted commands, help
 * requests and the level afterwards. The state and bar mode tests build a core without a table,
 * and the tool bar test calls a free function.
 */
#include "framework/CommandIds.h"
#include "platform/ResourcePack.h"
#include "shell/core/AppCommands.h"
#include "shell/frame/core/FrameCommandIds.h"
#include "shell/frame/core/FrameCore.h"
#include "shell/frame/core/ToolBarLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace tarlon;
using namespace tarlon::shell;
namespace fw = tarlon::framework;

namespace {

constexpr int kF1 = fw::command::kFunctionKeyFirst;

// s7 and status are answers a test sets before it presses a key. The other fields only record, so
// a test can also prove that nothing was asked for.
class FakeFrameHost : public FrameHost
{
public:
    bool s7 = false;
    bool status = false;
    std::vector<int> posted;
    std::vector<std::pair<uint32_t, int>> help;
    int swallowed = 0;
    int barChanges = 0;
    int stateChanges = 0;

    bool isS7Mode() const override { return s7; }
    bool isStatusRunning() const override { return status; }
    void showHelp(uint32_t context, int command) override { help.emplace_back(context, command); }
    void swallowHelpRequest() override { ++swallowed; }
    void postCommand(int id) override { posted.push_back(id); }
    void fkeyBarChanged() override { ++barChanges; }
    void commandStatesChanged() override { ++stateChanges; }
};

// A frame over the table of a language pack, its bar shown.
class FrameWithPack : public ::testing::Test
{
protected:
    void SetUp() override { load("tarlonger.dll"); }
    // A failed ASSERT returns from load alone. As load is the last call in SetUp, nothing more
    // runs there, and GoogleTest then skips the test body.
    void load(const char* pack)
    {
        ASSERT_EQ(m_pack.load(pack), platform::ResourcePack::Status::Loaded) << m_pack.error();
        // Must come before ReadFKeyTable, which is handed no pack and finds the table through this
        // scope; with an unloaded pack in scope it returns 0.
        m_scope.emplace(&m_pack);
        ASSERT_EQ(core.ReadFKeyTable(), fw::FunctionKeyTable::kEntries);
        core.setFKeyBarShown(true);
    }

    FakeFrameHost host;
    // Declared after host because the core calls back into it, and members are built in order and
    // destroyed in reverse.
    FrameCore core { host };

private:
    platform::ResourcePack m_pack;
    // Declared after m_pack so that it is destroyed first, while the pack it points to still
    // exists.
    std::optional<platform::ScopedResourcePack> m_scope;
};

} // namespace

// Every pack's table: all 58 levels read, the keys the frame acts on are
// own-command keys, and every level switch lands on a level.
TEST(FunctionKeyTables, EveryLanguageHasAWholeTableWhoseKeysLeadSomewhere)
{
    for (const char* name : { "tarlonger.dll", "tarloneng.dll", "tarlonfra.dll" }) {
        platform::ResourcePack pack;
        ASSERT_EQ(pack.load(name), platform::ResourcePack::Status::Loaded) << pack.error();
        platform::ScopedResourcePack scope(&pack);
        FakeFrameHost host;
        FrameCore core(host);
        ASSERT_EQ(core.ReadFKeyTable(), fw::FunctionKeyTable::kEntries) << name;
        for (int level = 0; level < fw::FunctionKeyTable::kLevels; ++level) {
            for (int key = 0; key < fw::FunctionKeyTable::kKeys; ++key) {
                const fw::FKeyEntry& e = core.entry(level, key);
                if (!e.defined)
                    continue;
                // An action from 0 up is the level the key switches to, so it must stay below
                // kLevels or the switch would leave the table; -1 marks a key with a command of
                // its own.
                EXPECT_TRUE(e.action < fw::FunctionKeyTable::kLevels && e.action >= -2) << name << " " << level;
                // Captions are padded with blanks to nine characters: "Start" carries four of
                // them.
                EXPECT_EQ(e.captionText().size(), 9u) << name << " " << level << " " << key;
                // FrameKeyCommand is called without a core, so the command of a level and key does
                // not depend on the pack, while the action does. The two have to agree in every
                // language.
                if (FrameCore::FrameKeyCommand(level, key).first) {
                    EXPECT_EQ(e.action, -1) << name << " level " << level << " key " << key;
                }
            }
        }
        // The levels the program sets itself have keys.
        for (int level : { FrameCore::kLevelMain, FrameCore::kLevelStartWithoutPresentation })
            EXPECT_TRUE(core.entry(level, 7).defined) << name << " " << level;
    }
}

TEST_F(FrameWithPack, FrameKeysPostTheirCommandsAndSwitchLevels)
{
    struct Row
    {
        const char* what;
        int level;
        int key;
        std::vector<int> posted;
        int levelAfter;
    };
    // Keys count from 0, so key 5 is F6. A row either posts and stays on its level or posts
    // nothing; of the latter, only key 1 of the main level moves, from 1 to 3. The online block
    // key posts two commands, and comparing vectors checks their order too.
    const Row rows[] = {
        { "main: files", 1, 5, { frame_command::kOpenProgramFiles }, 1 },
        { "main: start dialog", 1, 7, { app_command::kStartDialog }, 1 },
        { "main: exit", 1, 6, { fw::command::kAppExit }, 1 },
        { "main: to the PLC level", 1, 1, {}, 3 },
        { "blocks: files", 2, 5, { frame_command::kOpenProgramFiles }, 2 },
        { "PLC: memory contents", 3, 0, { app_command::kMemoryContents }, 3 },
        { "PLC: memory areas", 3, 1, { app_command::kMemoryAreas }, 3 },
        { "PLC: information", 3, 2, { app_command::kPlcInfo }, 3 },
        { "PLC: status", 3, 3, { app_command::kPlcStatus }, 3 },
        { "PLC: control", 3, 4, { app_command::kPlcControl }, 3 },
        { "test: start", 4, 0, { app_command::kPlcStart }, 4 },
        { "test: stop", 4, 1, { app_command::kPlcStop }, 4 },
        { "test: compress", 4, 2, { app_command::kCompress }, 4 },
        { "test: data logger", 4, 5, { app_command::kDataLogger }, 4 },
        { "online: block status", 8, 2, { frame_command::kOpenOnlineBlock, frame_command::kStartStatus }, 8 },
        { "dialogs: about", 0, 6, { fw::command::kAppAbout }, 0 },
        { "undefined key", 0, 0, {}, 0 },
        { "a view's key: nothing at frame level", 12, 0, {}, 12 },
    };
    for (const Row& row : rows) {
        // All rows share one host, so posted is emptied each time, while help and swallowed keep
        // adding up for the checks after the loop.
        host.posted.clear();
        // Set for each row, since the row before may have left another level.
        core.SetFKeyLevel(row.level);
        core.OnFKeyCommand(kF1 + row.key);
        EXPECT_EQ(host.posted, row.posted) << row.what;
        EXPECT_EQ(core.GetFKeyLevel(), row.levelAfter) << row.what;
    }
    // F1 at a level was used as a key: the help request of the press is
    // swallowed, never shown.
    EXPECT_TRUE(host.help.empty());
    EXPECT_GT(host.swallowed, 0);
}

TEST_F(FrameWithPack, HiddenBarOrS7ModeMakesF1TheHelpKey)
{
    for (bool s7 : { false, true }) {
        // Assigning into the existing object clears the records while the core keeps calling the
        // same host.
        host = FakeFrameHost {};
        host.s7 = s7;
        core.setFKeyBarShown(s7); // S5: the bar hidden; S7: shown, but it counts as hidden
        core.SetFKeyLevel(1);
        for (int id = kF1; id <= fw::command::kFunctionKeyLast; ++id)
            core.OnFKeyCommand(id);
        // With a visible bar, key 5 of this level would post kOpenProgramFiles and key 1 would go
        // to level 3. Here the whole run of keys yields a single help request.
        EXPECT_TRUE(host.posted.empty()) << s7;
        EXPECT_EQ(core.GetFKeyLevel(), 1) << s7;
        ASSERT_EQ(host.help.size(), 1u) << s7;
        EXPECT_EQ(host.help[0], std::make_pair(uint32_t(0), 3));
        EXPECT_FALSE(core.IsFKeyBarVisible());
    }
}

TEST_F(FrameWithPack, OnlineKeysRestWhileAStatusJobRunsAndHeldKeysStayOff)
{
    core.SetFKeyLevel(4);
    EXPECT_TRUE(core.IsFKeyEnabled(kF1));
    host.status = true;
    EXPECT_FALSE(core.IsFKeyEnabled(kF1));
    // The command is sent although the key is disabled, so OnFKeyCommand has to check the state
    // itself; otherwise F1 of level 4 would post kPlcStart.
    core.OnFKeyCommand(kF1);
    EXPECT_TRUE(host.posted.empty());
    // A level switch without the flag still works.
    EXPECT_TRUE(core.IsFKeyEnabled(kF1 + 7));
    host.status = false;

    // This hold does not depend on the status job, which is over by now: every key stays off until
    // EnableAllFKeys.
    core.DisableAllFKeys();
    for (int id = kF1; id <= fw::command::kFunctionKeyLast; ++id)
        EXPECT_FALSE(core.IsFKeyEnabled(id));
    core.EnableAllFKeys();
    core.DisableFKeyButton(kF1 + 1);
    core.DisableFKeyButton(1802); // not a key: ignored
    core.DisableFKeyButton(1811);
    EXPECT_TRUE(core.IsFKeyEnabled(kF1));
    EXPECT_FALSE(core.IsFKeyEnabled(kF1 + 1));
    core.EnableFKeyButton(kF1 + 1);
    EXPECT_TRUE(core.IsFKeyEnabled(kF1 + 1));
    EXPECT_FALSE(core.IsFKeyEnabled(1811));
}

TEST_F(FrameWithPack, CaptionsFollowTheLevel)
{
    core.SetFKeyLevel(1);
    EXPECT_EQ(core.caption(0), "Bausteine");
    EXPECT_EQ(core.caption(7), "Start    ");
    core.SetFKeyLevel(3);
    EXPECT_EQ(core.caption(2), "AG-Info  ");
    // Levels run from 0 to 57, so 58 is one past the end and has to give an empty caption.
    core.SetFKeyLevel(58);
    EXPECT_EQ(core.caption(0), "");
}

TEST(FrameCore, MissingTableLeavesEveryKeyUndefined)
{
    platform::ResourcePack empty;
    platform::ScopedResourcePack scope(&empty);
    FakeFrameHost host;
    FrameCore core(host);
    EXPECT_EQ(core.ReadFKeyTable(), 0);
    // Shown on purpose: a hidden bar also keeps keys from posting, and the test would then not
    // prove that the undefined entries do.
    core.setFKeyBarShown(true);
    core.SetFKeyLevel(1);
    for (int id = kF1; id <= fw::command::kFunctionKeyLast; ++id)
        core.OnFKeyCommand(id);
    EXPECT_TRUE(host.posted.empty());
    EXPECT_EQ(core.caption(0), "");
}

TEST(FrameCore, CommandStateRowsAndSlots)
{
    FakeFrameHost host;
    FrameCore core(host);
    // Before anything is set, slot 4 of row 0 is off while its neighbour is on.
    EXPECT_EQ(core.GetFKeyState(0, 4), 0);
    EXPECT_EQ(core.GetFKeyState(0, 3), 1);
    core.EnableFKeyLevel(2, 0);
    EXPECT_EQ(core.GetFKeyState(2, 31), 0);
    EXPECT_EQ(host.stateChanges, 1);
    core.EnableFKeyLevel(5, 1); // no such row: nothing, no repaint
    EXPECT_EQ(host.stateChanges, 1);
    EXPECT_EQ(core.GetFKeyState(5, 0), 0);
    core.SetCommandState(0, 4, 1); // one slot: the row-0 exception does not hold
    EXPECT_EQ(core.GetFKeyState(0, 4), 1);
    // Setting the whole row forces slot 4 to 0, even though it was 1 just before.
    core.EnableFKeyLevel(0, 1);
    EXPECT_EQ(core.GetFKeyState(0, 4), 0);
    // Slots run from 0 to 31, so 32 is the first outside: the write is dropped and the read gives
    // 0.
    core.SetCommandState(0, 32, 1);
    EXPECT_EQ(core.GetFKeyState(0, 32), 0);
}

TEST(FrameCore, BarModeFollowsTheActiveChildOnlyWhenItsKindChanges)
{
    FakeFrameHost host;
    FrameCore core(host);
    // Only the addresses of these three matter, as the identities of child windows; their values
    // are not used.
    int stlA = 0;
    int stlB = 0;
    int table = 0;
    EXPECT_EQ(core.barMode(), -1);
    EXPECT_TRUE(core.SetBarMode(0)); // the first layout always happens
    EXPECT_FALSE(core.SetBarMode(0x100)); // only the low byte counts
    EXPECT_TRUE(core.UpdateBarMode(&stlA, bar_mode::kStl));
    EXPECT_FALSE(core.UpdateBarMode(&stlA, bar_mode::kStl)); // the child seen last
    EXPECT_FALSE(core.UpdateBarMode(&stlB, bar_mode::kStl)); // same mode: no relayout
    EXPECT_TRUE(core.UpdateBarMode(&table, bar_mode::kStatus));
    // Without a child the last mode stays: kNoEditor is not taken over.
    EXPECT_FALSE(core.UpdateBarMode(nullptr, bar_mode::kNoEditor));
    EXPECT_EQ(core.barMode(), bar_mode::kStatus);
}

TEST(ToolBarLayout, GroupsPerMode)
{
    auto commands = [](int mode, bool addOn) {
        std::vector<int> ids;
        for (const ToolButton& b : ToolBarButtons(mode, addOn))
            ids.push_back(b.command);
        return ids;
    };
    auto has = [](const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    const auto none = commands(bar_mode::kNoEditor, false);
    EXPECT_EQ(none.front(), fw::command::kFileNew);
    EXPECT_TRUE(has(none, frame_command::kUndo));
    EXPECT_FALSE(has(none, 15176));
    const auto status = commands(bar_mode::kStatus, false);
    EXPECT_TRUE(has(status, 15176));
    EXPECT_FALSE(has(status, frame_command::kUndo));
    const auto stl = commands(bar_mode::kStl, false);
    EXPECT_EQ(stl, commands(bar_mode::kGraphic, false));
    EXPECT_TRUE(has(stl, 15200));
    EXPECT_FALSE(has(stl, 32778));
    EXPECT_TRUE(has(commands(bar_mode::kStl, true), 32778));
    EXPECT_TRUE(commands(3, false).empty());
    EXPECT_EQ(commands(3, true).front(), 0); // the add-on's group starts with a separator
    // Asked with the add-on, which adds buttons, because the longer list is the one that has to
    // fit the fixed number of slots.
    for (int mode : { 0, 1, 2, 4 })
        EXPECT_LE(ToolBarButtons(mode, true).size(), size_t(kToolBarSlots));
}
