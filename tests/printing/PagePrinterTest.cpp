// The page services: margins, the printer font, the footer's place and
// font, the short date, the page header and the footer block, on a
// recording 600-dpi printer.

#include "printing/PagePrinter.h"

#include "RecordingSurface.h"

#include "document/CS5Doc.h"
#include "platform/ResourceStrings.h"
#include "settings/ProfileSettings.h"
#include "stl/StlTestSupport.h"
#include "support/TestEnvironment.h"
#include "support/fakeplc/FakeAppContext.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::lists;
using namespace tarlon::lists::test;
using namespace tarlon::test;

namespace {

// Drives the page services against a recording surface of 4800 x 6600 pixels and checks the texts
// and lines it kept. Margins, row height, page range and footer travel between the services
// through the one PrintState, so SetUp puts the fields used here back to known values before each
// test. SetUp also opens a page, because drawn output is read from the last recorded page. A test
// that draws more than once clears that page in between. TearDown takes back what would outlast
// the fixture: the clock pointer, the footer and the border setting.
struct PageFixture : testing::Test
{
    stl::test::S5Engine engine;
    FakeAppContext app;
    RecordingSurface dc;
    // A reference, not a copy: what a test sets here is what the page services read, and their
    // results come back through it.
    PrintState& s = printState();
    PrintClock clock { 2026, 3, 5, 14, 7, 9 };
    TempDir dir;

    void SetUp() override
    {
        setPrintClock(&clock);
        s.settings = PrintSettings();
        s.pageCounter = 1;
        s.printFrom = 1;
        // With the counter and printFrom at 1, this upper end keeps the page inside the printed
        // range unless a test moves them.
        s.printTo = 65535;
        s.footerOn = false;
        s.printFooter.reset();
        s.left = s.top = s.right = s.bottom = 0;
        // Agrees with the font set next: height 100 gives rows of 100 pixels and, on this surface,
        // columns of 50.
        s.lineHeight = 100;
        dc.setFont({ -100, 0, 400, false, "Mono" });
        // Without an open page the surface files texts under "outside", and pages.back() would be
        // taken from an empty vector.
        dc.startPage();
    }
    void TearDown() override
    {
        // The pointer leads to a member of this fixture, so it must be withdrawn before the
        // fixture is destroyed.
        setPrintClock(nullptr);
        s.printFooter.reset();
        shell::theSettings.graphicBorder = 1;
    }
    // A footer of that width from the form, for the job.
    void useFooter(int width)
    {
        s.footerOn = true;
        s.printFooter = std::make_unique<CPrintFooter>();
        CPrintFooter::LoadTemplate(s.printFooter->text.data(), width);
        // A failed ASSERT in a helper leaves only the helper; the calling test carries on.
        ASSERT_EQ(s.printFooter->width(), width);
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& t : dc.pages.back().texts)
            out.push_back(t.text);
        return out;
    }
};

} // namespace

TEST_F(PageFixture, MarginsComeFromCentimetresAndFallBackToNoneWhenWiderThanThePage)
{
    s.settings.marginLeft = 1.5f;
    s.settings.marginRight = 0.5f;
    s.settings.marginTop = 1.0f;
    s.settings.marginBottom = 30.0f; // 7086 pixels: more than the page
    // Each direction is judged by itself. Left and right fit and are kept, while the bottom margin
    // alone exceeds 6600 pixels and takes the top margin down to 0 with it, although 1 cm would
    // have fitted.
    ComputePrintMargins(dc);
    EXPECT_EQ(s.left, 354); // 600 x 1.5 / 2.54 = 354.33
    EXPECT_EQ(s.right, 118);
    EXPECT_EQ(s.top, 0);
    EXPECT_EQ(s.bottom, 0);
}

