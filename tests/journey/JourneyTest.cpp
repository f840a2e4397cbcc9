// The journey of a new user, through the program's own windows: Tarlon
// started as "./tarlon.sh run" starts it (a settings folder of its own, the
// first-start questions answered, the demo program on the command line, put
// in place by the same set-up script), the demo open in its block
// directory, the emulated PLC its PLC through DornakE, holding and running
// the same program.

#include "JourneySupport.h"

#include "demo/DemoCompiler.h"
#include "blocks/BlockNames.h"
#include "common/ControlApi.h"
#include "framework/Texts.h"
#include "platform/ResourceStrings.h"
#include "services/ControlBinding.h"
#include "stl/TextLine.h"
#include "lists/xref/ShowView.h"
#include "tessik/app/TessikAppCore.h"
#include "tessik/support/Logo.h"
#include "tessik/window/TessikApp.h"
#include "tessik/window/TessikMainFrame.h"

#include <QComboBox>
#include <QFileDialog>
#include <QScreen>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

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

// The CPU time a process has used (user and system), in clock ticks; -1
// when it cannot be read.
long long cpuTicks(int pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t name = stat.rfind(')');
    if (name == std::string::npos)
        return -1;
    // The fields after the name, from the third on: utime is the 14th and
    // stime the 15th.
    std::istringstream fields(stat.substr(name + 2));
    std::string field;
    long long ticks = 0;
    for (int n = 3; n <= 15 && fields >> field; ++n)
        if (n >= 14)
            ticks += std::atoll(field.c_str());
    return ticks;
}

// On the screen under the window manager the test started (its process
// named by TARLON_WINDOW_MANAGER_PID): the manager does not stay busy while
// the program's windows stand. Over a quiet second, the program waiting
// for nothing, an idle manager takes no tick or one; the manager that went
// to 93 % of a core took nearly all of them. The bound is a quarter of the
// second's ticks, which a loaded machine cannot push an idle manager to.
void expectTheManagerIdle(const char* when)
{
    const char* pid = std::getenv("TARLON_WINDOW_MANAGER_PID");
    if (!pid)
        return;
    const long long before = cpuTicks(std::atoi(pid));
    ASSERT_GE(before, 0) << "the window manager ended " << when;
    QTest::qWait(1000);
    const long long ticks = cpuTicks(std::atoi(pid)) - before;
    std::cout << "the window manager took " << ticks << " ticks of CPU over a quiet second " << when << "\n";
    EXPECT_LT(ticks, ::sysconf(_SC_CLK_TCK) / 4) << "the window manager stayed busy " << when;
}

} // namespace

