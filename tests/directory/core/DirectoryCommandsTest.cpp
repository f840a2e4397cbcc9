// The directory's selection commands and filter toggles.

#include "directory/core/DirectoryCommands.h"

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
