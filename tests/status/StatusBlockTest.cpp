// Status tables stored in a block of type 100: the entries read into rows
// and written back, the limit of 20 status items, rows beyond the 20 a
// block holds, and blocks shorter than their 20 entries.

#include "StatusTestSupport.h"

#include "blocks/Block.h"
#include "blocks/BlockTypes.h"
#include "document/CS5Doc.h"
#include "status/StatusBlock.h"
#include "status/StatusCommands.h"
#include "status/StatusEditor.h"
#include "support/fakeplc/FakeAppContext.h"

#include <gtest/gtest.h>

namespace tarlon::status::test {
namespace {

// Follows operands from table rows into a block's raw bytes and back. The fixture puts a full-size
// block into a program of its own and binds the table to it, so the editor's ReadFromBlock and
// WriteToBlock work on the bytes that data() and entry() show. Tests fill the table, write, then
// check entries, messages or a second table that reads the same block. The last test needs no
// program and hands a byte vector straight to ReadStatusBlock and WriteStatusBlock.
class StatusBlockTest : public testing::Test
{
protected:
    StatusBlockTest()
    {
        key.type = BlockType::Further;
        key.number = 3;
        key.length = uint16_t(kStatusBlockSize);
        Block* block = program.GetOrCreateBlock(key);
        block->SetData(NewStatusBlock(), key);
        table.SetS7Mode(false);
        table.SetProgramDoc(&program);
        table.SetBlockKey(key);
    }
    // Looks the block up on each call, so a check after WriteToBlock sees the current data. Both
    // dereferences rely on the constructor having created the block.
    std::span<uint8_t> data() { return *program.FindBlock(key)->GetData(false); }
    // An entry takes five bytes behind the header: entry(3) starts at kBlockHeader + 15. The index
    // is not checked and must stay below 20.
    const uint8_t* entry(int i) { return data().data() + kBlockHeader + 5 * size_t(i); }

    PackScope pack;
    tarlon::test::FakeAppContext app;
    TestHost host;
    CS5Doc program;
    BlockKey key;
    StatusTable table;
    StatusEditor editor { table, host };
};

TEST_F(StatusBlockTest, ANewBlockOpensAsTwentyEmptyRows)
{
    table.InsertRow(0); // the placeholder of a new window
    // Reading replaces the placeholder row; if it were kept, the count would be 21.
    editor.ReadFromBlock();
    ASSERT_EQ(table.RowCount(), 20u);
    for (size_t i = 0; i < 20; ++i)
        EXPECT_EQ(table.Row(i).Area(), area::kNone);
    ASSERT_TRUE(editor.WriteToBlock());
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(entry(i)[0], 81);
        EXPECT_EQ(entry(i)[4], 0);
    }
}

TEST_F(StatusBlockTest, RowsRoundTripWithTheFormatsABlockKnows)
{
    addRows(table, { { "DB 12" }, { "MB 3", "KB" }, { "MD 4", "KD" }, { "E 1.5" }, { "T 7", "KT" }, { "DW 2", "KC" } });
    ASSERT_TRUE(editor.WriteToBlock());
    EXPECT_EQ(entry(0)[0], 15);
    EXPECT_EQ(entry(0)[1], 12);
    EXPECT_EQ(entry(3)[0], 33);
    EXPECT_EQ(entry(3)[3], 5);

    // A second table bound to the same block shows what the bytes alone preserve, without help
    // from the rows that wrote them.
    StatusTable back;
    back.SetS7Mode(false);
    back.SetProgramDoc(&program);
    back.SetBlockKey(key);
    back.InsertRow(0);
    StatusEditor reader(back, host);
    reader.ReadFromBlock();
    ASSERT_EQ(back.RowCount(), 20u);
    EXPECT_EQ(back.Row(0).Area(), area::kDbSelect);
    EXPECT_EQ(back.Row(0).dbNumber, 12);
    EXPECT_EQ(back.Row(1).Format(), format::kKF) << "a decimal byte comes back in fixed point";
    EXPECT_EQ(back.Row(2).Format(), format::kKH) << "a decimal double word in hexadecimal";
    EXPECT_EQ(back.Row(3).OperandText(), "E    1.5");
    EXPECT_EQ(back.Row(3).Format(), format::kKM);
    EXPECT_EQ(back.Row(4).Format(), format::kKT);
    EXPECT_EQ(back.Row(5).Format(), format::kKC);
    EXPECT_EQ(back.Row(1).changed, 1) << "rows read from a block carry the changed mark";
}

TEST_F(StatusBlockTest, TheRowThatCrossesTwentyItemsAndAllAfterItStayEmpty)
{
    // Four double words and two words make 4 * 4 + 2 * 2 = 20 items, so row 5 just fits and "EB 1"
    // would be the 21st.
    addRows(table, { { "ED 0" }, { "ED 4" }, { "ED 8" }, { "ED 12" }, { "MW 0" }, { "MW 2" }, { "EB 1" }, { "EB 2" } });
    ASSERT_TRUE(editor.WriteToBlock());
    EXPECT_EQ(entry(5)[0], 54);
    EXPECT_EQ(entry(6)[0], 81);
    EXPECT_EQ(entry(7)[0], 81);
    ASSERT_EQ(app.messages.size(), 1u);
    // The message counts rows from 0: row 6 is the first left out, row 5 the last one written.
    EXPECT_EQ(app.messages[0].text.rfind("Zeile 6 (EB   1)", 0), 0u) << app.messages[0].text;
    EXPECT_NE(app.messages[0].text.find("bis 5"), std::string::npos);
}

TEST_F(StatusBlockTest, RowsBeyondTwentyAreReportedNotLostSilently)
{
    // Byte rows count one item each, so the first 20 rows use exactly 20 items and the row limit
    // alone is reported, for 25 - 20 = 5 rows.
    for (int i = 0; i < 25; ++i)
        addRows(table, { { ("MB " + std::to_string(i)).c_str() } });
    ASSERT_TRUE(editor.WriteToBlock());
    EXPECT_EQ(entry(19)[0], 48);
    EXPECT_EQ(entry(19)[1], 19);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0].id, int32_t(msg::kBlockRowLimit));
    EXPECT_EQ(app.messages[0].number, 5);
}

TEST(StatusBlockCodec, AShortBlockIsReadAndWrittenWithinItsData)
{
    PackScope pack;
    // Room for two whole entries and three bytes of a third, which must be neither read as a row
    // nor written.
    std::vector<uint8_t> data(kBlockHeader + 2 * kBlockEntrySize + 3, 0);
    data[kBlockHeader] = 48;
    data[kBlockHeader + 1] = 7;
    data[kBlockHeader + 5] = 69; // an unlisted code reads as an empty entry
    const std::vector<BlockRowText> rows = ReadStatusBlock(data);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].operand, "MB   7");
    EXPECT_TRUE(rows[1].operand.empty());

    StatusTable table;
    table.SetS7Mode(false);
    addRows(table, { { "MB 1" }, { "MB 2" }, { "MB 3" } });
    const std::vector<uint8_t> before = data;
    const BlockWriteResult result = WriteStatusBlock(table.rows, data);
    EXPECT_EQ(result.written, 2);
    EXPECT_TRUE(std::equal(data.end() - 3, data.end(), before.end() - 3)) << "nothing past the entries it holds";
}

} // namespace
} // namespace tarlon::status::test