TEST(Journey, StartsOnTheDemoWithTheEmulatedPlcRunningIt)
{
    for (int language = 0; language < 3; ++language) {
        SCOPED_TRACE(language);
        Journey j(language);
        ASSERT_TRUE(j.start()) << j.failure;
        EXPECT_TRUE(j.firstStartAnswered()) << "the first start asks for the language and the default set";
        EXPECT_EQ(j.interfaceDialogs, 0) << "the demo's interface file is complete: no question";

        // The main window with the demo's directory.
        const QString title = j.app->mainFrame()->windowTitle();
        EXPECT_TRUE(title.contains(QStringLiteral("Tarlon"), Qt::CaseInsensitive)) << title.toStdString();
        ASSERT_EQ(j.app->ProgramDocuments(false).size(), 1u);
        CS5Doc* demo = j.demo();
        ASSERT_NE(demo, nullptr);
        EXPECT_EQ(fs::path(demo->GetPathName()).filename(), "DEMOST.S5D");
        const std::vector<std::string> blocks { "OB   001", "PB   001", "PB   002", "PB   003", "FB   010", "DB   010" };
        EXPECT_EQ(j.directoryBlocks(demo), blocks);
        EXPECT_TRUE(j.directoryWindowTitle().contains(QStringLiteral("DEMOST.S5D"), Qt::CaseInsensitive))
            << j.directoryWindowTitle().toStdString();

        if (language == 0)
            j.screenshot("journey-start");

        // Tools, Load symbol file: Qt's file dialog lists the demo's symbol
        // file under the pack's type (it listed no file at all), and the
        // person picks it.
        {
            const char* const names[] = { "german", "english", "french" };
            test::FileDialogSeen seen;
            auto pick = test::answerFileDialog(j.programs() / "DEMOZ0.SEQ", test::FileDialogWay::PickInList, &seen);
            j.everyModal = [&](QWidget& modal) {
                if (!qobject_cast<QFileDialog*>(&modal))
                    return j.answerBox(modal);
                // The folder listed, as the person sees it.
                test::listedFiles(*qobject_cast<QFileDialog*>(&modal));
                Journey::screenshotOf(modal, std::string("journey-symbol-file-") + names[language]);
                return pick(modal);
            };
            ASSERT_TRUE(test::chooseCommand(*j.app->mainFrame()->menuBar(), 15101)) << "Tools, Load symbol file";
            j.everyModal = {};
            EXPECT_TRUE(seen.listed.contains(QStringLiteral("DEMOZ0.SEQ"))) << seen.listed.join(' ').toStdString();
            ASSERT_FALSE(seen.types.isEmpty());
            EXPECT_TRUE(seen.type.endsWith(QStringLiteral("(*.seq)"))) << seen.type.toStdString();
            EXPECT_TRUE(seen.accepted);
            // The program's window names the symbol file it shows beside it
            // (it named the program alone).
            const char* const tables[] = { " - Symboltabelle ", " - Symbol table ", " - Table des symboles " };
            const QString title = j.directoryWindowTitle();
            EXPECT_TRUE(title.contains(QString::fromUtf8(tables[language])) && title.contains(QStringLiteral("DEMOZ0.SEQ"), Qt::CaseInsensitive))
                << title.toStdString();
        }

        // OB 1 opened from the directory (its row clicked and Enter, or its
        // row double-clicked) shows the rows of its source.
        editor::StlEditorView* ob1 = j.openBlock(demo, "OB   001", language != 0);
        ASSERT_NE(ob1, nullptr) << j.failure;
        const std::vector<std::string> rows = Journey::editorRows(*ob1);
        if (language == 0)
            EXPECT_EQ(rows, sourceRows("OB1.AWL"));
        else
            EXPECT_EQ(rows.size(), sourceRows("OB1.AWL").size());
        EXPECT_NE(ob1->parentWidget()->windowTitle().indexOf(QStringLiteral("OB   001")), -1)
            << ob1->parentWidget()->windowTitle().toStdString();
        if (language == 0)
            j.screenshot("journey-ob1");

        // Asked for (the editor's Tools, Interface of the program), the
        // interface the demo brought along shows the emulated PLC as its
        // port (it showed COM2).
        {
            QString port;
            j.everyModal = [&](QWidget& modal) {
                if (modal.objectName() != QStringLiteral("230"))
                    return j.answerBox(modal);
                if (auto* box = modal.findChild<QComboBox*>(QStringLiteral("1443")))
                    port = box->currentText();
                if (language == 1)
                    Journey::screenshotOf(modal, "journey-program-interface-english");
                return test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1")));
            };
            ASSERT_TRUE(test::chooseCommand(*j.app->mainFrame()->menuBar(), 15516)) << "Tools, Interface of the program";
            test::waitUntil([&] { return !port.isEmpty(); });
            j.everyModal = {};
            // The emulated PLC by its one name in the language.
            const char* const emulated[] = { "Simuliertes AG", "Emulated PLC", "Automate simulé" };
            EXPECT_EQ(port, QString::fromUtf8(emulated[language]));
        }

        // The demo took its symbol file as it opened: View, Symbols shows
        // the operands by their symbols, the cross-reference list below
        // names them beside the operands.
        test::Person person = j.person();
        ASSERT_TRUE(person.choose({ j.words.view, j.words.symbols })) << person.missing.toStdString();
        const std::vector<std::string> symbolic = Journey::editorRows(*ob1);
        EXPECT_NE(rowWith(symbolic, "-TAKTIMPULS"), -1) << testing::PrintToString(symbolic);
        EXPECT_EQ(rowWith(symbolic, " 2.0"), -1) << "M 2.0 shows as its symbol: " << testing::PrintToString(symbolic);
        if (language == 1)
            j.screenshot("journey-ob1-symbols-english");

        // The cross-reference list (Block, Cross-reference list), its
        // options as offered, lists the operands of the demo with their
        // symbols.
        ASSERT_TRUE(j.front(j.directoryOf(*demo))) << j.failure;
        // The list's options are taken as the dialog offers them (OK).
        j.everyModal = [&j](QWidget& modal) {
            return qobject_cast<QMessageBox*>(&modal) ? j.answerBox(modal)
                                                      : test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1")));
        };
        ASSERT_TRUE(person.choose({ j.words.block, j.words.crossReference })) << person.missing.toStdString();
        j.everyModal = {};
        test::waitUntil([&] { return dynamic_cast<lists::CShowView*>(j.workspace().activeView()) != nullptr; }, 10000);
        auto* xref = dynamic_cast<lists::CShowView*>(j.workspace().activeView());
        ASSERT_NE(xref, nullptr);
        EXPECT_GT(xref->core().lineCount(), 10u);
        std::vector<std::string> listed;
        for (size_t line = 0; line < xref->core().lineCount(); ++line)
            listed.push_back(xref->core().lineText(line, false));
        const int pulse = rowWith(listed, language == 0 ? "M   2.0" : "F   2.0");
        ASSERT_GE(pulse, 0) << testing::PrintToString(listed);
        EXPECT_NE(listed[size_t(pulse)].find("TAKTIMPULS"), std::string::npos) << listed[size_t(pulse)];
        // The whole program, though opening OB 1 marked its row (the list
        // held OB 1 alone): PB 3's counter input is there.
        EXPECT_NE(rowWith(listed, "ZAEHLER_RUECK"), -1) << testing::PrintToString(listed);
        if (language == 1)
            j.screenshot("journey-xref-english");
        ASSERT_TRUE(j.closeWindow(xref)) << "the list closed by its close button";
        // View, Symbols once more: the editor shows the addresses again.
        ASSERT_TRUE(j.front(ob1)) << j.failure;
        ASSERT_TRUE(person.choose({ j.words.view, j.words.symbols })) << person.missing.toStdString();
        EXPECT_EQ(Journey::editorRows(*ob1), rows);

        // Closed (the editor and the directory by their close buttons) and
        // reopened from the recent programs of the File menu: View, Symbols
        // shows the symbols again.
        ASSERT_TRUE(j.closeWindow(ob1));
        ASSERT_TRUE(j.closeWindow(j.directoryOf(*demo)));
        ASSERT_EQ(j.demo(), nullptr);
        ASSERT_TRUE(j.openRecent("DEMOST.S5D")) << "File, the demo's recent entry";
        test::waitUntil([&] { return j.demo() != nullptr; });
        EXPECT_EQ(j.interfaceDialogs, 0) << "reopened without a question";
        demo = j.demo();
        ASSERT_NE(demo, nullptr) << testing::PrintToString(j.messages);
        ob1 = j.openBlock(demo, "OB   001");
        ASSERT_NE(ob1, nullptr);
        ASSERT_TRUE(person.choose({ j.words.view, j.words.symbols })) << person.missing.toStdString();
        EXPECT_NE(rowWith(Journey::editorRows(*ob1), "-TAKTIMPULS"), -1) << "reopened from the recent list";
        ASSERT_TRUE(person.choose({ j.words.view, j.words.symbols })) << person.missing.toStdString();
        ASSERT_TRUE(j.closeWindow(ob1));
        ASSERT_TRUE(j.front(j.directoryOf(*demo))) << j.failure;

        // The page footer is in the Tools menu of every window.
        {
            QMenu* tools = person.openMenu(q(j.words.tools));
            ASSERT_NE(tools, nullptr);
            QAction* footer = test::Person::entryOf(*tools, q(j.words.pageFooter));
            ASSERT_NE(footer, nullptr) << "Tools, Page footer";
            QMenu* footers = test::Person::clickEntry(*tools, *footer);
            ASSERT_NE(footers, nullptr);
            std::vector<int> entries;
            for (QAction* a : footers->actions())
                if (a->isEnabled())
                    entries.push_back(a->objectName().toInt());
            EXPECT_EQ(entries, (std::vector<int> { 15171, 15172 })) << "a new footer, a footer file";
            if (language == 1) {
                Journey::screenshotOf(*tools, "journey-tools-menu");
                Journey::screenshotOf(*footers, "journey-footer-menu");
            }
            test::Person::closeMenus();
        }

        // The interface the program brought along: the emulated PLC, which
        // holds the same blocks (the Open button, the emulated PLC).
        EXPECT_EQ(theSettings.interfaceType, 2);
        expectTheManagerIdle("with the demo's directory open");
        CS5Doc* plc = j.openPlcProgram();
        ASSERT_NE(plc, nullptr) << "the tool bar's Open button, the emulated PLC";
        std::vector<std::string> inPlc = j.directoryBlocks(plc);
        std::erase_if(inPlc, [](const std::string& b) { return b >= "FB   240" && b <= "FB   255"; });
        EXPECT_EQ(inPlc, blocks) << "beside the integrated FBs of the emulated CPU";

        // PB 1 of the emulated PLC copied into the emulated PLC (its row
        // clicked; Block, Copy to, Emulated PLC): refused, and the PLC keeps
        // its blocks.
        {
            directory::DirectoryView* view = j.directoryOf(*plc);
            ASSERT_TRUE(j.front(view)) << j.failure;
            const int row = test::Person::rowShowing(view->table(), 1, QStringLiteral("PB   001"));
            ASSERT_GE(row, 0);
            ASSERT_TRUE(test::Person::clickCell(view->table(), view->model().index(row, 1)));
            ASSERT_TRUE(person.choose({ j.words.block, j.words.copyTo, j.words.copyToEmulatedPlc }))
                << person.missing.toStdString();
            test::waitUntil([&] { return !j.messages.empty(); });
            EXPECT_EQ(j.messages, std::vector<std::string> { j.words.targetIsItself });
            j.messages.clear();
            std::vector<std::string> still = j.directoryBlocks(plc);
            std::erase_if(still, [](const std::string& b) { return b >= "FB   240" && b <= "FB   255"; });
            EXPECT_EQ(still, blocks) << "the PLC's directory keeps its blocks";
        }
        // Its cross-reference list is kept beside the demo, where the
        // programs are, not in the folder Tarlon was started from.
        {
            ASSERT_TRUE(j.front(j.directoryOf(*plc))) << j.failure;
            j.everyModal = [&j](QWidget& modal) {
                return qobject_cast<QMessageBox*>(&modal) ? j.answerBox(modal)
                                                          : test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1")));
            };
            ASSERT_TRUE(person.choose({ j.words.block, j.words.crossReference })) << person.missing.toStdString();
            j.everyModal = {};
            test::waitUntil([&] { return dynamic_cast<lists::CShowView*>(j.workspace().activeView()) != nullptr; }, 10000);
            auto* plcList = dynamic_cast<lists::CShowView*>(j.workspace().activeView());
            ASSERT_NE(plcList, nullptr);
            ASSERT_TRUE(j.closeWindow(plcList));
            EXPECT_TRUE(fs::exists(j.programs() / "SIMUL.QVL"));
            EXPECT_TRUE(fs::is_empty(j.startFolder())) << "nothing in the folder Tarlon was started from";
        }
        ASSERT_TRUE(j.closeWindow(j.directoryOf(*plc))) << "the PLC's directory closed by its close button";
        EXPECT_EQ(j.plcProgram(), nullptr);
        EXPECT_TRUE(j.exitByMenu());
        // Nothing but the question before the end ("Programmende mit
        // Nachfrage" is on in the default set).
        EXPECT_EQ(j.messages, std::vector<std::string> { platform::cp1252ToUtf8(platform::LoadResString(5205)) });
    }
}

