// The directory's selection commands and filter toggles.

#include "directory/core/DirectoryCommands.h"
#include "directory/core/ChangeJump.h"
#include "directory/core/DirectoryRules.h"

#include "directory/core/ApplicationEnvironment.h"
#include "program/ReferenceProgram.h"
#include "settings/ProfileSettings.h"

#include "document/CS5Doc.h"
#include "support/fakeplc/FakeAppContext.h"

#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace tarlon;
using namespace tarlon::directory;
using namespace tarlon::test;

// Covers the directory's commands in four parts: changing the selection, mapping filter commands
// to bits, the environment standing on the application's settings, and the rules that enable a
// command. The selection test is one chain in which each command works on what the earlier ones
// left, so its order matters. The environment test writes global settings and puts them back at
// its end. The rules test builds a new state for each row and changes one condition in it.
TEST(DirectorySelection, TypeSwapAndGroups)
{
    GermanPack pack;
    FakeAppContext app;
    CS5Doc doc;
    ProgramFile& program = doc.GetProgramFile();
    putBlock(program, keyOf(8, 1), 20);
    putBlock(program, keyOf(8, 2), 20);
    putBlock(program, keyOf(1, 3), 20);
    putBlock(program, keyOf(65, 1), 20);
    doc.RebuildKeyLists();
    // The default filter leaves out bit 7, the group of the comment block 65/1. Without the added
    // bit that block would have no row, and kSelectAll could not reach four.
    DirectoryRows rows(doc, kDefaultFilter | (1u << 7));
    rows.RebuildRowList();
    DirectorySelection selection(rows);
    // Reads the mark from the document's key, not from a row. The key must be listed, since the
    // result of FindKey is used unchecked.
    auto isSelected = [&](const BlockKey& key) { return doc.FindKey(key)->selected != 0; };

    const size_t fb1 = *rows.GetRowOfKey(keyOf(8, 1));
    selection.run(cmd::kSelectRowType, fb1); // every FB takes FB 1's new state
    EXPECT_TRUE(isSelected(keyOf(8, 1)));
    EXPECT_TRUE(isSelected(keyOf(8, 2)));
    EXPECT_FALSE(isSelected(keyOf(1, 3)));

    selection.run(cmd::kSelectComments, std::nullopt);
    EXPECT_TRUE(isSelected(keyOf(65, 1)));
    selection.run(cmd::kDeselectPlcTypes, std::nullopt);
    EXPECT_FALSE(isSelected(keyOf(8, 1)));
    EXPECT_TRUE(isSelected(keyOf(65, 1)));

    // The swap gives back the selection before the last command; the single
    // toggle does not count as one.
    selection.run(cmd::kToggleRow, *rows.GetRowOfKey(keyOf(1, 3)));
    // Before kDeselectPlcTypes FB 1, FB 2 and the comment block were selected; after it only the
    // comment block was, and the toggle added DB 3. The swap brings back the first set, so DB 3 is
    // off again.
    selection.run(cmd::kSwapSelection, std::nullopt);
    EXPECT_TRUE(isSelected(keyOf(8, 1)));
    EXPECT_TRUE(isSelected(keyOf(8, 2)));
    EXPECT_TRUE(isSelected(keyOf(65, 1)));
    EXPECT_FALSE(isSelected(keyOf(1, 3)));
    // The swap exchanges both states: what it replaced, including the toggled DB 3, was kept and
    // returns here.
    selection.run(cmd::kSwapSelection, std::nullopt);
    EXPECT_FALSE(isSelected(keyOf(8, 1)));
    EXPECT_TRUE(isSelected(keyOf(1, 3)));

    selection.run(cmd::kSelectAll, std::nullopt);
    EXPECT_EQ(rows.selectedCount(), 4u);
    selection.run(cmd::kDeselectAll, std::nullopt);
    EXPECT_EQ(rows.selectedCount(), 0u);
    // An id that is no selection command is refused with false, so a caller can tell that nothing
    // handled it.
    EXPECT_FALSE(selection.run(15028, std::nullopt));
}

