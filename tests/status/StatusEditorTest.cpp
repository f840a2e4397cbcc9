// The grid's rules: the cells, their checks and what storing does, the rows
// that keys add and remove, and the row dialog with its range fill.

#include "StatusTestSupport.h"

#include "status/StatusCommands.h"
#include "status/StatusEditor.h"
#include "support/fakeplc/FakeAppContext.h"

#include <gtest/gtest.h>

namespace tarlon::status::test {
namespace {

// Drives the editor as the grid and its dialog would, without a window: cell texts go in through
// StoreCellText, keys through NextCell and the row calls, dialog input through ApplyDialog. The
// results are read from the table that the editor shares with the test, from the messages app
// records and from the edited callback. The constructor turns S7 mode off before a test adds rows,
// so operands are read in the S5 form.
class StatusEditorTest : public testing::Test
{
protected:
    StatusEditorTest() { table.SetS7Mode(false); }
    PackScope pack;
    tarlon::test::FakeAppContext app;
    TestHost host;
    StatusTable table;
    StatusEditor editor { table, host };
};

TEST_F(StatusEditorTest, ANewTableShowsOneEmptyRowInHexadecimal)
{
    editor.AddRow("", "KH", "0000", std::string(79, ' '));
    ASSERT_EQ(table.RowCount(), 1u);
    EXPECT_EQ(editor.CellText(0, column::kOperand), "");
    EXPECT_EQ(editor.EditText(0, column::kFormat), "KH");
    EXPECT_EQ(editor.ColumnCount(), 5);
    EXPECT_EQ(StatusEditor::ColumnHeader(column::kOperand, false), "Operand        ");
    EXPECT_EQ(StatusEditor::ColumnWidth(column::kOperand, false), 150);

    // A format code beyond 10 shows nothing and is cleared once edited.
    table.Row(0).SetFormat(12);
    // CellText leaves the row alone, while EditText resets the code to 0, shown as KH. The empty
    // cell must therefore be checked first.
    EXPECT_EQ(editor.CellText(0, column::kFormat), "");
    EXPECT_EQ(editor.EditText(0, column::kFormat), "KH");
    EXPECT_EQ(table.Row(0).Format(), 0);
}

TEST_F(StatusEditorTest, RefusedTextsAreReportedAndTheRowKeepsItsContent)
{
    addRows(table, { { "MW 2", "KH", "1" }, { "" } });
    EXPECT_EQ(editor.ValidateCell(0, column::kOperand, "XY 9"), 0);
    EXPECT_EQ(editor.ValidateCell(1, column::kOperand, "XY 9"), 1) << "the row being typed may be left";
    EXPECT_FALSE(editor.StoreCellText(1, column::kOperand, "XY 9"));
    // One message for the three refusals above: ValidateCell just answers, StoreCellText reports.
    EXPECT_EQ(app.asked(int32_t(msg::kBadOperand)), 1);
    // KG is refused on a word row; a double word can carry it, as the dialog test below shows.
    EXPECT_FALSE(editor.StoreCellText(0, column::kFormat, "KG"));
    EXPECT_EQ(app.asked(int32_t(msg::kBadFormat)), 1);
    EXPECT_EQ(table.Row(0).Format(), format::kKH);
    EXPECT_TRUE(editor.StoreCellText(0, column::kValue, "ABCD"));
    EXPECT_EQ(table.Row(0).value, 0xABCDu);
    EXPECT_TRUE(editor.StoreCellText(0, column::kComment, "Pumpe\tan"));
    // The comment is cut at the tab, the character that also separates the columns in PrintLines.
    EXPECT_EQ(editor.CellText(0, column::kComment), "Pumpe");
}

// Closing a table asks whether to save it once an edit changed it: a text
// stored as it stood, a refused one or a move is no change.
TEST_F(StatusEditorTest, OnlyEditsThatChangeTheTableCountAsChanges)
{
    addRows(table, { { "MW 2", "KH", "1" }, { "" } });
    int edits = 0;
    // The callback refers to a local while the editor belongs to the fixture, so nothing may edit
    // the table once this body has ended.
    editor.edited = [&] { ++edits; };
    EXPECT_TRUE(editor.StoreCellText(0, column::kOperand, "MW 2"));
    EXPECT_TRUE(editor.StoreCellText(0, column::kFormat, "KH"));
    EXPECT_TRUE(editor.StoreCellText(0, column::kComment, ""));
    EXPECT_FALSE(editor.StoreCellText(1, column::kOperand, "XY 9"));
    editor.NextCell({ 1, column::kComment }, false);
    EXPECT_EQ(edits, 0);
    EXPECT_TRUE(editor.StoreCellText(0, column::kOperand, "MW 4"));
    EXPECT_TRUE(editor.StoreCellText(0, column::kValue, "0002"));
    EXPECT_TRUE(editor.InsertRowBefore(0));
    EXPECT_TRUE(editor.RemoveRowAt(0));
    // Two stored texts, one insertion and one removal. Removing the inserted row brings the old
    // rows back, yet both steps count.
    EXPECT_EQ(edits, 4);
}

// A force table refused "A 5.1" with the message of a wrong operand: it
// says which operands it takes when a status table would take the text,
// and a text that is no operand at all keeps the plain message.
TEST_F(StatusEditorTest, AForceTableSaysWhichOperandsItTakes)
{
    table.SetKind(kind::kForce);
    addRows(table, { { "" } });
    // An output bit is refused here, while the output byte "AB 5" below is accepted.
    EXPECT_FALSE(editor.StoreCellText(0, column::kOperand, "A 5.1"));
    EXPECT_EQ(app.asked(int32_t(msg::kForceOperandsOnly)), 1);
    EXPECT_FALSE(editor.StoreCellText(0, column::kOperand, "XY 9"));
    EXPECT_EQ(app.asked(int32_t(msg::kBadOperand)), 1);
    EXPECT_TRUE(editor.StoreCellText(0, column::kOperand, "AB 5"));
}

TEST_F(StatusEditorTest, KeysMoveAddAndRemoveRows)
{
    addRows(table, { { "MW 2" } });
    EXPECT_EQ(editor.NextCell({ 0, column::kComment }, false), (CellPos { 1, column::kOperand }));
    EXPECT_EQ(table.RowCount(), 2u) << "Tab after the last column of the last row appends a row";
    // Going back from the first column leads to the last column of the row above; in the very
    // first cell the position stays.
    EXPECT_EQ(editor.NextCell({ 1, column::kOperand }, true), (CellPos { 0, column::kComment }));
    EXPECT_EQ(editor.NextCell({ 0, column::kOperand }, true), (CellPos { 0, column::kOperand }));
    EXPECT_TRUE(editor.InsertRowBefore(0));
    EXPECT_EQ(table.RowCount(), 3u);
    EXPECT_FALSE(editor.InsertRowBefore(2)) << "not on the last row";
    // Three rows shrink to one with two removals, so the third call meets the last remaining row.
    EXPECT_TRUE(editor.RemoveRowAt(0));
    EXPECT_TRUE(editor.RemoveRowAt(0));
    EXPECT_FALSE(editor.RemoveRowAt(0)) << "a table of one row keeps it";
}

TEST_F(StatusEditorTest, TheRangeFillCountsBytes)
{
    // One fill: inserted holds the numbers of the new rows in order, edited the number the
    // dialog's own row ends with, behind them.
    struct Case
    {
        const char* operand;
        const char* range;
        std::vector<int> inserted;
        int edited;
    };
    // "#8" means eight bytes: MW 10 gives four words, 10 to 16, and the edited row moves on to 18.
    // Data words are numbered by word, so "#4" from DW 5 gives 5 and 6. An end operand is where
    // the edited row itself stops, an empty range inserts five rows here, and a bit operand is not
    // filled. EW 124 stops at 126 although 100 bytes were asked for.
    const Case cases[] = {
        { "MW 10", "#8", { 10, 12, 14, 16 }, 18 },
        { "DW 5", "#4", { 5, 6 }, 7 },
        { "MB 16", "MB 20", { 16, 17, 18, 19 }, 20 },
        { "MD 0", "", { 0, 4, 8, 12, 16 }, 20 },
        { "M 3.1", "#8", {}, 3 },
        { "EW 124", "#100", { 124 }, 126 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operand) + " " + c.range);
        StatusTable t;
        t.SetS7Mode(false);
        addRows(t, { { c.operand, "KH" } });
        StatusEditor e(t, host);
        VariableDialogData d = e.DialogDataFor(0);
        d.range = c.range;
        e.ApplyDialog(0, d);
        ASSERT_EQ(t.RowCount(), c.inserted.size() + 1);
        for (size_t i = 0; i < c.inserted.size(); ++i)
            EXPECT_EQ(t.Row(i).number, c.inserted[i]);
        EXPECT_EQ(t.rows.back()->number, c.edited);
    }
}

TEST_F(StatusEditorTest, TheDialogMapsFormatsToItsButtons)
{
    addRows(table, { { "MD 4", "KD", "5" } });
    VariableDialogData d = editor.DialogDataFor(0);
    EXPECT_EQ(d.formatButton, 7);
    EXPECT_EQ(d.operand, "MD   4");
    // A count of zero inserts nothing and leaves just the edited row, whereas an empty range would
    // fill.
    d.range = "#0";
    editor.ApplyDialog(0, d);
    EXPECT_EQ(table.Row(0).Format(), format::kKG) << "a decimal double word comes back as KG";

    const std::vector<std::string> lines = editor.PrintLines();
    // One row gives two lines, the row's own being the second.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("MD   4\tKG\t", 0), 0u);
}

} // namespace
} // namespace tarlon::status::test
