/*
 * Checks the function key table and the commands built on it without a frame window. The table
 * tests pass text through linesOf to FunctionKeyTable::read and look at the entries it leaves. The
 * command tests fill the table of a FakeBar, install the bar with ScopedFunctionKeyBar, register
 * the view's commands in a CommandTable and run them by id; the outcome is read from what bar and
 * view recorded. The bar is not passed to addFunctionKeyCommands, so its scope has to be alive
 * while commands run.
 */
#include "framework/CommandIds.h"
#include "framework/FunctionKeys.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

using namespace tarlon::framework;

namespace {

std::function<bool(std::string&)> linesOf(const std::string& text)
{
    // Shared, because std::function needs a callable that can be copied and a stream cannot be;
    // copies of the reader go on from one common position.
    auto stream = std::make_shared<std::istringstream>(text);
    return [stream](std::string& line) { return bool(std::getline(*stream, line)); };
}

// A bar with a table and a level of its own; records what views ask of it.
class FakeBar : public FunctionKeyBar
{
public:
    FunctionKeyTable table;
    bool visible = true;
    bool statusRunning = false;
    int level = 0;
    int helpShown = 0;
    int helpSwallowed = 0;
    std::vector<int> posted;

    bool IsFKeyBarVisible() const override { return visible; }
    int GetFKeyLevel() const override { return level; }
    void SetFKeyLevel(int l) override { level = l; }
    const FKeyEntry& entry(int l, int k) const override { return table.entry(l, k); }
    bool IsFKeyEnabled(int id) const override
    {
        // The command id less kFunctionKeyFirst is the key's index in the current level:
        // kFunctionKeyFirst + 4 asks for key 4.
        return isFunctionKeyEnabled(table.entry(level, id - command::kFunctionKeyFirst), statusRunning);
    }
    bool IsStatusRunning() const override { return statusRunning; }
    uint8_t GetFKeyState(int, int) const override { return 1; }
    void EnableFKeyLevel(int, int) override { }
    void SetCommandState(int, int, int) override { }
    void ShowKeyHelp() override { ++helpShown; }
    void SwallowHelpRequest() override { ++helpSwallowed; }
    void PostFrameCommand(int id) override { posted.push_back(id); }
};

class RecordingView : public FunctionKeyView
{
public:
    std::vector<std::pair<int, int>> actions;
    // -1 asks for no level; applyFunctionKeyLevel then leaves the bar's level as it is.
    int wanted = -1;
    int functionKeyLevel(int) const override { return wanted; }
    void onFunctionKeyAction(int level, int key) override { actions.emplace_back(level, key); }
};

} // namespace

TEST(FunctionKeyTable, ReadsEntriesKeyAfterKeyAndLevelAfterLevel)
{
    FunctionKeyTable table;
    // Comment lines and blank lines take no place in the table, but an entry starting with 0 does:
    // it fills key 2 as undefined and is counted, which makes four entries with "Info" at key 3.
    const int n = table.read(linesOf("; the start level\n"
                                     "1,3,0,\"Blocks   \",\n"
                                     "\n"
                                     "   ; only a comment\n"
                                     "1,-2,1,\"Exit     \", ; ends the program\n"
                                     "0,0,0,\"         \",\n"
                                     "1,-1,2,\"Info\",x   \",\n"
                                     "1,-1,0,\"Load\",\n"
                                     "1,4,0,\"never    \",\n"));
    // The caption "Load" has fewer than nine characters after its quote:
    // the line ends the table and the one after it is not read.
    EXPECT_EQ(n, 4);
    EXPECT_EQ(table.entry(0, 0).defined, 1);
    EXPECT_EQ(table.entry(0, 0).action, 3);
    EXPECT_EQ(table.entry(0, 0).captionText(), "Blocks   ");
    EXPECT_EQ(table.entry(0, 1).action, -2);
    EXPECT_EQ(table.entry(0, 1).flags, 1u);
    EXPECT_EQ(table.entry(0, 2).defined, 0);
    // A short caption takes the closing quote and what follows it.
    EXPECT_EQ(table.entry(0, 3).captionText(), "Info\",x  ");
    EXPECT_EQ(table.entry(0, 3).flags, 2u);
    // Key 4 is the place of the refused "Load" line, key 5 that of the line after it; both stay
    // undefined.
    EXPECT_EQ(table.entry(0, 4).defined, 0);
    EXPECT_EQ(table.entry(0, 5).defined, 0);
}

// The quotes do not protect the semicolon. The first line is cut to 1,1,0,"A, which leaves one
// caption character where nine are needed, so reading ends with 0 entries and the second line is
// not reached.
TEST(FunctionKeyTable, SemicolonInCaptionCutsTheLineAndEndsTheTable)
{
    FunctionKeyTable table;
    EXPECT_EQ(table.read(linesOf("1,1,0,\"A;B      \",\n1,2,0,\"next     \",\n")), 0);
    EXPECT_EQ(table.entry(0, 0).defined, 0);
}

TEST(FunctionKeyTable, StopsAfterLevel57AndAnswersNothingOutOfRange)
{
    std::string text;
    // One line more than the table has places; the count returned must stop at kEntries. The
    // action i % 58 keeps to the level numbers 0 to 57.
    for (int i = 0; i < FunctionKeyTable::kEntries + 1; ++i)
        text += "1," + std::to_string(i % 58) + ",0,\"key      \",\n";
    FunctionKeyTable table;
    EXPECT_EQ(table.read(linesOf(text)), FunctionKeyTable::kEntries);
    EXPECT_EQ(table.entry(57, 7).defined, 1);
    // An index out of range, negative ones included, yields an undefined entry, so a caller may
    // ask without checking first.
    EXPECT_EQ(table.entry(58, 0).defined, 0);
    EXPECT_EQ(table.entry(-1, 0).defined, 0);
    EXPECT_EQ(table.entry(0, 8).defined, 0);
    // Reading again starts from a cleared table.
    EXPECT_EQ(table.read(linesOf("")), 0);
    EXPECT_EQ(table.entry(0, 0).defined, 0);
}

