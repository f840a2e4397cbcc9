// Block listings on the recording printer: the printed page range, page
// breaks, two-sided printing in two passes, the network comments and symbol
// lists collected for printing, and the columns of a line with symbols.

#include "printing/ListingPrintJob.h"

#include "RecordingSurface.h"

#include "directory/core/ProgramFixture.h"
#include "document/CS5Doc.h"
#include "platform/ResourceStrings.h"
#include "stl/FrontDoor.h"
#include "stl/LineTypes.h"
#include "stl/StlTestSupport.h"
#include "support/TestEnvironment.h"
#include "support/fakeplc/FakeAppContext.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::lists;
using namespace tarlon::lists::test;
using namespace tarlon::test;

namespace {

// The page number of the header's date row; 0 for a page without one.
int pageNumber(const RecordingSurface::Page& page)
{
    // The first match in drawing order counts. The number starts 6 characters on, behind "Seite ",
    // and stoi stops at the first character that is no digit.
    for (const auto& t : page.texts) {
        const size_t at = t.text.find("Seite ");
        if (at != std::string::npos)
            return std::stoi(t.text.substr(at + 6));
    }
    return 0;
}

// The numbers of the pages that carry something, in the order they came
// out.
std::vector<int> pageNumbers(const RecordingSurface& dc)
{
    // A page with text but without a header row enters as 0, so it shows up in the comparisons
    // instead of vanishing.
    std::vector<int> out;
    for (const auto& page : dc.pages)
        if (!page.texts.empty())
            out.push_back(pageNumber(page));
    return out;
}

// Sets up one block, a recording surface and a job that is ready to print. The tests change the
// job or the surface and then call PrintListing, or call the steps behind it directly. engine and
// app are declared before doc, so they exist before it and outlive it.
struct ListingFixture : testing::Test
{
    stl::test::S5Engine engine;
    FakeAppContext app;
    CS5Doc doc;
    RecordingSurface dc;
    ListingJob job;

    void SetUp() override
    {
        doc.SetPathName("/w/ANLAGEST.S5D");
        // OB 1: "L KB 0" to "L KB 34" and BE: 36 statement lines.
        std::vector<uint8_t> ob(10, 0);
        // Each pass adds a two-byte statement whose second byte counts up, so a KB number found on
        // a page tells which statement was printed there. With 10 bytes in front and two for BE,
        // the image has 10 + 70 + 2 = 82 bytes.
        for (int i = 0; i < 35; ++i)
            ob.insert(ob.end(), { 0x28, uint8_t(i) });
        ob.insert(ob.end(), { 0x65, 0x00 });
        putImage(doc.GetProgramFile(), keyOf(16, 1), ob);
        // The block went straight into the program file, so the key lists are rebuilt before
        // FindKey searches for it. Its result is dereferenced below without a check.
        doc.RebuildKeyLists();
        job.source.document = &doc;
        job.source.key = *doc.FindKey(keyOf(16, 1));
        job.heading = HeadingOf(&doc, job.source.key, false);
        // Rows of 100 pixels on a page of 1000: 10 rows, 7 of them for lines.
        job.settings.printFont = { -100, 0, 400, false, "Mono" };
        // Without margins the rows start at multiples of 100, which the position checks of the
        // footer test count on.
        job.settings.marginLeft = job.settings.marginRight = 0;
        job.settings.marginTop = job.settings.marginBottom = 0;
        job.screenDpiX = job.screenDpiY = 600;
        dc.height = 1000;
    }
    // Counts the lines of the whole listing, since no print settings are passed. A null list
    // counts as 0.
    size_t lineCount()
    {
        stl::LineListPtr lines = PrintLinePage(job.source, nullptr);
        return lines ? lines->size() : 0;
    }
};

} // namespace