TEST_F(PageFixture, ThePrinterFontIsScaledToThePrinterAndGivesTheRowHeight)
{
    s.settings.printFont = { -13, 0, 400, false, "Courier New" };
    CreatePrinterFont(dc, 96, 96);
    EXPECT_EQ(s.printerFont.height, -81); // 13 x 600 / 96 = 81.25
    EXPECT_EQ(s.lineHeight, 81);
    // A font without a height takes the size the settings start with
    // rather than rows of one pixel.
    s.settings.printFont.height = 0;
    CreatePrinterFont(dc, 96, 96);
    EXPECT_EQ(s.lineHeight, 81);
}

TEST(ShortDate, ThePictureDecidesTheDigits)
{
    struct Row
    {
        const char* pattern;
        // A single "y" shows the year in two places with a blank for the leading zero, which 2026
        // could not show; 2006 gives " 6".
        int year;
        const char* date;
    } rows[] = {
        { "dd.MM.yyyy", 2026, "05.03.2026" },
        { "d.M.yy", 2026, "5.3.26" },
        { "d.M.y", 2006, "5.3. 6" },
        { "yyy-MM-dd", 2026, "2026-03-05" },
        { "M/d/yyyyy", 2026, "3/5/2026" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(FormatShortDate(row.pattern, row.year, 3, 5), row.date) << row.pattern;
}

TEST_F(PageFixture, TheHeaderNamesFileBlockLengthDateTimeAndPage)
{
    const std::string sixty = "C:\\" + std::string(51, 'A') + "\\X.S5D";
    ASSERT_EQ(sixty.size(), 60u);
    // 15 asks for all four low part bits. The second row lands at 20 + 100 = 120, one row height
    // below the first.
    PrintPageHeader(dc, nullptr, 10, 20, 15, sixty, "OB1", 12, 7);
    std::vector<std::string> rows = texts();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].find("Baustein OB1"), std::string::npos);
    EXPECT_NE(rows[0].find("Datei " + sixty), std::string::npos) << "60 characters are printed whole";
    EXPECT_NE(rows[0].find("nge 12"), std::string::npos);
    EXPECT_EQ(rows[1], std::string(40, ' ') + "05.03.2026  14:07:09    Seite 7");
    EXPECT_EQ(dc.pages.back().texts[1].y, 120);

    // 61 characters: the short form of the path; the date and the page
    // number switched off.
    const std::string longer = "C:\\" + std::string(20, 'A') + "\\B\\C\\" + std::string(27, 'D') + "\\X.S5D";
    ASSERT_EQ(longer.size(), 61u);
    s.settings.printDate = false;
    s.settings.printPageNumber = false;
    dc.pages.back().texts.clear();
    PrintPageHeader(dc, nullptr, 0, 0, 15, longer, "OB1", 12, 7);
    rows = texts();
    EXPECT_EQ(rows[0].find(longer), std::string::npos);
    EXPECT_NE(rows[0].find("..."), std::string::npos);
    // The two blanks before the time belong to the time and stay when the date goes; the four
    // blanks after it go with the page number.
    EXPECT_EQ(rows[1], std::string(40, ' ') + "  14:07:09");

    // No file name part while "Dateiname drucken" is off.
    s.settings.printFileName = false;
    dc.pages.back().texts.clear();
    PrintPageHeader(dc, nullptr, 0, 0, kHeaderFile, longer, {}, 0, 1);
    // The first row is still drawn, as an empty text. There is no second row, since only the file
    // part was asked for.
    EXPECT_EQ(texts(), std::vector<std::string> { "" });
}

