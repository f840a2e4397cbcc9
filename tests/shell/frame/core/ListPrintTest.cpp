#include "shell/frame/core/ListPrint.h"

#include <gtest/gtest.h>

using namespace tarlon::shell;

TEST(ListPrint, ExpandTabs)
{
    ColumnTable four;
    four.fill(4);
    ColumnTable measured {};
    measured[0] = 6;
    measured[1] = 3;
    struct Row
    {
        const char* line;
        const ColumnTable* widths;
        const char* expanded;
    };
    const Row rows[] = {
        { "a\tb\tc", &four, "a   b   c" },
        { "abcdef\tb", &four, "abcdefb" }, // a long field is not cut; the next one moves right
        { "ab\tc\td", &measured, "ab    c  d" },
        { "no tabs", &four, "no tabs" },
        { "\t", &four, "    " },
    };
    for (const Row& row : rows)
        EXPECT_EQ(ExpandTabs(row.line, *row.widths), row.expanded) << row.line;

    // Beyond the sixteen fields of the table the fields stay apart by one
    // blank (the table is never written past its end).
    std::string many;
    for (int i = 0; i < 20; ++i)
        many += "x\t";
    std::string expected;
    for (int i = 0; i < 16; ++i)
        expected += "x   ";
    expected += "x x x x ";
    EXPECT_EQ(ExpandTabs(many, four), expected);
}

TEST(ListPrint, PagesTitlesAndSheets)
{
    std::vector<ListPrintLine> lines;
    for (int i = 0; i < 61; ++i)
        lines.push_back({ "line " + std::to_string(i), i == 60 });
    ListPrintOptions options;
    EXPECT_EQ(ListPrintLayout(lines, options, 60).pageCount(), 2);
    std::vector<ListPrintLine> ten(lines.begin(), lines.begin() + 10);
    EXPECT_EQ(ListPrintLayout(ten, options, 60).pageCount(), 1);
    EXPECT_EQ(ListPrintLayout({}, options, 60).pageCount(), 0);

    options.titles = { "Title", "Second" };
    const ListPrintLayout titled(lines, options, 60);
    EXPECT_EQ(titled.listLinesPerPage(), 58);
    EXPECT_EQ(titled.pageCount(), 2);
    EXPECT_EQ(titled.closingRow(), 61);
    const auto sheets = titled.sheets();
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[1].page, 2);
    ASSERT_EQ(sheets[1].rows.size(), 3u);
    EXPECT_TRUE(sheets[1].rows[2].marked);
    EXPECT_EQ(sheets[1].titles, options.titles);

    // Titles that leave no list line on the page: the page keeps one line,
    // and the titles that do not fit are left out.
    const ListPrintLayout crowded(ten, options, 2);
    EXPECT_EQ(crowded.listLinesPerPage(), 1);
    EXPECT_EQ(crowded.pageCount(), 10);
    EXPECT_EQ(crowded.sheets()[0].titles.size(), 1u);
    EXPECT_EQ(ListPrintLayout(ten, options, 0).listLinesPerPage(), 1);
}

TEST(ListPrint, LineWidthAndTheSecondSheet)
{
    std::vector<ListPrintLine> lines = { { std::string(10, 'a') + std::string(10, 'b') + "cc", true }, { "short", false } };
    ListPrintOptions options;
    options.lineWidth = 10 + 256; // the low byte counts
    options.twoSheets = true;
    options.secondColumn = 10;
    const auto sheets = ListPrintLayout(lines, options, 60).sheets();
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_FALSE(sheets[0].second);
    EXPECT_EQ(sheets[0].rows[0].text, std::string(10, 'a'));
    EXPECT_TRUE(sheets[1].second);
    EXPECT_EQ(sheets[1].rows[0].text, std::string(10, 'b'));
    EXPECT_TRUE(sheets[1].rows[0].marked); // the mark on every sheet
    EXPECT_EQ(sheets[1].rows[1].text, ""); // ends before the column: an empty row
}