TEST_F(ListingFixture, ThePagesChosenArePrintedAndTheJobEndsAfterTheLast)
{
    // More than 35 lines at 7 a page need a sixth page, so ending after page 5 is the work of
    // toPage and not of the lines running out.
    ASSERT_GT(lineCount(), 5u * 7u); // six pages
    job.fromPage = 3;
    job.toPage = 5;
    std::vector<uint32_t> shown;
    ASSERT_EQ(PrintListing(dc, job, { {}, [&](uint32_t page) { shown.push_back(page); } }),
        ListingJobResult::Printed);
    EXPECT_EQ(pageNumbers(dc), (std::vector<int> { 3, 4, 5 }));
    EXPECT_EQ(shown, (std::vector<uint32_t> { 1, 2, 3, 4, 5 })) << "pages 1 and 2 are laid out, not drawn";
    EXPECT_TRUE(dc.outside.empty());
    // Page 3 begins with the 15th line of the listing.
    const std::string first = dc.pageText(0);
    EXPECT_NE(first.find("KB  13"), std::string::npos) << first;
    // The range is held in the state behind printState(), not just in the job. It is wide open
    // again after printing, so pages 3 to 5 do not limit a later job.
    EXPECT_EQ(printState().printFrom, 1u);
    EXPECT_EQ(printState().printTo, 65535u);
}

TEST_F(ListingFixture, TwoSidedPrintingPrintsTheOddPagesThenTheEvenOnes)
{
    // 36 lines: pages of 7 lines give six pages; five with 30 lines.
    stl::LineListPtr lines = PrintLinePage(job.source, nullptr);
    // At 7 lines a page, 33 lines fill four pages and part of a fifth. The odd total makes the
    // passes unequal: three pages, then two.
    lines->resize(33);
    // The source holds a bare pointer to the list, so lines must stay alive until PrintListing has
    // returned.
    job.source.lines = lines.get();
    job.settings.twoSided = true;
    ASSERT_EQ(PrintListing(dc, job), ListingJobResult::Printed);
    // The question comes once, between the two passes, when the paper has to be turned.
    EXPECT_EQ(app.asked(print_msg::kSecondPass), 1);
    EXPECT_EQ(pageNumbers(dc), (std::vector<int> { 1, 3, 5, 2, 4 }));
}

TEST_F(ListingFixture, APageBreakLineEndsThePageAndIsNotPrinted)
{
    stl::LineListPtr lines = PrintLinePage(job.source, nullptr);
    // The break goes in ahead of the fourth line. Without it, KB 3 would still fit on the first
    // page of 7 lines, so its absence there shows that the page ended early.
    auto it = std::next(lines->begin(), 3);
    stl::TextLine pageBreak = *it;
    // The line is a copy of a statement line, so its old text is blanked first. Otherwise remains
    // of the statement would stand beside the page break text.
    stl::BlankColumns(pageBreak, 0, stl::kLineWidth);
    stl::PutText(pageBreak, 1, platform::LoadResString(print_msg::kPageBreak2));
    lines->insert(it, pageBreak);
    job.source.lines = lines.get();
    ASSERT_EQ(PrintListing(dc, job), ListingJobResult::Printed);
    ASSERT_GE(dc.pages.size(), 2u);
    EXPECT_EQ(dc.pageText(0).find(platform::LoadResString(print_msg::kPageBreak2)), std::string::npos);
    EXPECT_NE(dc.pageText(1).find("KB   3"), std::string::npos) << "the next page goes on after the break";
    EXPECT_EQ(dc.pageText(0).find("KB   3"), std::string::npos);
}