TEST(FunctionKeys, EnableRuleOfAnEntry)
{
    struct Row
    {
        uint32_t flags;
        bool statusRunning;
        bool enabled;
    };
    // The same flags can give both answers: a key with kNotWhileStatus is enabled, rests while
    // status runs and is enabled again afterwards, with no change to its entry.
    const Row rows[] = {
        { 0, false, true },
        { 0, true, true },
        { FKeyEntry::kNotWhileStatus, false, true },
        { FKeyEntry::kNotWhileStatus, true, false },
        { FKeyEntry::kDisabled, false, false },
        // Bit 0 decides alone: a resting key comes back when the job ends.
        { FKeyEntry::kNotWhileStatus | FKeyEntry::kDisabled, false, true },
    };
    for (const Row& row : rows) {
        FKeyEntry e;
        e.flags = row.flags;
        EXPECT_EQ(isFunctionKeyEnabled(e, row.statusRunning), row.enabled) << row.flags << " " << row.statusRunning;
    }
}

TEST(FunctionKeys, ViewKeysSwitchLevelsExitAndReachTheViewsOwnActions)
{
    FakeBar bar;
    // These lines fill keys 0 to 4 of level 0. An action of 0 or more names the level to switch
    // to, -2 leaves the program and -1 hands the key to the view.
    bar.table.read(linesOf("1,5,0,\"Level 5  \",\n"
                           "1,-2,0,\"Exit     \",\n"
                           "1,-1,0,\"Own      \",\n"
                           "0,-1,0,\"Empty    \",\n"
                           "1,-1,1,\"Resting  \",\n"));
    ScopedFunctionKeyBar scope(&bar);
    RecordingView view;
    CommandTable commands;
    addFunctionKeyCommands(commands, view);

    EXPECT_TRUE(commands.onCommand(command::kFunctionKeyFirst + 2));
    ASSERT_EQ(view.actions.size(), 1u);
    EXPECT_EQ(view.actions[0], std::make_pair(0, 2));

    commands.onCommand(command::kFunctionKeyFirst + 3); // undefined: nothing
    bar.statusRunning = true;
    // The last field before the caption of key 4 is 1, the kNotWhileStatus bit, so the running
    // status alone disables it.
    EXPECT_FALSE(commands.stateOf(command::kFunctionKeyFirst + 4)->enabled);
    commands.onCommand(command::kFunctionKeyFirst + 4); // rests while status runs
    EXPECT_EQ(view.actions.size(), 1u);
    bar.statusRunning = false;

    commands.onCommand(command::kFunctionKeyFirst + 1);
    // Exit is posted to the frame as a command, not carried out here, so the bar's list shows it.
    EXPECT_EQ(bar.posted, std::vector<int> { command::kAppExit });

    // Pressed last, since it moves the bar from level 0 to 5, where this table has no entries for
    // the other keys to find.
    commands.onCommand(command::kFunctionKeyFirst);
    EXPECT_EQ(bar.level, 5);
    // Key 0 is F1, which is also the help key. Using it as a function key swallows the help
    // request; the count of 1 shows that the keys run before it swallowed none.
    EXPECT_EQ(bar.helpSwallowed, 1);
    EXPECT_EQ(bar.helpShown, 0);
}

TEST(FunctionKeys, HiddenBarMakesF1TheHelpKeyAndRestsTheOthers)
{
    FakeBar bar;
    bar.visible = false;
    bar.table.read(linesOf("1,5,0,\"Level 5  \",\n1,-1,0,\"Own      \",\n"));
    ScopedFunctionKeyBar scope(&bar);
    RecordingView view;
    view.wanted = 7;
    CommandTable commands;
    addFunctionKeyCommands(commands, view);

    EXPECT_TRUE(commands.stateOf(command::kFunctionKeyFirst)->enabled);
    EXPECT_FALSE(commands.stateOf(command::kFunctionKeyFirst + 1)->enabled);
    // Key 0 has action 5 in the table, yet with the bar hidden it shows help and the level stays
    // 0.
    commands.onCommand(command::kFunctionKeyFirst);
    commands.onCommand(command::kFunctionKeyFirst + 1);
    EXPECT_EQ(bar.helpShown, 1);
    EXPECT_EQ(bar.level, 0);
    EXPECT_TRUE(view.actions.empty());
    // The view wants level 7, but a hidden bar keeps its level; the same call takes effect below
    // once the bar is visible.
    applyFunctionKeyLevel(view);
    EXPECT_EQ(bar.level, 0);

    bar.visible = true;
    applyFunctionKeyLevel(view);
    EXPECT_EQ(bar.level, 7);
    view.wanted = -1;
    applyFunctionKeyLevel(view);
    EXPECT_EQ(bar.level, 7);
}

TEST(FunctionKeys, WithoutAFrameTheBarIsHiddenAndDoesNothing)
{
    RecordingView view;
    CommandTable commands;
    addFunctionKeyCommands(commands, view);
    EXPECT_FALSE(functionKeyBar().IsFKeyBarVisible());
    EXPECT_TRUE(commands.onCommand(command::kFunctionKeyLast));
    EXPECT_TRUE(view.actions.empty());
}