TEST(DirectoryFilterCommands, EachCommandItsBit)
{
    EXPECT_EQ(FilterCommands().size(), 14u);
    EXPECT_EQ(FilterBitOfCommand(15128), std::optional<int>(0));
    // Bits do not follow the ids: 15128 is bit 0, yet 15132 is bit 7 and 15133 is bit 4. A bit
    // cannot be had by subtracting the first id.
    EXPECT_EQ(FilterBitOfCommand(15132), std::optional<int>(7));
    EXPECT_EQ(FilterBitOfCommand(15133), std::optional<int>(4));
    EXPECT_EQ(FilterBitOfCommand(40021), std::optional<int>(13));
    EXPECT_EQ(FilterBitOfCommand(15137), std::nullopt);
    // This tests that the optional holds a value, not what the value is, so bit 0 passes as well.
    for (int id : FilterCommands())
        EXPECT_TRUE(FilterBitOfCommand(id));
}

// The application's environment: the filter, the reference program and the
// cell options come from its settings record and go back there.
TEST(DirectoryEnvironment, TheApplicationsSettingsStandBehindIt)
{
    // The settings record is global and this test overwrites it, so a copy is kept for the end.
    const shell::ProfileSettings saved = shell::theSettings;
    InstallApplicationEnvironment();
    // A reference to the installed environment: the chooser set further down takes effect without
    // installing again.
    DirectoryEnvironment& environment = directoryEnvironment();
    shell::theSettings.blockDirOptions = 0;
    // Zero stands for no stored filter and gives the default; another value, such as the 5 below,
    // comes back as stored.
    EXPECT_EQ(environment.loadFilter(), kDefaultFilter); // a record never read
    environment.storeFilter(5);
    EXPECT_EQ(shell::theSettings.blockDirOptions, 5u);
    EXPECT_EQ(environment.loadFilter(), 5u);

    shell::theSettings.useReferenceFile = 1;
    shell::theSettings.referenceFile = "/w/REFERENZ.S5D";
    shell::theSettings.busPathSelect = 1;
    shell::theSettings.referenceSymbols = "/w/REFZ0.SEQ";
    ReferenceHost* reference = programEnvironment().referenceHost();
    ASSERT_TRUE(reference);
    const ReferenceSettings settings = reference->referenceSettings();
    EXPECT_TRUE(settings.use);
    EXPECT_EQ(settings.file, "/w/REFERENZ.S5D");
    EXPECT_TRUE(settings.takeReferenceFiles);
    EXPECT_EQ(settings.symbols, "/w/REFZ0.SEQ");
    // Stopping writes through to the settings record, so the flag has to be set again for the next
    // checks.
    reference->stopUsingReference();
    EXPECT_EQ(shell::theSettings.useReferenceFile, 0);
    shell::theSettings.useReferenceFile = 1;
    shell::theSettings.referenceFile.clear();
    EXPECT_FALSE(reference->referenceSettings().use); // none named: nothing asked
    EXPECT_EQ(reference->chooseReferenceFile(), std::nullopt);
    // With the main frame's choice a program without a named file asks for
    // one, and the choice's answer is the file.
    std::optional<std::string> answer;
    // The flag alone does not make use true: it also takes a named file or, as here, a chooser.
    // The lambda holds answer by reference, so assigning answer later changes what the chooser
    // returns.
    environment.chooseReferenceFile = [&answer] { return answer; };
    EXPECT_TRUE(reference->referenceSettings().use);
    EXPECT_EQ(reference->chooseReferenceFile(), std::nullopt); // cancelled
    answer = "/w/NEU.S5D";
    EXPECT_EQ(reference->chooseReferenceFile(), answer);

    shell::theSettings.quickDirBlockInfoS7 = 1;
    CS5Doc s7;
    s7.s7Mode = true;
    // The S7 setting counts for a document in S7 mode only; the plain document below stays without
    // quick info although the setting is 1.
    EXPECT_TRUE(environment.options(s7).quickBlockInfo);
    EXPECT_FALSE(environment.options(CS5Doc()).quickBlockInfo);
    EXPECT_FALSE(AccessLocked(16)); // no application: no password

    // Drops the chooser, which refers to a local of this test, before that local goes away.
    environment = DirectoryEnvironment {};
    shell::theSettings = saved;
}

