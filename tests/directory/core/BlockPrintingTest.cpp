// Printing the selected blocks and the block list onto a recorded job.

#include "directory/core/BlockPrinting.h"

#include "blocks/BlockNames.h"
#include "directory/core/DirectoryRows.h"
#include "program/ProgramDoc.h"
#include "stl/StlTestSupport.h"
#include "support/fakeplc/FakeAppContext.h"

#include "ProgramFixture.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::directory;
using namespace tarlon::test;

namespace {

// Tests printing the selected blocks and the block list, with a job that keeps its pages in
// memory. The printing code calls begin with a title, sends pages of at most linesPerPage lines,
// and closes with end or, when a page fails or Esc is seen, with abort. Fields set before a run
// make begin refuse or one page fail; the fields filled during the run are what the tests check.
// Nothing resets a job, so a case that must count its pages from zero needs a fresh one.
struct RecordedJob : PrintJob
{
    bool starts = true;
    int perPage = 4;
    int failPage = 0; // the page (from 1) that fails; 0: none
    std::string title;
    std::vector<std::pair<std::string, std::vector<std::string>>> pages;
    bool ended = false;
    bool aborted = false;
    bool begin(const std::string& t) override
    {
        title = t;
        return starts;
    }
    int linesPerPage() const override { return perPage; }
    bool printPage(const std::string& heading, const std::vector<std::string>& lines) override
    {
        pages.emplace_back(heading, lines);
        // The page is recorded before the result is worked out, so a failing page is counted too:
        // with failPage 2 the second call makes the size 2 and returns false. With 0 no page
        // fails, as the size is at least 1 here.
        return int(pages.size()) != failPage;
    }
    void end() override { ended = true; }
    void abort() override { aborted = true; }
    std::vector<std::string> headings() const
    {
        std::vector<std::string> out;
        // Joins neighbouring pages of one heading into a single entry. Only the last entry is
        // compared, so a heading that came back later would be listed again.
        for (const auto& page : pages)
            if (out.empty() || out.back() != page.first)
                out.push_back(page.first);
        return out;
    }
};

struct PrintFixture : testing::Test
{
    stl::test::S5Engine engine;
    FakeAppContext app;
    ProgramDoc doc;
    RecordedJob job;

    void SetUp() override
    {
        doc.SetPathName("/w/ANLAGEST.S5D");
        ProgramFile& program = doc.program().GetProgramFile();
        // OB 1: ten statements "L KB 1" and BE; DB 2 with three words; a DB
        // pre-header.
        std::vector<uint8_t> ob(10, 0);
        // Ten zero bytes stand for the header; ten statements of two bytes and two bytes for BE
        // bring the image to 32 bytes.
        for (int i = 0; i < 10; ++i)
            ob.insert(ob.end(), { 0x28, 0x01 });
        ob.insert(ob.end(), { 0x65, 0x00 });
        putImage(program, keyOf(16, 1), ob);
        // Ten zero header bytes, then the words 1, 2 and 3 with the high byte first.
        putImage(program, keyOf(1, 2), { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 3 });
        putImage(program, keyOf(6, 2), std::vector<uint8_t>(12, 0));
        doc.program().RebuildKeyLists();
    }
    void select(std::initializer_list<BlockKey> keys)
    {
        for (const BlockKey& key : keys)
            doc.program().FindKey(key)->selected = 1;
    }
};

} // namespace

TEST_F(PrintFixture, SelectedBlocksPrintInOneJobAndPreHeadersAreSkipped)
{
    select({ keyOf(16, 1), keyOf(1, 2), keyOf(6, 2) });
    ASSERT_TRUE(PrintSelectedBlocks(doc, job));
    EXPECT_TRUE(job.ended);
    EXPECT_FALSE(job.aborted);
    EXPECT_EQ(job.title, doc.GetTitle());
    std::vector<std::string> names;
    for (const std::string& heading : job.headings())
        names.push_back(heading.substr(0, 2));
    EXPECT_EQ(names, (std::vector<std::string> { "OB", "DB" }));
    // The OB's listing takes several pages of four lines.
    size_t obPages = 0;
    bool statement = false;
    for (const auto& [heading, lines] : job.pages) {
        if (heading.substr(0, 2) != "OB")
            continue;
        ++obPages;
        EXPECT_LE(lines.size(), 4u);
        for (const std::string& line : lines)
            statement = statement || line.find("L    KB   1") != std::string::npos;
    }
    // Ten statements and BE make at least eleven lines, and four to a page that takes three pages.
    EXPECT_GE(obPages, 3u);
    EXPECT_TRUE(statement);
}

TEST_F(PrintFixture, EscAFailedPageOrNoSelectionEndTheJob)
{
    EXPECT_FALSE(PrintSelectedBlocks(doc, job));
    EXPECT_EQ(app.asked(5110), 1);
    EXPECT_TRUE(job.pages.empty());

    select({ keyOf(16, 1), keyOf(1, 2) });
    job.failPage = 2;
    EXPECT_FALSE(PrintSelectedBlocks(doc, job));
    EXPECT_TRUE(job.aborted);
    // The OB needs at least three pages, so page 2 fails inside it and the DB must not start.
    EXPECT_EQ(job.pages.size(), 2u); // no further page, no further block

    RecordedJob escaped;
    // Starts the count of Esc tests again, so that the runs above do not use up the three.
    app.escapeTests = 0;
    app.escapeAtTest = 3; // during the OB's pages
    EXPECT_FALSE(PrintSelectedBlocks(doc, escaped));
    EXPECT_TRUE(escaped.aborted);
    EXPECT_EQ(escaped.headings().size(), 1u);

    RecordedJob refused;
    refused.starts = false;
    EXPECT_FALSE(PrintSelectedBlocks(doc, refused));
    EXPECT_EQ(app.asked(msg::kPrintCannotStart), 1);
}

TEST_F(PrintFixture, BlockListFollowsTheDirectorysRows)
{
    DirectoryRows rows(doc.program(), kDefaultFilter);
    rows.RebuildRowList();
    // The OB image has 32 bytes and the DB image 16, so this order puts the OB into row 0.
    rows.sortBy(Column::Length, true);
    const std::vector<std::string> five = BlockListLines(rows, {});
    ASSERT_EQ(five.size(), 2u); // the pre-header is filtered out
    EXPECT_EQ(five[0].substr(0, 2), "OB"); // the longest first, as sorted
    // A blank follows each cell, the last one too, so a further column just appends its text and a
    // blank, as the check with comments relies on.
    EXPECT_EQ(five[0], rows.cellText(0, Column::Name) + " " + rows.cellText(0, Column::Length) + " "
            + rows.cellText(0, Column::Address) + " " + rows.cellText(0, Column::Library) + " "
            + rows.cellText(0, Column::BlockName) + " ");
    BlockListOptions withComments;
    withComments.symbolComments = true;
    EXPECT_EQ(BlockListLines(rows, withComments)[0], five[0] + rows.cellText(0, Column::Description) + " ");

    ASSERT_TRUE(PrintBlockList(doc, rows, {}, job));
    EXPECT_EQ(job.title, "/w/ANLAGEST.S5D");
    // Two rows fit on one page of four lines, so that page must hold exactly the lines built above
    // with the same options.
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_EQ(job.pages[0].second, five);
}
