// The directory's rows: filter, cell texts and sort orders.

#include "directory/core/DirectoryRows.h"

#include "document/CS5Doc.h"
#include "support/fakeplc/FakeAppContext.h"

#include "ProgramFixture.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::directory;
using namespace tarlon::test;

namespace {

// Checks how the directory's rows are filtered, worded and sorted, mostly on a fixture program of
// six blocks of which the default filter shows four. Two tests give hand-made keys straight to the
// text functions; the others lay DirectoryRows over the document and call RebuildRowList before
// reading a row. The selection is kept in the document's keys, so marks and totals follow it
// there. The sort test reads whole columns through this helper to compare orders.
std::vector<std::string> column(const DirectoryRows& rows, Column c)
{
    std::vector<std::string> texts;
    for (size_t row = 0; row < rows.rowCount(); ++row)
        texts.push_back(rows.cellText(row, c));
    return texts;
}

} // namespace

TEST(DirectoryCells, LengthsInWordsAndNamedObjectsInBytes)
{
    // Lengths are given in bytes and an odd one rounds up: 3 bytes show as 2 W. Type 32 keeps its
    // bytes, so 300 stays 300 B. The number is right-aligned in six places.
    struct Row
    {
        uint8_t type;
        uint16_t length;
        const char* text;
    } rows[] = {
        { 1, 1, "     1 W" },
        { 1, 3, "     2 W" },
        { 8, 20, "    10 W" },
        { 32, 300, "   300 B" },
    };
    for (const Row& row : rows) {
        BlockKey key = keyOf(row.type, 1);
        key.length = row.length;
        EXPECT_EQ(LengthText(key), row.text) << int(row.type) << " " << row.length;
    }
}

TEST(DirectoryCells, LibraryNumberByItsFlags)
{
    BlockKey key = keyOf(8, 1);
    key.libNumber[0] = 0x85;
    key.libNumber[1] = 0x47;
    key.libNumber[2] = 0xD2;
    key.libFlags = 1;
    EXPECT_EQ(LibraryNumberText(key), "P71200-S 2002-B-05");
    key.libFlags = 2;
    // Here the three bytes are read as one number, highest byte first: 0x8547D2 is 8734674.
    EXPECT_EQ(LibraryNumberText(key), "8734674");
    // With neither flag set the bytes are ignored and the cell is five blanks, not an empty
    // string.
    key.libFlags = 0;
    EXPECT_EQ(LibraryNumberText(key), "     ");
}

struct DirectoryFixture : testing::Test
{
    GermanPack pack;
    FakeAppContext app;
    CS5Doc doc;

    void SetUp() override
    {
        ProgramFile& program = doc.GetProgramFile();
        putBlock(program, keyOf(1, 5), 30); // DB 5
        putBlock(program, keyOf(8, 2), 70); // FB 2
        putBlock(program, keyOf(8, 1), 50); // FB 1
        putBlock(program, keyOf(13, 1), 20); // FB pre-header: hidden by default
        putBlock(program, keyOf(2, 3), 12); // SB 3
        putBlock(program, namedKey("DOKU"), 40);
        // The rows work from the key lists, so these are rebuilt once all the blocks are in the
        // program file.
        doc.RebuildKeyLists();
    }
};

TEST_F(DirectoryFixture, FilterHidesGroupsAndDeselectsWhatItHides)
{
    // Everything is selected first, hidden types included, so that the deselecting done by the
    // filter can be seen.
    for (BlockKey& key : doc.GetKeyList())
        key.selected = 1;
    DirectoryRows rows(doc);
    rows.RebuildRowList();
    // 7807: no named and comment blocks (bit 7), no pre-headers (bit 8).
    EXPECT_EQ(rows.rowCount(), 4u);
    // FilterBitOfType gives a mask to test against the filter, while toggleFilterBit below takes
    // the number of the bit.
    for (const BlockKey& key : doc.GetKeyList())
        EXPECT_EQ(key.selected, FilterBitOfType(key.type) & kDefaultFilter ? 1 : 0) << int(key.type);

    // Bit 7 adds DOKU, which makes five rows; bit 2 then removes FB 1 and FB 2, which leaves
    // three.
    rows.toggleFilterBit(7);
    EXPECT_EQ(rows.rowCount(), 5u);
    EXPECT_TRUE(rows.GetRowOfKey(namedKey("DOKU")).has_value());
    rows.toggleFilterBit(2); // FBs away
    EXPECT_EQ(rows.rowCount(), 3u);
    EXPECT_FALSE(rows.GetRowOfKey(keyOf(8, 1)).has_value());
    // The index just past the last row gives a null pointer, so callers can use it to test for the
    // end.
    EXPECT_EQ(rows.GetRowKey(rows.rowCount()), nullptr);
}