TEST_F(ListingFixture, TheSelectionChosenPrintsOnlyTheSelectedLines)
{
    stl::LineListPtr lines = PrintLinePage(job.source, nullptr);
    ListingSource selected = job.source;
    selected.lines = lines.get();
    // Both positions count from 0 and both ends are included: 2 to 4 gives three lines, beginning
    // with the third line of the list.
    selected.firstSelected = 2;
    selected.lastSelected = 4;
    PrintInfo info;
    // Having a selection is not enough. Until selectionOnly is set in the print info, the whole
    // list comes back.
    EXPECT_EQ(PrintLinePage(selected, &info)->size(), lines->size()) << "the selection was not chosen";
    info.selectionOnly = true;
    stl::LineListPtr printed = PrintLinePage(selected, &info);
    ASSERT_EQ(printed->size(), 3u);
    EXPECT_EQ(std::string(printed->front().text, 20), std::string(std::next(lines->begin(), 2)->text, 20));
}

TEST_F(ListingFixture, NoLinesPrintNothingAndAFailedPageStopsTheJob)
{
    // The fixture holds no block under this key, so the job ends before a page is started.
    job.source.key = keyOf(4, 99);
    EXPECT_EQ(PrintListing(dc, job), ListingJobResult::NoLines);
    EXPECT_TRUE(dc.pages.empty());

    // The valid key is put back so that the next two results come from the surface and the
    // callback, not from a lack of lines.
    job.source.key = *doc.FindKey(keyOf(16, 1));
    dc.failStart = true;
    EXPECT_EQ(PrintListing(dc, job), ListingJobResult::Failed);
    dc.failStart = false;
    int polls = 0;
    // The callback asks to stop at its second call, so the job ends with two pages recorded, well
    // short of the full listing.
    EXPECT_EQ(PrintListing(dc, job, { [&] { return ++polls == 2; }, {} }), ListingJobResult::Aborted);
    EXPECT_EQ(dc.pages.size(), 2u);
}

TEST_F(ListingFixture, TheFooterTakesTheRowsBelowTheBody)
{
    TempDir dir;
    CPrintFooter footer;
    CPrintFooter::LoadTemplate(footer.text.data(), 80);
    ASSERT_EQ(CPrintFooter::Save((dir / "F.INI").string(), footer.text.data(), 80, false, false), 1);
    job.settings.printFooter = true;
    // With the drawn border off, the frame consists of characters, so the last text on the page is
    // the footer's bottom edge.
    job.settings.graphicBorder = false;
    job.settings.footerFile = (dir / "F.INI").string();
    dc.height = 1800; // 18 rows: 8 for the footer
    ASSERT_EQ(PrintListing(dc, job), ListingJobResult::Printed);
    const auto& texts = dc.pages.at(0).texts;
    ASSERT_GE(texts.size(), 8u);
    const auto& last = texts.back();
    EXPECT_EQ(last.y, 1700); // row 7 of the footer below 10 rows
    EXPECT_EQ(last.text.substr(0, 2), "+-");
    // The row above the bottom edge carries the page number as four digits in columns 75 to 78,
    // counted from 0.
    EXPECT_EQ(texts[texts.size() - 2].text.substr(75, 4), "0001");
}

