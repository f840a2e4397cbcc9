// The footer editors' rules: the fields cut out of the footer rows, the
// reserved zones shown and stored, the editing keys within a zone, and the
// saves with their file names.

#include "printing/FooterFields.h"

#include "settings/ProfileSettings.h"
#include "settings/SettingsHost.h"
#include "stl/StlTestSupport.h"
#include "support/TestEnvironment.h"
#include "support/fakeplc/FakeAppContext.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::lists;
using namespace tarlon::test;

namespace {

struct FooterFixture : testing::Test
{
    stl::test::S5Engine engine;
    FakeAppContext app;
    shell::BasicSettingsHost host;
    CPrintFooter footer;

    void SetUp() override
    {
        shell::setSettingsHost(&host);
        shell::theSettings = shell::ProfileSettings();
        CPrintFooter::LoadTemplate(footer.text.data(), 80);
    }
    void TearDown() override { shell::setSettingsHost(nullptr); }
};

} // namespace

TEST_F(FooterFixture, TheFieldsShowTheCellsAndTheReservedZones)
{
    footer.text[6 * 80 + 76] = '9'; // inside the page-number zone
    FooterFields fields(80);
    fields.load(footer);
    const int last = fields.indexOf(1023);
    ASSERT_GE(last, 0);
    EXPECT_EQ(fields.rows(last).size(), 3u);
    EXPECT_EQ(fields.rows(last)[2].substr(35), "0000");
    EXPECT_EQ(fields.rows(fields.indexOf(1020))[0].substr(0, 5), std::string(footer.row(1, 80).substr(1, 5)));

    // Typing into the page-number zone is refused; the saved footer holds
    // blanks there and its frame stays.
    int column = 36;
    EXPECT_FALSE(fields.typeChar(last, 2, column, 'x', false));
    fields.store(footer);
    EXPECT_EQ(std::string(footer.row(6, 80).substr(75, 4)), "    ");
    EXPECT_EQ(footer.row(6, 80)[39], '|');
    EXPECT_EQ(footer.width(), 80);
}

TEST_F(FooterFixture, DeleteInsertAndBackspaceShiftOnlyWithinTheZone)
{
    FooterFields fields(80);
    const int left = fields.indexOf(1022);
    std::string& row = fields.rows(left)[0];
    row = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789@!";
    ASSERT_EQ(row.size(), 38u);
    EXPECT_TRUE(fields.deleteChar(left, 0, 0));
    EXPECT_EQ(row, "BCDEFGHIJKLMNOPQRSTUVWXYZ0123456789@! ");
    fields.store(footer);
    EXPECT_EQ(footer.row(4, 80)[38], ' ');
    EXPECT_EQ(footer.row(4, 80)[39], '|') << "the frame beside the field";

    // Insert at the last column of row 6 before the page number zone only
    // blanks that column.
    const int last = fields.indexOf(1023);
    fields.load(footer);
    fields.rows(last)[2][34] = 'Z';
    EXPECT_TRUE(fields.insertBlank(last, 2, 34));
    EXPECT_EQ(fields.rows(last)[2].substr(34), " 0000");

    // Backspace pulls the rest of the zone left.
    int column = 2;
    row = "AB" + std::string(36, 'C');
    EXPECT_TRUE(fields.backspace(left, 0, column));
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, "A" + std::string(36, 'C') + " ");
    column = 0;
    EXPECT_FALSE(fields.backspace(left, 0, column));
}

TEST_F(FooterFixture, SharpSWithoutUmlautsTakesTwoPlaces)
{
    FooterFields fields(80);
    const int left = fields.indexOf(1020);
    int column = 10;
    EXPECT_TRUE(fields.typeChar(left, 0, column, 0xDF, false));
    EXPECT_EQ(fields.rows(left)[0].substr(10, 2), "ss");
    EXPECT_EQ(column, 12);
    column = 37; // the zone's last place: the second 's' is refused
    EXPECT_FALSE(fields.typeChar(left, 0, column, 0xDF, false));
    EXPECT_EQ(fields.rows(left)[0][37], 's');
    column = 0;
    EXPECT_TRUE(fields.typeChar(left, 0, column, 0xDF, true));
    EXPECT_EQ(uint8_t(fields.rows(left)[0][0]), 0xDF);
}

TEST_F(FooterFixture, BothPagesOf132ColumnsShareTheirFields)
{
    CPrintFooter wide;
    CPrintFooter::LoadTemplate(wide.text.data(), 132);
    FooterFields fields(132);
    fields.load(wide);
    int pages[3] = {};
    for (const FooterField& field : fields.fields())
        ++pages[field.page];
    EXPECT_EQ(pages[1], 6);
    EXPECT_EQ(pages[2], 4);
    const int page = fields.indexOf(1010);
    EXPECT_EQ(fields.rows(page)[0], "####");
    EXPECT_EQ(fields.rows(page)[3], "0000");
    int row = -1;
    int column = -1;
    fields.focusPosition(page, row, column);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 0);
    int typed = 0;
    EXPECT_FALSE(fields.typeChar(fields.indexOf(1013), 0, typed, 'x', false)) << "a fixed field";
    fields.store(wide);
    EXPECT_EQ(wide.width(), 132);
    EXPECT_EQ(std::string(wide.row(4, 132).substr(127, 4)), "    ");
}

TEST_F(FooterFixture, SaveAsGivesTheProjectNameAndSaveWritesToIt)
{
    TempDir dir;
    NewFooter(80);
    CPrintFooter& editing = editingFooter();
    EXPECT_TRUE(NeedsSaveAs(editing, 80));
    FooterFields fields(80);
    fields.load(editing);
    fields.rows(0)[0].replace(0, 4, "ACME");
    shell::theSettings.conformingFileNames = 1;
    ASSERT_EQ(SaveFooterAs(editing, fields, (dir / "abc.ini").string()), 1);
    EXPECT_EQ(std::filesystem::path(editing.fileName).filename(), "ABC@@@F1.INI");
    EXPECT_FALSE(NeedsSaveAs(editing, 80));
    EXPECT_EQ(host.recentFiles()->footers[0], editing.fileName);
    const std::string written = readFile(editing.fileName);
    ASSERT_EQ(written.size(), 640u);
    EXPECT_EQ(written.substr(81, 4), "ACME");

    fields.rows(0)[0].replace(0, 4, "BETA");
    ASSERT_EQ(SaveFooter(editing, fields), 1);
    EXPECT_EQ(readFile(editing.fileName).substr(81, 4), "BETA");

    // Opened again into the editor; a file that is no footer is refused
    // with its message and the footer being edited stays.
    int opened = 0;
    EXPECT_EQ(OpenFooterFile(editing.fileName, true, [&](int width) { opened = width; }), 1);
    EXPECT_EQ(opened, 80);
    writeFile(dir / "BAD.INI", std::string(640, ' '));
    EXPECT_EQ(OpenFooterFile((dir / "BAD.INI").string(), true, [&](int) { opened = -1; }), 0);
    EXPECT_EQ(app.asked(footer_msg::kNoFooter), 1);
    EXPECT_EQ(opened, 80);
    EXPECT_EQ(editing.width(), 80);
}
