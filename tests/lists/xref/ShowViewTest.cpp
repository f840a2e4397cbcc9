// The cross-reference window of a program, driven as a user does: opened
// for the program, keys that jump to the areas, Enter that opens the block
// of a use, the copy, the list printed from the File menu through the print
// dialog, and a second list refused while one is being made.

#include "lists/xref/ShowWindows.h"

#include "core/XrefFixture.h"
#include "directory/ProgramTemplates.h"
#include "program/ProgramDoc.h"
#include "framework/CommandIds.h"
#include "framework/DocTemplate.h"
#include "framework/MessageBoxes.h"
#include "framework/Workspace.h"
#include "platform/Process.h"
#include "settings/ProfileSettings.h"
#include "support/DialogClicker.h"
#include "support/PrintDialogAnswer.h"
#include "support/Person.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace tarlon;
using namespace tarlon::lists;
using namespace tarlon::test;

namespace {

struct Answers : ShowHost
{
    int fileChoice = 1;
    int optionQuestions = 0;
    bool askOptions(XrefOptions&) override
    {
        ++optionQuestions;
        return true;
    }
    int askFileChoice() override { return fileChoice; }
};

struct Opened
{
    BlockKey key;
    int line;
};

struct XrefWindow
{
    QApplication& qt = qtApp();
    stl::test::S5Engine engine;
    TempDir dir;
    QMainWindow window;
    QMdiArea* area = new QMdiArea;
    std::unique_ptr<framework::Workspace> workspace;
    directory::ProgramTemplates kinds;
    std::unique_ptr<ShowWindows> windows;
    Answers answers;
    std::vector<Opened> opened;
    directory::ProgramDoc* doc = nullptr;

    XrefWindow()
    {
        window.setCentralWidget(area);
        workspace = std::make_unique<framework::Workspace>(&window, area);
        kinds = directory::addProgramTemplates(*workspace);
        windows = std::make_unique<ShowWindows>(*workspace, [] {
            XrefSettings s;
            s.compact = false;
            return s;
        });
        windows->setHost(&answers);
        windows->setOpenBlockAt([this](CS5Doc&, const BlockKey& key, int line) { opened.push_back({ key, line }); });
        window.resize(1100, 600);
        window.show();
        doc = dynamic_cast<directory::ProgramDoc*>(kinds.s5->OpenDocumentFile(""));
        if (doc) {
            putSmallProgram(doc->program());
            doc->program().SetPathName((dir / "ANLAGEST.S5D").string());
        }
    }
    ~XrefWindow()
    {
        windows.reset();
        workspace.reset();
    }

