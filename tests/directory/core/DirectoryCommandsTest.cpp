// The directory's selection commands and filter toggles.

#include "directory/core/DirectoryCommands.h"

#include "directory/core/ApplicationEnvironment.h"
#include "directory/core/ReferenceProgram.h"
#include "shell/core/ProfileSettings.h"

#include "document/CS5Doc.h"
#include "support/fakeplc/FakeAppContext.h"

#include "ProgramFixture.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::directory;
using namespace tarlon::test;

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
    DirectoryRows rows(doc, kDefaultFilter | (1u << 7));
    rows.RebuildRowList();
    DirectorySelection selection(rows);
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
    selection.run(cmd::kSwapSelection, std::nullopt);
    EXPECT_TRUE(isSelected(keyOf(8, 1)));
    EXPECT_TRUE(isSelected(keyOf(8, 2)));
    EXPECT_TRUE(isSelected(keyOf(65, 1)));
    EXPECT_FALSE(isSelected(keyOf(1, 3)));
    selection.run(cmd::kSwapSelection, std::nullopt);
    EXPECT_FALSE(isSelected(keyOf(8, 1)));
    EXPECT_TRUE(isSelected(keyOf(1, 3)));

    selection.run(cmd::kSelectAll, std::nullopt);
    EXPECT_EQ(rows.selectedCount(), 4u);
    selection.run(cmd::kDeselectAll, std::nullopt);
    EXPECT_EQ(rows.selectedCount(), 0u);
    EXPECT_FALSE(selection.run(15028, std::nullopt));
}

TEST(DirectoryFilterCommands, EachCommandItsBit)
{
    EXPECT_EQ(FilterCommands().size(), 14u);
    EXPECT_EQ(FilterBitOfCommand(15128), std::optional<int>(0));
    EXPECT_EQ(FilterBitOfCommand(15132), std::optional<int>(7));
    EXPECT_EQ(FilterBitOfCommand(15133), std::optional<int>(4));
    EXPECT_EQ(FilterBitOfCommand(40021), std::optional<int>(13));
    EXPECT_EQ(FilterBitOfCommand(15137), std::nullopt);
    for (int id : FilterCommands())
        EXPECT_TRUE(FilterBitOfCommand(id));
}

// The application's environment: the filter, the reference program and the
// cell options come from its settings record and go back there.
TEST(DirectoryEnvironment, TheApplicationsSettingsStandBehindIt)
{
    const shell::ProfileSettings saved = shell::theSettings;
    InstallApplicationEnvironment();
    DirectoryEnvironment& environment = directoryEnvironment();
    shell::theSettings.blockDirOptions = 0;
    EXPECT_EQ(environment.loadFilter(), kDefaultFilter); // a record never read
    environment.storeFilter(5);
    EXPECT_EQ(shell::theSettings.blockDirOptions, 5u);
    EXPECT_EQ(environment.loadFilter(), 5u);

    shell::theSettings.useReferenceFile = 1;
    shell::theSettings.referenceFile = "/w/REFERENZ.S5D";
    shell::theSettings.busPathSelect = 1;
    shell::theSettings.referenceSymbols = "/w/REFZ0.SEQ";
    ReferenceHost* reference = environment.referenceHost();
    ASSERT_TRUE(reference);
    const ReferenceSettings settings = reference->referenceSettings();
    EXPECT_TRUE(settings.use);
    EXPECT_EQ(settings.file, "/w/REFERENZ.S5D");
    EXPECT_TRUE(settings.takeReferenceFiles);
    EXPECT_EQ(settings.symbols, "/w/REFZ0.SEQ");
    reference->stopUsingReference();
    EXPECT_EQ(shell::theSettings.useReferenceFile, 0);
    shell::theSettings.useReferenceFile = 1;
    shell::theSettings.referenceFile.clear();
    EXPECT_FALSE(reference->referenceSettings().use); // none named: nothing asked

    shell::theSettings.quickDirBlockInfoS7 = 1;
    CS5Doc s7;
    s7.s7Mode = true;
    EXPECT_TRUE(environment.options(s7).quickBlockInfo);
    EXPECT_FALSE(environment.options(CS5Doc()).quickBlockInfo);
    EXPECT_FALSE(AccessLocked(16)); // no application: no password

    environment = DirectoryEnvironment {};
    shell::theSettings = saved;
}