// Open PB 1 from the directory, change the lamp's output A 5.0 into A 5.1,
// save it into the program file and into the emulated PLC; the PLC drives
// the new output at once, a status table shows it. Tarlon closed and
// started again: the change is in the file and in the PLC, which still runs
// it.
TEST(Journey, ChangesAStatementSavesItToFileAndPlcAndKeepsItOverARestart)
{
    for (int language = 0; language < 3; ++language) {
        SCOPED_TRACE(language);
        Journey j(language);
        const Words& w = j.words;
        ASSERT_TRUE(j.start()) << j.failure;
        const int lamp = rowWith(sourceRows("PB1.AWL"), "5.0");
        ASSERT_GT(lamp, 0);

        // An earlier hour left the blocks opening as a ladder with symbols
        // (PB 1 with View, Symbols and F7, closed): each block below opens
        // so and is brought to the statement list with absolute operands,
        // as the README says (the typing went into a ladder or a symbol).
        {
            editor::StlEditorView* seen = j.openBlock(j.demo(), "PB   001");
            ASSERT_NE(seen, nullptr) << j.failure;
            test::Person person = j.person();
            ASSERT_TRUE(person.choose({ w.view, w.symbols })) << person.missing.toStdString();
            person.press(Qt::Key_F7);
            ASSERT_TRUE(test::waitUntil([&] { return j.blockInFront() && !j.activeEditor(); })) << "PB 1 as a ladder";
            if (language == 0)
                j.screenshot("journey-earlier-ladder");
            ASSERT_TRUE(j.closeWindow(j.workspace().activeView()));
        }

        // The emulated PLC's PB 1 in block status (the Open button, the
        // emulated PLC; Test, Block status): every statement shows what the
        // running PLC gives for it; Esc ends the status.
        {
            CS5Doc* plc = j.openPlcProgram();
            ASSERT_NE(plc, nullptr);
            editor::StlEditorView* plcPb1 = j.openBlock(plc, "PB   001");
            ASSERT_NE(plcPb1, nullptr);
            EXPECT_EQ(Journey::editorRows(*plcPb1).size(), sourceRows("PB1.AWL").size());
            test::Person person = j.person();
            ASSERT_TRUE(person.choose({ w.test, w.blockStatus })) << person.missing.toStdString();
            ASSERT_TRUE(plcPb1->blockStatusRunning());
            // The PLC runs from its first connection on: the automatic mode
            // is on, the belt runs in step 1 while no input is set, the
            // lamp of the automatic mode is lit.
            EXPECT_TRUE(j.waitForPlc([&] { return j.plcFlagByte(1) & 1; })) << "AUTOMATIK";
            EXPECT_TRUE(j.waitForPlc([&] { return j.plcOutputByte(4) & 1; })) << "BANDMOTOR";
            EXPECT_TRUE(j.waitForPlc([&] { return j.plcOutputByte(5) == 0x01; })) << "LEUCHTE_AUTO A 5.0";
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
            person.press(Qt::Key_Escape);
            EXPECT_FALSE(plcPb1->blockStatusRunning());
            EXPECT_TRUE(j.closeWindow(plcPb1));
            EXPECT_TRUE(j.closeWindow(j.directoryOf(*plc)));
            // The status line says "Bereit" again (the ended status left
            // it empty).
            EXPECT_EQ(j.statusLine(), q(w.ready));
        }

        // PB 1 of the program file, as its source reads.
        editor::StlEditorView* pb1 = j.openBlock(j.demo(), "PB   001");
        ASSERT_NE(pb1, nullptr) << j.failure;
        std::vector<std::string> rows = Journey::editorRows(*pb1);
        if (language == 0)
            EXPECT_EQ(rows, sourceRows("PB1.AWL")) << "the editor shows the rows of the source";
        else
            EXPECT_EQ(rows.size(), sourceRows("PB1.AWL").size());
        const std::string comment = rows[size_t(lamp)].substr(47);

        // The caret down to the lamp's row, the statement deleted and typed
        // anew with the other output ("= A 5.1", in the mnemonics of the
        // language), the row left: the editor lays it out.
        std::string laidOut = rows[size_t(lamp)].substr(6, 30);
        laidOut.replace(laidOut.find("5.0"), 3, "5.1");
        while (!laidOut.empty() && laidOut.back() == ' ')
            laidOut.pop_back();
        const std::string newOutput = laidOut.substr(5); // "A   5.1", "Q   5.1" ...
        const std::string typed = "= " + QString::fromStdString(newOutput).simplified().toStdString();
        auto changeLamp = [&](editor::StlEditorView& view, const std::string& keptComment) {
            editor::StlEditor& ed = view.editor();
            test::Person person = j.person();
            ASSERT_TRUE(Journey::clickRow(view, lamp)) << "the caret put on the lamp's row";
            ASSERT_EQ(ed.caretLine(), lamp);
            person.press(Qt::Key_Home);
            for (size_t i = 0; i < laidOut.size(); ++i)
                person.press(Qt::Key_Delete);
            person.type(QString::fromStdString(typed));
            person.press(Qt::Key_Down);
            const std::string shown = Journey::editorRows(view)[size_t(lamp)];
            EXPECT_EQ(shown.substr(6, laidOut.size()), laidOut);
            EXPECT_EQ(shown.size() > 47 ? shown.substr(47) : std::string(), keptComment) << "the comment stays";
            EXPECT_EQ(ed.errorColumn(), 0);
        };
        changeLamp(*pb1, comment);
        if (language == 0)
            j.screenshot("journey-edit");

        // Saved into the program file with Ctrl+S; the status line says
        // what went where.
        auto said = [](uint32_t id, const std::string& what) {
            return framework::toQString(platform::FormatString1(platform::LoadResString(id), what));
        };
        j.person().press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(pb1->txtDoc().IsModified()) << testing::PrintToString(j.messages);
        EXPECT_TRUE(j.statusLine().contains(QStringLiteral("DEMOST.S5D"))) << j.statusLine().toStdString();
        EXPECT_TRUE(j.waitForPlc([&] { return j.plcOutputByte(5) == 0x01; })) << "the PLC has the old PB 1 yet";

        // Into the emulated PLC: the same change in the PLC program's own
        // PB 1, saved there.
        {
            CS5Doc* plc = j.openPlcProgram();
            ASSERT_NE(plc, nullptr);
            editor::StlEditorView* plcPb1 = j.openBlock(plc, "PB   001");
            ASSERT_NE(plcPb1, nullptr);
            changeLamp(*plcPb1, ""); // the PLC keeps no comments
            j.person().press(Qt::Key_S, Qt::ControlModifier);
            EXPECT_FALSE(plcPb1->txtDoc().IsModified());
            // The transfer's progress text and wait cursor ended with it;
            // the status line says what went into the PLC.
            EXPECT_EQ(j.statusLine(), said(5761, "PB 1"));
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
        // (A 5.0 keeps its last state: nothing writes it any more.)
        EXPECT_TRUE(j.waitForPlc([&] { return j.plcOutputByte(5) & 0x02; })) << "the PLC drives A 5.1 now";

        // A status table shows it (Tools, New status table: a table of
        // operands; the new output typed into the operand cell, the status
        // started).
        [&] {
            test::Person person = j.person();
            ASSERT_TRUE(person.choose({ w.tools, w.newStatusTable })) << person.missing.toStdString();
            auto* table = dynamic_cast<status::StatusView*>(j.workspace().activeView());
            ASSERT_NE(table, nullptr);
            ASSERT_TRUE(j.typeIntoCell(*table, 0, 1, QString::fromStdString(typed.substr(2))));
            ASSERT_GE(table->model().rowCount(), 1);
            EXPECT_EQ(table->model().index(0, 1).data().toString().simplified().toStdString(),
                QString::fromStdString(newOutput).simplified().toStdString());
            ASSERT_TRUE(person.choose({ w.status, w.startStatus })) << person.missing.toStdString();
            EXPECT_TRUE(j.waitForPlc([&] {
                return table->model().index(0, 3).data().toString().trimmed() == QStringLiteral("1");
            })) << "the new output: " << table->model().index(0, 3).data().toString().toStdString();
            if (language == 0)
                j.screenshot("journey-table");
            EXPECT_TRUE(person.choose({ w.status, w.stopStatus })) << person.missing.toStdString();
            // The data logger is the table's own menu.
            QMenu* logger = person.openMenu(q(w.dataLogger));
            EXPECT_NE(logger, nullptr) << "the table's Data logger menu";
            test::Person::closeMenus();
        }();

        // Closed (File, Exit) and started again: PB 1 of the file and PB 1
        // of the emulated PLC show the change.
        ASSERT_TRUE(j.exitByMenu());
        j.stop();
        ASSERT_TRUE(j.start()) << j.failure;
        editor::StlEditorView* again = j.openBlock(j.demo(), "PB   001");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(Journey::editorRows(*again)[size_t(lamp)].substr(6, laidOut.size()), laidOut) << "in the file";
        CS5Doc* plc = j.openPlcProgram();
        ASSERT_NE(plc, nullptr) << j.failure << testing::PrintToString(j.messages);
        editor::StlEditorView* inPlc = j.openBlock(plc, "PB   001");
        ASSERT_NE(inPlc, nullptr);
        EXPECT_EQ(Journey::editorRows(*inPlc)[size_t(lamp)].substr(6, laidOut.size()), laidOut) << "in the PLC";
        expectTheManagerIdle("after the restart, the PLC's PB 1 open");
        EXPECT_TRUE(j.exitByMenu());
    }
}

// The main window opens to fit the screen on the first start and keeps its
// place and size over a restart: after the first start as it opened, after
// the desktop moved and sized it, and when it was left maximized (its
// normal place kept for when it is restored).
TEST(Journey, TheMainWindowKeepsItsPlaceAndSizeOverARestart)
{
    Journey j(1);
    ASSERT_TRUE(j.start()) << j.failure;
    const QRect free = j.app->mainFrame()->screen()->availableGeometry();
    const QRect fitted = j.app->mainFrame()->geometry();
    EXPECT_TRUE(free.contains(j.app->mainFrame()->frameGeometry())) << "on the screen";
    EXPECT_GE(fitted.width(), free.width() * 9 / 10);
    EXPECT_GE(fitted.height(), free.height() * 8 / 10);
    struct Step
    {
        const char* what;
        QRect place; // null: left as it is
        bool maximized;
    };
    const Step steps[] = {
        { "as the first start opened it", {}, false },
        { "moved and sized by the desktop", QRect(60, 40, 900, 640), false },
        { "maximized", {}, true },
        { "restored again", {}, false },
    };
    QRect expected = fitted;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        shell::CMainFrame* frame = j.app->mainFrame();
        if (step.place.isValid()) {
            frame->setGeometry(step.place);
            expected = step.place;
        }
        if (step.maximized)
            frame->showMaximized();
        else if (frame->isMaximized())
            frame->showNormal();
        test::waitUntil([&] { return frame->isMaximized() == step.maximized; });
        ASSERT_TRUE(j.exitByMenu());
        j.stop();
        ASSERT_TRUE(j.start()) << j.failure;
        frame = j.app->mainFrame();
        EXPECT_EQ(frame->isMaximized(), step.maximized);
        const QRect normal = frame->isMaximized() ? frame->normalGeometry() : frame->geometry();
        EXPECT_EQ(normal, expected);
    }
    EXPECT_TRUE(j.exitByMenu());
}