    CShowView* view() const
    {
        const auto views = windows->views();
        return views.empty() ? nullptr : views.back();
    }
};

TEST(ShowView, TheListOfAProgramShowsJumpsAndOpensTheUseUnderTheCaret)
{
    XrefWindow w;
    ASSERT_TRUE(w.doc);
    CS5Doc& program = w.doc->program();
    ASSERT_TRUE(w.windows->OpenShowWindow(program));
    CShowView* view = w.view();
    ASSERT_TRUE(view);
    EXPECT_TRUE(w.windows->IsShowWindowOpen(program));
    EXPECT_FALSE(program.listInPreparation);
    EXPECT_EQ(w.answers.optionQuestions, 1);
    EXPECT_EQ(view->grid().lineCount(), 14);
    w.area->subWindowList().back()->showMaximized();
    QTest::qWait(20);
    view->gridWidget().grab().save(QString::fromStdString((w.dir / "xref.png").string()));
    if (const char* shot = std::getenv("TARLON_SCREENSHOT"))
        view->gridWidget().grab().save(QString::fromUtf8(shot));

    // 'M' jumps to the flags, Down to MW 20 of OB 1, Enter opens OB 1 at
    // its line.
    QWidget* grid = &view->gridWidget();
    QTest::keyClick(grid, Qt::Key_M);
    EXPECT_EQ(view->caretLine(), 8);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(w.opened.size(), 1u);
    EXPECT_EQ(w.opened[0].key.type, 16);
    EXPECT_EQ(w.opened[0].line, 10);
    // The jump commands: the blocks area.
    EXPECT_TRUE(view->onCommand(15107));
    EXPECT_EQ(view->caretLine(), 12);
    framework::CommandState state;
    view->onUpdateCommand(15114, state);
    EXPECT_FALSE(state.enabled) << "no timers in the list";
    view->onUpdateCommand(57603, state);
    EXPECT_FALSE(state.enabled);

    // Shift+Down selects two lines; copy puts them on the clipboard.
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(view->onCommand(57634));
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(copied.size(), 2 * 116);
    EXPECT_TRUE(copied.contains(QStringLiteral(":SPA  PB   3")));

    // A second list of the program waits while one is being made.
    program.listInPreparation = true;
    int boxes = 0;
    {
        framework::ScopedMessageBoxAnswerer answerer([&boxes](const framework::MessageBoxRequest&) {
            ++boxes;
            return framework::answer::kOk;
        });
        EXPECT_FALSE(w.windows->OpenShowWindow(program));
    }
    EXPECT_EQ(boxes, 1);
    program.listInPreparation = false;

    // Closing the window writes the list beside the program.
    w.area->subWindowList().back()->close();
    QTest::qWait(10);
    EXPECT_FALSE(w.windows->IsShowWindowOpen(program));
    EXPECT_TRUE(std::filesystem::exists(w.dir / "ANLAGEST.QVL"));
}

TEST(ShowView, AnOperandsWindowListsItsUsesAndAnEmptyOneCloses)
{
    XrefWindow w;
    ASSERT_TRUE(w.doc);
    CS5Doc& program = w.doc->program();
    ASSERT_TRUE(w.windows->OpenShowWindowForOperand(program, "A 2.0"));
    ASSERT_TRUE(w.view());
    EXPECT_EQ(w.answers.optionQuestions, 0);
    EXPECT_EQ(w.view()->grid().lineCount(), 4);

    // Nothing to list: the window goes again.
    ASSERT_TRUE(w.windows->OpenShowWindowForOperand(program, "   "));
    QTest::qWait(20);
    EXPECT_EQ(w.windows->views().size(), 1u);
    EXPECT_FALSE(program.listInPreparation);
}

std::string pdfText(const std::filesystem::path& pdf)
{
    const std::filesystem::path text = pdf.string() + ".txt";
    if (platform::runProgram("pdftotext", { "-layout", pdf.string(), text.string() }) != 0)
        return {};
    std::ifstream in(text);
    std::stringstream all;
    all << in.rdbuf();
    // The spaces between the words as one: the layout's columns vary.
    std::string words;
    for (char c : all.str())
        if (c != ' ' || words.empty() || words.back() != ' ')
            words += c;
    return words;
}

// File, Print: the print dialog, then the list on the chosen printer: every
// area under its title and its header line, the uses, no end line.
TEST(ShowView, TheListPrintsFromTheFileMenuThroughThePrintDialog)
{
    // The page header with the file name and the date row.
    const shell::ProfileSettings kept = shell::theSettings;
    shell::theSettings.printFileName = shell::theSettings.printDate = shell::theSettings.printPageNumber = 1;
    struct Restore
    {
        const shell::ProfileSettings& kept;
        ~Restore() { shell::theSettings = kept; }
    } restore { kept };
    XrefWindow w;
    ASSERT_TRUE(w.doc);
    ASSERT_TRUE(w.windows->OpenShowWindow(w.doc->program()));
    ASSERT_TRUE(w.view());
    w.view()->setFocus();
    QTest::qWait(20);
    const std::filesystem::path pdf = w.dir / "xref.pdf";
    bool answered = false;
    {
        DialogClicker print(std::deque<DialogClicker::Answer> { printToFile(pdf, &answered) },
            [](QWidget& modal) { return clickButton(buttonShowing(modal, QStringLiteral("Cancel"))); });
        Person person(w.window);
        ASSERT_TRUE(person.choose({ QStringLiteral("Datei"), QStringLiteral("Drucken...") }))
            << person.missing.toStdString();
    }
    ASSERT_TRUE(answered) << "the print dialog was answered";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = pdfText(pdf);
    if (text.empty())
        GTEST_SKIP() << "pdftotext is not available";
    for (const char* expected : { "ANLAGEST.QVL", "Eingänge", "Ausgänge", "Merker", "Bausteine",
             "Operand Symbol Baustein NW Zeile Anweisung", "E 1.0 OB 1 NW 1 Z 2 :U E 1.0" })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    EXPECT_EQ(text.find("Ende der Querverweisliste"), std::string::npos) << "the end line is not printed";
    const std::string png = (w.dir / "xref-printed").string();
    platform::runProgram("pdftoppm", { "-png", "-r", "60", "-f", "1", "-l", "1", pdf.string(), png });
    if (const char* folder = std::getenv("TARLON_SCREENSHOTS"))
        platform::runProgram("cp", { png + "-1.png", folder });
}

} // namespace
