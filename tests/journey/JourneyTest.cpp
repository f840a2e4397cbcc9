// The journey of a new user, through the program's own windows: Tarlon
// started as "./tarlon.sh run" starts it (a settings folder of its own, the
// first-start questions answered, the demo program on the command line, put
// in place by the same set-up script), the demo open in its block
// directory, the emulated PLC its PLC through DornakE, holding and running
// the same program.

#include "JourneySupport.h"

#include "demo/DemoCompiler.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::journey;

namespace {

// The rows of a block's source, in UTF-8.
std::vector<std::string> sourceRows(const std::string& file)
{
    std::vector<std::string> rows;
    std::string why;
    EXPECT_TRUE(demo::SplitSourceRows(
        test::readFile(fs::path(TARLON_SOURCE_DIR) / "resources" / "demo" / file), rows, why))
        << why;
    for (std::string& row : rows)
        row = platform::cp1252ToUtf8(row);
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    return rows;
}

// The index of the first row holding a text, or -1.
int rowWith(const std::vector<std::string>& rows, const std::string& text)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].find(text) != std::string::npos)
            return int(i);
    return -1;
}

} // namespace

TEST(Journey, StartsOnTheDemoWithTheEmulatedPlcRunningIt)
{
    for (int language = 0; language < 3; ++language) {
        SCOPED_TRACE(language);
        Journey j(language);
        ASSERT_TRUE(j.start()) << j.failure;
        EXPECT_TRUE(j.firstStartAnswered()) << "the first start asks for the language and the default set";

        // The main window with the demo's directory.
        const QString title = j.app->mainFrame()->windowTitle();
        EXPECT_TRUE(title.contains(QStringLiteral("Tarlon"), Qt::CaseInsensitive)) << title.toStdString();
        ASSERT_EQ(j.app->ProgramDocuments(false).size(), 1u);
        CS5Doc* demo = j.app->ProgramDocuments(false).front();
        EXPECT_EQ(fs::path(demo->GetPathName()).filename(), "DEMOST.S5D");
        const std::vector<std::string> blocks { "OB   001", "PB   001", "PB   002", "PB   003", "FB   010", "DB   010" };
        EXPECT_EQ(j.directoryBlocks(), blocks);
        EXPECT_TRUE(j.directoryWindowTitle().contains(QStringLiteral("DEMOST.S5D"), Qt::CaseInsensitive))
            << j.directoryWindowTitle().toStdString();

        // The interface the program brought along: the emulated PLC, which
        // holds the same blocks and runs them: the automatic mode is on and
        // the belt runs in step 1 while no input is set.
        EXPECT_EQ(theSettings.interfaceType, 2);
        std::vector<std::string> inPlc = j.plcBlocks();
        std::erase_if(inPlc, [](const std::string& b) { return b >= "FB   240" && b <= "FB   255"; });
        EXPECT_EQ(inPlc, blocks) << "beside the integrated FBs of the emulated CPU";
        ASSERT_TRUE(j.connectPlc());
        EXPECT_TRUE(j.waitForPlc([&] { return j.plcFlagByte(1) & 1; })) << "AUTOMATIK";
        EXPECT_TRUE(j.waitForPlc([&] { return j.plcOutputByte(4) & 1; })) << "BANDMOTOR";

        if (language == 0)
            j.screenshot("journey-start");

        // OB 1 opened from the directory shows the rows of its source.
        editor::StlEditorView* ob1 = j.openBlock("OB   001");
        ASSERT_NE(ob1, nullptr);
        const std::vector<std::string> rows = Journey::editorRows(*ob1);
        if (language == 0)
            EXPECT_EQ(rows, sourceRows("OB1.AWL"));
        else
            EXPECT_EQ(rows.size(), sourceRows("OB1.AWL").size());
        EXPECT_NE(ob1->parentWidget()->windowTitle().indexOf(QStringLiteral("OB   001")), -1)
            << ob1->parentWidget()->windowTitle().toStdString();
        if (language == 0)
            j.screenshot("journey-ob1");
        j.stop();
    }
}