TEST_F(DirectoryFixture, MarkFollowsTheKeysSelection)
{
    DirectoryRows rows(doc);
    rows.RebuildRowList();
    EXPECT_EQ(rows.cellText(0, Column::Mark), " ");
    rows.toggleSelection(0);
    EXPECT_EQ(rows.cellText(0, Column::Mark), "\xBB");
    EXPECT_EQ(rows.selectedCount(), 1u);
    rows.toggleSelection(0);
    EXPECT_EQ(rows.cellText(0, Column::Mark), " ");
    // Selects the shown rows only: the total of 162 bytes leaves out the hidden pre-header (20)
    // and DOKU (40). Unlike the cells, the total is in bytes.
    rows.selectAll(true);
    EXPECT_EQ(rows.selectedLength(), 30u + 70u + 50u + 12u);
}

TEST_F(DirectoryFixture, OnlineProgramShowsLengthsOnlyWithQuickInfo)
{
    // This path alone makes the document count as the online program.
    doc.SetPathName("AG");
    DirectoryRows rows(doc);
    rows.RebuildRowList();
    EXPECT_EQ(rows.cellText(0, Column::Length), " ");
    EXPECT_EQ(rows.cellText(0, Column::Library), "     ");
    // Options are read each time a cell is asked for, so no rebuild is needed after a change.
    rows.options.quickBlockInfo = true;
    EXPECT_NE(rows.cellText(0, Column::Length), " ");
    // S5 online: the block's PLC address.
    doc.GetProgramFile().FindBlock(*rows.GetRowKey(0))->plcAddress = 0x1A2B;
    // Five hexadecimal digits with leading zeros, read from the block itself: the address was set
    // after the rows were built.
    EXPECT_EQ(rows.cellText(0, Column::Address), "01A2B");
}

TEST_F(DirectoryFixture, SortsByEachColumnAndBackToDirectoryOrder)
{
    DirectoryRows rows(doc);
    rows.RebuildRowList();
    const std::vector<std::string> directory = column(rows, Column::Name);

    // The shown blocks of 12, 30, 50 and 70 bytes give 6, 15, 25 and 35 words in rising order.
    rows.sortBy(Column::Length);
    EXPECT_EQ(column(rows, Column::Length),
        (std::vector<std::string> { "     6 W", "    15 W", "    25 W", "    35 W" }));
    rows.sortBy(Column::Length, true);
    EXPECT_EQ(rows.cellText(0, Column::Length), "    35 W");

    rows.sortBy(Column::Name);
    std::vector<std::string> names = column(rows, Column::Name);
    // By type code, then number: DB (1), SB (2), FB (8).
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0].substr(0, 2), "DB");
    EXPECT_EQ(names[1].substr(0, 2), "SB");
    EXPECT_LT(names[2], names[3]);

    // Selected rows first; the rest keep their order. The sort survives a
    // rebuild of the rows.
    rows.sortByDirectory();
    // Row 2 is taken, not row 0, so that a sort by mark that moved nothing would fail the check
    // below.
    rows.toggleSelection(2);
    const std::string picked = rows.cellText(2, Column::Name);
    rows.sortBy(Column::Mark);
    EXPECT_EQ(rows.cellText(0, Column::Name), picked);
    rows.RebuildRowList();
    EXPECT_EQ(rows.cellText(0, Column::Name), picked);

    // The order these sorts give is not checked; they only run before the return to the directory
    // order saved at the start.
    for (Column c : { Column::Address, Column::Library, Column::BlockName, Column::Description })
        rows.sortBy(c);
    rows.sortByDirectory();
    EXPECT_EQ(column(rows, Column::Name), directory);
}

TEST_F(DirectoryFixture, SymbolsReplaceNameAndDescription)
{
    // The fields of a symbol record are padded with blanks.
    stl::SymbolEntry entry {};
    std::memset(&entry, ' ', sizeof entry);
    // The lengths leave out the terminating zero, so each text is followed directly by the blanks
    // of its field.
    std::memcpy(entry.operand, "FB 1", 4);
    std::memcpy(entry.symbol, "Pumpe", 5);
    std::memcpy(entry.comment, "Pumpe ein", 9);
    doc.SetSymbols({ entry });
    DirectoryRows rows(doc);
    rows.RebuildRowList();
    const size_t row = *rows.GetRowOfKey(keyOf(8, 1));
    rows.options.symbolic = true;
    rows.options.showSymbol = true;
    rows.options.showComment = true;
    // Only this one text is supplied. Its word "symbol" is a placeholder that the cell replaces
    // with the block's symbol, so "~symbol" becomes "~Pumpe".
    rows.options.text = [](uint32_t id) -> std::optional<std::string> {
        if (id == 20367)
            return std::string("~symbol");
        return std::nullopt;
    };
    EXPECT_EQ(rows.cellText(row, Column::BlockName), "~Pumpe");
    EXPECT_EQ(rows.cellText(row, Column::Description), "Pumpe ein");
    // With symbolic display still on but the symbol switched off, the cell is empty.
    rows.options.showSymbol = false;
    EXPECT_EQ(rows.cellText(row, Column::BlockName), "");
}