namespace {

// A program folder of the test's own: the build's files linked into it,
// and the scripted project-control add-on of the tests in the place of
// "control.so", so that the program binds it as it binds the add-on.
class FolderWithAddOn
{
public:
    FolderWithAddOn()
    {
        const fs::path bin = platform::programFolder();
        for (const fs::directory_entry& entry : fs::directory_iterator(bin))
            fs::create_symlink(entry.path(), m_folder / entry.path().filename().string());
        fs::create_symlink(bin / "testcontrol.so", m_folder / "control.so");
        m_scope = std::make_unique<test::ScopedEnvironment>("TARLON_PROGRAM_DIR", m_folder.path().string());
        EXPECT_EQ(m_addOn.load("control.dll"), platform::DynamicLibrary::Status::Loaded) << m_addOn.error();
        log = m_addOn.entry<const char* (*)()>("testLog");
        reset = m_addOn.entry<void (*)(int32_t, int32_t, int32_t)>("testReset");
        request = m_addOn.entry<int32_t (*)(int32_t, const void*, const void*, int32_t, int32_t, int32_t)>(
            "testRequest");
    }
    const char* (*log)() = nullptr;
    void (*reset)(int32_t, int32_t, int32_t) = nullptr;
    int32_t (*request)(int32_t, const void*, const void*, int32_t, int32_t, int32_t) = nullptr;