TEST_F(PageFixture, TheBlocksSymbolHasARowOfItsOwnWithSymbolsShown)
{
    CS5Doc doc;
    doc.SetSymbols({ symbols::MakeSymbolEntry("OB1", "ZYKLUS", "Der Hauptzyklus") });
    engine.context().settings.symbolicDisplay = true;
    // The symbol is stored under "OB1" and found for "OB001": leading zeros in the block number do
    // not matter.
    PrintPageHeader(dc, &doc, 0, 0, kHeaderBlock | kHeaderDate, {}, "OB001", 0, 1);
    const auto& drawn = dc.pages.back().texts;
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[1].y, 100);
    EXPECT_NE(drawn[1].text.find("ZYKLUS"), std::string::npos);
    EXPECT_NE(drawn[1].text.find(" : Der Hauptzyklus"), std::string::npos);
    EXPECT_EQ(drawn[2].y, 200) << "the date row moves below the symbol row";

    dc.pages.back().texts.clear();
    PrintPageHeader(dc, &doc, 0, 0, kHeaderBlock | kHeaderDate, {}, "PB002", 0, 1);
    EXPECT_EQ(dc.pages.back().texts.size(), 2u) << "a block without symbol has no symbol row";
}

TEST_F(PageFixture, TheFooterCarriesThePageNumberInFourDigits)
{
    // Without the ruled frame each footer row is drawn as one text, so the index into texts() is
    // the row number.
    s.settings.graphicBorder = false;
    useFooter(80);
    struct Row
    {
        uint32_t page;
        const char* shown;
    } rows[] = { { 7, "0007" }, { 12345, "1234" } };
    // Both pages go through the same footer, so the second number overwrites the digits of the
    // first. Of 12345 the first four digits stay, and the number never grows beyond columns 75-78.
    for (const Row& row : rows) {
        dc.pages.back().texts.clear();
        PrintFooterBlock(dc, 0, 1000, *s.printFooter, row.page);
        ASSERT_EQ(texts().size(), 8u);
        EXPECT_EQ(texts()[6].substr(75, 4), row.shown);
        EXPECT_EQ(dc.pages.back().texts[6].y, 1600);
    }
    // 132 columns: row 5, columns 127-130.
    useFooter(132);
    dc.pages.back().texts.clear();
    PrintFooterBlock(dc, 0, 0, *s.printFooter, 42);
    EXPECT_EQ(texts()[5].substr(127, 4), "0042");

    // A page outside the printed range draws nothing, but the number is
    // written all the same.
    s.pageCounter = 2;
    // The counter, 2, lies before the first page to print. The 9 passed in would be within the
    // range, so it is the counter that decides.
    s.printFrom = 3;
    dc.pages.back().texts.clear();
    PrintFooterBlock(dc, 0, 0, *s.printFooter, 9);
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(std::string(s.printFooter->row(5, 132).substr(127, 4)), "0009");
}

TEST_F(PageFixture, TheRuledFooterPrintsItsCellsAndDrawsTheFrame)
{
    useFooter(80);
    PrintFooterBlock(dc, 0, 0, *s.printFooter, 1);
    const auto& page = dc.pages.back();
    EXPECT_EQ(page.lines.size(), 6u); // 3 horizontal, 3 vertical
    for (const auto& t : page.texts)
        EXPECT_EQ(t.text.find('|'), std::string::npos) << "no frame characters: " << t.text;
    // The frame rows 0, 3 and 7 are drawn as lines and give no text.
    EXPECT_EQ(page.texts.size(), 10u); // rows 1, 2, 4, 5, 6 with two cells each
    // Column 79 of a 50-pixel column: 79 x 50 + 25.
    EXPECT_EQ(page.lines[0].x2, 3975);

    // A proportional font without the frame prints no footer.
    s.settings.graphicBorder = false;
    dc.proportional = true;
    // The whole page is replaced, not just its texts, because the six lines of the first call
    // would otherwise still be there.
    dc.pages.back() = {};
    PrintFooterBlock(dc, 0, 0, *s.printFooter, 1);
    EXPECT_TRUE(dc.pages.back().texts.empty());
    EXPECT_TRUE(dc.pages.back().lines.empty());
}

TEST_F(PageFixture, AFrameWithRowsOfOnePixelIsSwitchedOffForGood)
{
    useFooter(80);
    s.lineHeight = 1;
    dc.setFont({ -1, 0, 400, false, "Mono" });
    PrintFooterBlock(dc, 0, 0, *s.printFooter, 1);
    EXPECT_EQ(app.reported(print_msg::kNoFrameFooter), 1);
    EXPECT_EQ(shell::theSettings.graphicBorder, 0);
    // The job holds its own setting beside the program's, and both must go off.
    EXPECT_FALSE(s.settings.graphicBorder);
    EXPECT_EQ(texts().size(), 8u) << "printed as text instead";
}