// Open PB 1 from the directory, change the lamp's output A 5.0 into A 5.1,
// save it into the program file and into the emulated PLC; the PLC drives
// the new output at once. Tarlon closed and started again: the change is in
// the file and in the PLC, which still runs it.
TEST(Journey, ChangesAStatementSavesItToFileAndPlcAndKeepsItOverARestart)
{
    for (int language = 0; language < 3; ++language) {
        SCOPED_TRACE(language);
        Journey j(language);
        ASSERT_TRUE(j.start()) << j.failure;
        ASSERT_TRUE(j.connectPlc());
        EXPECT_TRUE(j.waitForPlc([&] { return j.plcOutputByte(5) == 0x01; })) << "LEUCHTE_AUTO A 5.0";
        const int lamp = rowWith(sourceRows("PB1.AWL"), "5.0");
        ASSERT_GT(lamp, 0);

        // The emulated PLC's PB 1 in block status (File, Open from, the
        // emulated PLC): every statement shows what the running PLC gives
        // for it; Esc ends the status.
        {
            CS5Doc* plc = j.openPlcProgram();
            ASSERT_NE(plc, nullptr);
            editor::StlEditorView* plcPb1 = j.openBlock(plc, "PB   001");
            ASSERT_NE(plcPb1, nullptr);
            EXPECT_EQ(Journey::editorRows(*plcPb1).size(), sourceRows("PB1.AWL").size());
            ASSERT_TRUE(j.menu(editor::command::kStatusStart));
            ASSERT_TRUE(plcPb1->blockStatusRunning());
            EXPECT_TRUE(j.waitForPlc([&] { return !plcPb1->editor().rowAt(lamp).status.empty(); }))
                << "the status of the lamp's statement";
            // Stop and fault are not pressed: every statement has the
            // result 1.
            for (int line = 1; line <= lamp; ++line) {
                const std::string status = plcPb1->editor().rowAt(line).status;
                const size_t result = status.find_first_not_of(' ');
                ASSERT_NE(result, std::string::npos) << line;
                EXPECT_EQ(status[result], '1') << line << ": " << status;
            }
            if (language == 0)
                j.screenshot("journey-status");
            QTest::keyClick(&plcPb1->grid(), Qt::Key_Escape);
            EXPECT_FALSE(plcPb1->blockStatusRunning());
            j.workspace().CloseDocument(j.app->ProgramDocOf(*plc));
            QCoreApplication::processEvents();
        }

        // PB 1 of the program file, as its source reads.
        editor::StlEditorView* pb1 = j.openBlock("PB   001");
        ASSERT_NE(pb1, nullptr);
        std::vector<std::string> rows = Journey::editorRows(*pb1);
        if (language == 0)
            EXPECT_EQ(rows, sourceRows("PB1.AWL")) << "the editor shows the rows of the source";
        else
            EXPECT_EQ(rows.size(), sourceRows("PB1.AWL").size());
        const std::string comment = rows[size_t(lamp)].substr(47);

        // The caret down to the lamp's row, the statement deleted and typed
        // anew with the other output, the row left: the editor shows it.
        std::string statement = rows[size_t(lamp)].substr(6, 30);
        statement.replace(statement.find("5.0"), 3, "5.1");
        while (!statement.empty() && statement.back() == ' ')
            statement.pop_back();
        const std::string newOutput = statement.substr(5); // "A   5.1", "Q   5.1" ...
        auto changeLamp = [&](editor::StlEditorView& view, const std::string& keptComment) {
            editor::StlEditor& ed = view.editor();
            editor::LineGridWidget& grid = view.grid();
            grid.setFocus();
            while (ed.caretLine() < lamp)
                QTest::keyClick(&grid, Qt::Key_Down);
            QTest::keyClick(&grid, Qt::Key_Home);
            for (size_t i = 0; i < statement.size(); ++i)
                QTest::keyClick(&grid, Qt::Key_Delete);
            QTest::keyClicks(&grid, QString::fromStdString(statement));
            QTest::keyClick(&grid, Qt::Key_Down);
            const std::string shown = Journey::editorRows(view)[size_t(lamp)];
            EXPECT_EQ(shown.substr(6, statement.size()), statement);
            EXPECT_EQ(shown.size() > 47 ? shown.substr(47) : std::string(), keptComment) << "the comment stays";
            EXPECT_EQ(ed.errorColumn(), 0);
        };
        changeLamp(*pb1, comment);
        if (language == 0)
            j.screenshot("journey-edit");

        // Saved into the program file.
        ASSERT_TRUE(j.menu(framework::command::kFileSave));
        EXPECT_FALSE(pb1->txtDoc().IsModified());
        EXPECT_TRUE(j.waitForPlc([&] { return j.plcOutputByte(5) == 0x01; })) << "the PLC has the old PB 1 yet";

        // Into the emulated PLC: the same change in the PLC program's own
        // PB 1, saved there. (The program window's command that transfers
        // a file's blocks into the PLC is not there yet.)
        {
            CS5Doc* plc = j.openPlcProgram();
            ASSERT_NE(plc, nullptr);
            editor::StlEditorView* plcPb1 = j.openBlock(plc, "PB   001");
            ASSERT_NE(plcPb1, nullptr);
            changeLamp(*plcPb1, ""); // the PLC keeps no comments
            ASSERT_TRUE(j.menu(framework::command::kFileSave));
            EXPECT_FALSE(plcPb1->txtDoc().IsModified());
        }
        ASSERT_TRUE(j.connectPlc());
        // (A 5.0 keeps its last state: nothing writes it any more.)
        EXPECT_TRUE(j.waitForPlc([&] { return j.plcOutputByte(5) & 0x02; })) << "the PLC drives A 5.1 now";

        // A status table shows it (Tools, Data logger: the table of every
        // operand; the new output typed, the status started).
        ASSERT_TRUE(j.menu(shell::app_command::kDataLogger));
        auto* table = dynamic_cast<status::StatusView*>(j.workspace().activeView());
        ASSERT_NE(table, nullptr);
        j.typeCell(*table, newOutput);
        ASSERT_GE(table->model().rowCount(), 1);
        ASSERT_TRUE(j.menu(status::command::kStartStatus));
        EXPECT_TRUE(j.waitForPlc([&] {
            return table->model().index(0, 3).data().toString().trimmed() == QStringLiteral("1");
        })) << "the new output: " << table->model().index(0, 3).data().toString().toStdString();
        EXPECT_EQ(table->model().index(0, 1).data().toString().simplified().toStdString(),
            QString::fromStdString(newOutput).simplified().toStdString());
        if (language == 0)
            j.screenshot("journey-table");
        ASSERT_TRUE(j.menu(status::command::kStopStatus));

        // Closed and started again: the change is in the file and in the
        // PLC.
        j.stop();
        ASSERT_TRUE(j.start()) << j.failure;
        editor::StlEditorView* again = j.openBlock("PB   001");
        ASSERT_NE(again, nullptr);
        EXPECT_NE(Journey::editorRows(*again)[size_t(lamp)].find("5.1"), std::string::npos) << "in the file";
        ASSERT_TRUE(j.connectPlc());
        EXPECT_TRUE(j.waitForPlc([&] { return j.plcOutputByte(5) == 0x02; })) << "and in the PLC";
        j.stop();
    }
}