    // The message codes of the add-on's records, and the other calls by
    // their names, in the order they came.
    std::vector<std::string> steps() const
    {
        std::vector<std::string> out;
        std::istringstream lines(log());
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::vector<std::string> w;
            for (std::string word; words >> word;)
                w.push_back(word);
            if (w.empty())
                continue;
            out.push_back(w[0] == "conDatenEintrag" && w.size() > 9 ? w[9] : w[0]);
        }
        return out;
    }

private:
    test::TempDir m_folder;
    std::unique_ptr<test::ScopedEnvironment> m_scope;
    platform::DynamicLibrary m_addOn;
};

} // namespace

// Tarlon under the project-control add-on, as a person works: the demo
// opened at the start, a statement changed and saved, a block of the
// emulated PLC renamed by the add-on, the working mode and the user
// switched from the tool bar. The add-on's record of the run is printed,
// and its steps come in the order the program took them.
TEST(Journey, TheProjectControlAddOnHearsOfEachStep)
{
    FolderWithAddOn addOn;
    ASSERT_TRUE(addOn.log && addOn.reset && addOn.request);
    addOn.reset(con_code::kDone, con_code::kDone, 7);
    Journey j(0);
    ASSERT_TRUE(j.start()) << j.failure;
    ASSERT_TRUE(shell::IsControlLoaded());
    EXPECT_EQ(j.demo()->addOnProject, 7);

    const int lamp = rowWith(sourceRows("PB1.AWL"), "5.0");
    editor::StlEditorView* pb1 = j.openBlock(j.demo(), "PB   001");
    ASSERT_NE(pb1, nullptr) << j.failure;
    // The lamp's statement typed anew with the other output.
    std::string laidOut = Journey::editorRows(*pb1)[size_t(lamp)].substr(6, 30);
    laidOut.replace(laidOut.find("5.0"), 3, "5.1");
    while (!laidOut.empty() && laidOut.back() == ' ')
        laidOut.pop_back();
    test::Person person = j.person();
    ASSERT_TRUE(Journey::clickRow(*pb1, lamp));
    person.press(Qt::Key_Home);
    for (size_t i = 0; i < laidOut.size(); ++i)
        person.press(Qt::Key_Delete);
    person.type(QStringLiteral("= A 5.1"));
    person.press(Qt::Key_Down);
    EXPECT_EQ(Journey::editorRows(*pb1)[size_t(lamp)].substr(6, laidOut.size()), laidOut);
    person.press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(pb1->txtDoc().IsModified()) << testing::PrintToString(j.messages);

    // The add-on renames PB 3 of the emulated PLC to PB 30.
    CS5Doc* plc = j.openPlcProgram();
    ASSERT_NE(plc, nullptr) << j.failure;
    EXPECT_EQ(plc->addOnProject, 8);
    BlockKey pb3;
    pb3.type = 4;
    pb3.number = 3;
    SetFormattedKeyName(pb3);
    BlockKey pb30 = pb3;
    pb30.number = 30;
    SetFormattedKeyName(pb30);
    uint8_t rename[kConRenameRecord] = {};
    std::memcpy(rename + sizeof(int32_t), &pb30, sizeof pb30);
    EXPECT_EQ(addOn.request(8, rename, &pb3, kConRenameRecord, kConKeyRecord, con_message::kBlockRenamed),
        con_code::kDone);
    const std::vector<std::string> blocks = j.directoryBlocks(plc);
    EXPECT_NE(std::find(blocks.begin(), blocks.end(), "PB   030"), blocks.end()) << testing::PrintToString(blocks);
    EXPECT_EQ(std::find(blocks.begin(), blocks.end(), "PB   003"), blocks.end());

    // The service mode and the user switch from the tool bar's buttons.
    QToolBar& bar = *j.app->mainFrame()->toolBar();
    ASSERT_TRUE(person.clickToolButton(bar, QStringLiteral("Servicemodus")));
    QAction* service = j.workspace().router().action(32776);
    ASSERT_NE(service, nullptr);
    j.workspace().updateCommandStates();
    EXPECT_TRUE(service->isChecked());
    ASSERT_TRUE(person.clickToolButton(bar, QStringLiteral("Benutzer wechseln")));
    j.screenshot("addon-toolbar");

    std::cout << "The add-on's record of the run:\n" << addOn.log();
    const std::vector<std::string> steps = addOn.steps();
    const std::vector<std::string> expected = { "conInit", "conWechsleSprache", "conOeffneProjekt", "4200", "4220",
        "4505", "conOeffneProjekt", "conWechsleModus", "conWechsleBenutzer" };
    // Each expected step, in this order (the editor may report further
    // lines of its edit between them).
    size_t at = 0;
    for (const std::string& step : steps)
        if (at < expected.size() && step == expected[at])
            ++at;
    EXPECT_EQ(at, expected.size()) << testing::PrintToString(steps);
    EXPECT_TRUE(j.exitByMenu());
}