TEST_F(PageFixture, AFooterTooWideShrinksUntilItFitsAndTheBodyKeepsTheRest)
{
    s.settings.printFont = { -100, 0, 400, false, "Mono" };
    // CreatePrinterFont is not called here, so the printer font is filled by hand to match the
    // surface's font.
    s.printerFont = s.settings.printFont;
    useFooter(80);
    // 80 columns of 50 pixels fit the 4800 pixels of the page.
    PrepareFooterLayout(dc);
    // The footer needs 80 x 50 = 4000 pixels and keeps its size: 8 rows of 100 leave 5800 pixels,
    // or 58 body rows.
    EXPECT_EQ(s.linesPerPage, (6600 - 800) / 100);

    // On a page of 2000 pixels the footer takes 25 pixels a column at
    // most: rows of 50.
    dc.width = 2000;
    PrepareFooterLayout(dc);
    // 2000 / 80 = 25 pixels a column means a font 50 high. The footer takes 400 pixels, and the
    // remaining 6200 hold 62 body rows, still 100 high.
    EXPECT_EQ(s.linesPerPage, (6600 - 8 * 50) / 100);
    dc.pages.back() = {};
    s.settings.graphicBorder = false;
    PrintFooterBlock(dc, 0, 0, *s.printFooter, 1);
    ASSERT_EQ(dc.pages.back().texts.size(), 8u);
    EXPECT_EQ(dc.pages.back().texts[1].y, 50) << "row 1 of the fitted footer";
    EXPECT_EQ(dc.font().height, -100) << "the page's font comes back";
    // Had the footer's 50 stayed here, body rows drawn afterwards would overlap.
    EXPECT_EQ(s.lineHeight, 100);

    s.footerOn = false;
    PrepareFooterLayout(dc);
    EXPECT_EQ(s.linesPerPage, 66);
}

TEST_F(PageFixture, AFooterFileThatCannotBeUsedTurnsTheFooterOffSilently)
{
    struct Row
    {
        const char* name;
        std::string bytes;
        bool on;
    } rows[] = {
        { "80 columns", "+" + std::string(78, '-') + "+" + std::string(560, ' '), true },
        { "no frame line", std::string(640, ' '), false },
        { "wrong size", std::string(700, ' '), false },
    };
    for (const Row& row : rows) {
        writeFile(dir / "F.INI", row.bytes);
        s.settings.footerFile = (dir / "F.INI").string();
        // Switched on again for every row, since a refused file turns it off.
        s.footerOn = true;
        LoadPrintFooter();
        EXPECT_EQ(s.footerOn, row.on) << row.name;
        // The first row leaves a footer behind, so the second also shows that a refused file
        // removes the one loaded before.
        EXPECT_EQ(s.printFooter != nullptr, row.on) << row.name;
    }
    s.settings.footerFile.clear();
    s.footerOn = true;
    LoadPrintFooter();
    EXPECT_FALSE(s.footerOn);
    EXPECT_TRUE(app.messages.empty());
}

TEST(PageBreak, TheKeywordsCountAtColumnZeroOrOne)
{
    stl::test::S5Engine engine;
    const std::string word = platform::LoadResString(print_msg::kPageBreak1);
    ASSERT_FALSE(word.empty());
    EXPECT_TRUE(IsReservedLinePrefix(word + " rest"));
    EXPECT_TRUE(IsReservedLinePrefix(" " + word));
    // Two blanks put the word at column 2, where it is ordinary text.
    EXPECT_FALSE(IsReservedLinePrefix("  " + word));
    EXPECT_FALSE(IsReservedLinePrefix("L KB 1"));
}