// The directory's rules of the commands the frame and the application carry
// out, and of its undo and redo: from a state where all are enabled, one
// condition at a time.
TEST(DirectoryRules, EachCommandByItsRule)
{
    struct Row
    {
        const char* what;
        int id;
        std::function<void(DirectoryRuleState&)> change;
        bool enabledAfter;
    };
    std::set<int> lockedClasses;
    auto enabledState = [&lockedClasses] {
        DirectoryRuleState s;
        s.saveSlot = 1;
        s.online = true;
        s.undoEmpty = false;
        s.redoEmpty = false;
        // The predicate looks into the set when a rule asks, so a class locked after the state was
        // built still counts.
        s.locked = [&lockedClasses](int c) { return lockedClasses.count(c) != 0; };
        return s;
    };
    auto none = [](DirectoryRuleState&) { };
    auto busy = [](DirectoryRuleState& s) { s.busy = true; };
    // The returned change ignores the state and adds to the shared set. The class is captured by
    // value because the parameter is gone once lock returns.
    auto lock = [&lockedClasses](int c) { return [&lockedClasses, c](DirectoryRuleState&) { lockedClasses.insert(c); }; };
    // Each command has its own conditions, and some rows prove that a condition does not matter.
    // Saving heeds lock class 1 but not 8, closing ignores class 1, and undo and redo heed class
    // 8. The reference choice heeds class 4 and stays enabled while busy.
    const Row rows[] = {
        { "save", cmd::kSave, none, true },
        { "save without its slot", cmd::kSave, [](DirectoryRuleState& s) { s.saveSlot = 0xFE; }, false },
        { "save while a status runs", cmd::kSave, [](DirectoryRuleState& s) { s.statusRunning = true; }, false },
        { "save while a list is built", cmd::kSave, [](DirectoryRuleState& s) { s.jobRunning = true; }, false },
        { "save locked", cmd::kSave, lock(1), false },
        { "save while busy", cmd::kSave, busy, false },
        { "save, editing locked", cmd::kSave, lock(8), true },
        { "close", cmd::kClose, none, true },
        { "close while busy", cmd::kClose, busy, false },
        { "close locked", cmd::kClose, lock(1), true },
        { "reference choice", cmd::kChooseReference, none, true },
        { "reference choice offline", cmd::kChooseReference, [](DirectoryRuleState& s) { s.online = false; }, false },
        { "reference choice beside an online editor", cmd::kChooseReference,
            [](DirectoryRuleState& s) { s.onlineEditorOpen = true; }, false },
        { "reference choice locked", cmd::kChooseReference, lock(4), false },
        { "reference choice while busy", cmd::kChooseReference, busy, true },
        { "undo", cmd::kUndo, none, true },
        { "undo of an empty list", cmd::kUndo, [](DirectoryRuleState& s) { s.undoEmpty = true; }, false },
        { "undo with only the redo list empty", cmd::kUndo, [](DirectoryRuleState& s) { s.redoEmpty = true; }, true },
        { "undo locked", cmd::kUndo, lock(8), false },
        { "undo while busy", cmd::kUndo, busy, false },
        { "redo of an empty list", cmd::kRedo, [](DirectoryRuleState& s) { s.redoEmpty = true; }, false },
        { "redo locked", cmd::kRedo, lock(8), false },
        { "redo while busy", cmd::kRedo, busy, false },
        { "order while busy", 40002, busy, true },
    };
    for (const Row& row : rows) {
        // The set is shared by the rows; without this, the class locked by "save locked" would
        // still be locked in every later row.
        lockedClasses.clear();
        DirectoryRuleState s = enabledState();
        row.change(s);
        // Compared as an optional, so a command without a rule fails here too, instead of passing
        // as disabled.
        EXPECT_EQ(DirectoryCommandEnabled(row.id, s), std::optional<bool>(row.enabledAfter)) << row.what;
    }
    // Each command listed as ruled must get an answer even from a state nobody filled in; whether
    // it is enabled does not matter here.
    for (int id : RuledDirectoryCommands())
        EXPECT_TRUE(DirectoryCommandEnabled(id, DirectoryRuleState {}).has_value()) << id;
    // No value means that the directory has no rule for the id, which is different from false, a
    // command that is disabled.
    EXPECT_EQ(DirectoryCommandEnabled(15022, DirectoryRuleState {}), std::nullopt);
}