TEST_F(ListingFixture, ANetworksCommentAndItsSymbolsAreInsertedForPrinting)
{
    // Builds a comment line as the document keeps it: blanks over the full width, the text from
    // column 0, and the byte A6 right behind it as end mark. A text that fills the line gets no
    // mark, as there is no room for one.
    auto docLine = [](int type, const std::string& text) {
        stl::TextLine line = stl::NewClearedLine();
        line.lineType = type;
        stl::BlankColumns(line, 0, stl::kLineWidth);
        stl::PutText(line, 0, text);
        line.textLength = uint8_t(text.size());
        if (line.textLength < stl::kLineWidth)
            line.text[line.textLength] = char(0xA6);
        return line;
    };
    // Network 1 has one line of comment, network 2 is followed at once by network 3, and network 3
    // has just an empty line. Network 4 has no heading at all, so the loop below covers three ways
    // of having nothing to print.
    stl::LineList notes { docLine(30, "$1   @"), docLine(30, "Counts the parts"), docLine(30, "$2   @"),
        docLine(30, "$3   @"), docLine(30, "") };
    stl::LineList printed;
    InsertNetworkComment(printed, printed.end(), 1, notes);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(stl::test::field(printed.front(), 0, 40), "Counts the parts") << "the end mark prints as a blank";
    EXPECT_EQ(printed.front().network, 1);
    for (unsigned network : { 2u, 3u, 4u }) {
        stl::LineList none;
        InsertNetworkComment(none, none.end(), network, notes);
        EXPECT_TRUE(none.empty()) << "network " << network;
    }

    // The symbols of a network in the order of their last use, between
    // blank lines; a network without symbols gets one blank line.
    stl::LineListPtr lines = PrintLinePage(job.source, nullptr);
    const size_t before = lines->size();
    InsertNetworkSymbols(doc, *lines, lines->end(), 1);
    EXPECT_EQ(lines->size(), before + 1);
    // KB3 is listed ahead of KB1 to show that the output follows the use in the block and not this
    // table. The block does not use E0.0, so it gets no line.
    doc.SetSymbols({ symbols::MakeSymbolEntry("KB3", "DREI", "Drei Teile"),
        symbols::MakeSymbolEntry("KB1", "EINS", "Ein Teil"), symbols::MakeSymbolEntry("E0.0", "TASTER", "Start") });
    // The list is built afresh, because the earlier call has already added a blank line to the old
    // one.
    lines = PrintLinePage(job.source, nullptr);
    InsertNetworkSymbols(doc, *lines, lines->end(), 1);
    ASSERT_EQ(lines->size(), before + 4);
    // The four added lines are a blank, KB1, KB3 and a blank, so three steps back from the end
    // lead to KB1.
    auto it = std::prev(lines->end(), 3);
    EXPECT_EQ(it->lineType, stl::LtSymbol);
    EXPECT_EQ(stl::test::field(*it, 0, 14), "KB1         =");
    EXPECT_NE(std::string(it->text, 120).find("EINS"), std::string::npos);
    EXPECT_NE(std::string(it->text, 200).find("Ein Teil"), std::string::npos);
    EXPECT_EQ(stl::test::field(*std::next(it), 0, 3), "KB3");
}

TEST_F(ListingFixture, ASymbolsFieldIsCutAndTheFieldsBehindItMove)
{
    engine.context().settings.symbolicDisplay = true;
    stl::LineListPtr lines = PrintLinePage(job.source, nullptr);
    stl::TextLine line = *std::next(lines->begin(), 2);
    ASSERT_TRUE(stl::IsStatementLineType(line.lineType));
    const int operand = stl::GetOperandCol(line.lineType);
    // The 30 characters are longer than the print length of 24 set below, so the field has to be
    // cut.
    stl::PutText(line, operand, std::string(30, 'S'));
    line.flags |= stl::LineSymbolic;
    // PrintListLine is called without PrintListing around it, so the state it works on is filled
    // by hand. Page 1 must lie within the range from printFrom to printTo for the line to be
    // drawn.
    PrintState& s = printState();
    s.settings.symbolPrintLength = 24;
    s.pageCounter = 1;
    s.printFrom = 1;
    s.printTo = 65535;
    s.left = 0;
    dc.setFont({ -100, 0, 400, false, "Mono" });
    dc.startPage();
    ASSERT_TRUE(PrintListLine(dc, line, 3, "0000  "));
    const auto& texts = dc.pages.back().texts;
    const auto symbol = std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.text[0] == 'S'; });
    ASSERT_NE(symbol, texts.end());
    EXPECT_EQ(symbol->text.size(), 25u);
    // The prefix "0000  " takes 6 columns and a column is 50 pixels wide. An operand in column 20,
    // for example, would start at (6 + 20) * 50 = 1300.
    EXPECT_EQ(symbol->x, (6 + operand) * 50);
    // The prefix is recorded without its two trailing blanks.
    EXPECT_EQ(texts.front().text, "0000");
}