// Tessik's main window opens and takes the keyboard (under a window
// manager its frame once stayed unmapped, the manager busy).
TEST(Journey, TessikOpensItsMainWindow)
{
    test::qtApp();
    fs::create_directories(tessik::TessikAppCore::settingsFolder());
    std::ofstream(tessik::TessikAppCore::tarlonIni()) << "[Einstellungen]\nSprache=1\n";
    {
        tessik::TessikApp app;
        app.setLogoFile(test::tessikSandboxLogo());
        ASSERT_TRUE(app.InitInstance({}));
        tessik::TessikMainFrame* frame = app.mainFrame();
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
        EXPECT_TRUE(frame->isVisible());
        expectTheManagerIdle("with Tessik's main window open");
        frame->close();
        app.ExitInstance(0);
    }
    fs::remove_all(tessik::TessikAppCore::settingsFolder());
}

namespace {

std::optional<fs::path> onPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && ::access((fs::path(folder) / program).c_str(), X_OK) == 0)
            return fs::path(folder) / program;
    return std::nullopt;
}

// A program started for the test, ended with it.
struct Started
{
    platform::SpawnResult run;
    ~Started()
    {
        if (run.ok) {
            ::kill(run.pid, SIGTERM);
            platform::waitForProgram(run.pid);
        }
    }
};

} // namespace

// Under a window manager (openbox) the manager went to 93 % of a core as
// Tessik's main window opened and after Tarlon's second interface dialog,
// and the windows stayed unmapped or their frames swallowed clicks. This
// test starts a screen (Xvfb) and openbox itself and runs, in a child of
// this test program on that screen, the journey of the first start (the
// symbol file loaded through Qt's file dialog, OB 1 opened) and the one of
// the statement changed, in three languages, and Tessik's main window:
// they pass, and the manager takes next to no CPU over a quiet second in
// each (counted in the child, with the windows standing); then the first
// window's fit to the screen there.
TEST(Journey, UnderAWindowManagerTheManagerStaysIdle)
{
    if (std::getenv("TARLON_JOURNEY_ON_SCREEN"))
        GTEST_SKIP() << "by design: the run on the screen itself";
    const std::optional<fs::path> xvfb = onPath("Xvfb");
    const std::optional<fs::path> openbox = onPath("openbox");
    if (!xvfb || !openbox)
        GTEST_SKIP() << "Xvfb or openbox is missing (Debian packages xvfb and openbox, which ./tarlon.sh installs): "
                        "the journey under a window manager did not run";
    test::qtApp();
    // A display number no other server holds.
    int display = 60 + ::getpid() % 200;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(display)) || fs::exists("/tmp/.X" + std::to_string(display) + "-lock"))
        ++display;
    const std::string name = ":" + std::to_string(display);
    Started screen { platform::startProgram(xvfb->string(), { name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp" }) };
    ASSERT_TRUE(screen.run.ok) << screen.run.error;
    if (!test::waitUntil([&] { return fs::exists("/tmp/.X11-unix/X" + std::to_string(display)); }, 10000))
        GTEST_SKIP() << "Xvfb could not open a screen here: the journey under a window manager did not run";
    test::ScopedEnvironment onDisplay("DISPLAY", name);
    Started manager { platform::startProgram(openbox->string(), { "--sm-disable" }) };
    ASSERT_TRUE(manager.run.ok) << manager.run.error;
    test::ScopedEnvironment xcb("QT_QPA_PLATFORM", "xcb");
    test::ScopedEnvironment child("TARLON_JOURNEY_ON_SCREEN", "1");
    test::ScopedEnvironment watched("TARLON_WINDOW_MANAGER_PID", std::to_string(manager.run.pid));
    QElapsedTimer clock;
    clock.start();
    const long long before = cpuTicks(manager.run.pid);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const int result = platform::runProgram(self,
        { "--gtest_filter=Journey.StartsOnTheDemoWithTheEmulatedPlcRunningIt:"
          "Journey.ChangesAStatementSavesItToFileAndPlcAndKeepsItOverARestart:Journey.TessikOpensItsMainWindow" });
    // For the record: the manager's CPU time over the whole run.
    const long long used = cpuTicks(manager.run.pid) - before;
    std::cout << "openbox used " << double(used) / double(::sysconf(_SC_CLK_TCK)) << " s of CPU in the "
              << double(clock.elapsed()) / 1000.0 << " s of the run\n";
    ASSERT_GE(before, 0) << "openbox ended";
    EXPECT_EQ(result, 0) << "the journey on the screen with a window manager, the manager idle in it";
    // The first main window, framed by the manager, fits the screen (it
    // stood below the screen's edge by the frame).
    EXPECT_EQ(platform::runProgram(self, { "--gtest_filter=ByHand.TheFirstWindowFitsTheScreenWithItsFrame" }), 0)
        << "the first window under a window manager";
}
