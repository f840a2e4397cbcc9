// What a person meets by hand after the demo's first start, through the
// menus, keys, clicks and close buttons of the program's windows: the
// first start's choices taken in the same session, the interface shown as
// its box says, the questions a save and a close ask, the folders the file
// dialogs open in and the titles of the windows.

#include "JourneySupport.h"

#include "framework/Texts.h"
#include "platform/ResourceStrings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::journey;

namespace {

// The command ids the tests choose through the menus.
constexpr int kNewProgram = 57600;
constexpr int kSave = 57603;
constexpr int kSaveAs = 57604;
constexpr int kInterface = 15155;
constexpr int kNewStatusTable = 15015;
constexpr int kNewSymbolTable = 15193;
constexpr int kDb1Parameters = 40014;
constexpr int kMarkOrUnmark = 15041;
constexpr int kMarkAll = 15085;

constexpr int kInterfaceDialog = 118;
constexpr int kShowInterfaceBox = 2909;
constexpr int kSourceDialog = 105;
constexpr int kSourceQuestion = 65535;
constexpr int kSourceFile = 15450;

bool rowsHold(const std::vector<std::string>& rows, const std::string& text)
{
    for (const std::string& row : rows)
        if (row.find(text) != std::string::npos)
            return true;
    return false;
}

QAbstractButton* buttonOf(QWidget& modal, int id)
{
    return modal.findChild<QAbstractButton*>(QString::number(id));
}

// A dialog's OK: its button 1, or the OK of its button box.
QAbstractButton* okOf(QWidget& modal)
{
    if (QAbstractButton* ok = buttonOf(modal, 1))
        return ok;
    auto* box = modal.findChild<QDialogButtonBox*>();
    return box ? box->button(QDialogButtonBox::Ok) : nullptr;
}

// Qt's file dialog cancelled by its Cancel button.
bool cancelFileDialog(QFileDialog& dialog)
{
    auto* box = dialog.findChild<QDialogButtonBox*>();
    return box && test::clickButton(box->button(QDialogButtonBox::Cancel));
}

} // namespace

// A first start on an English desktop, the German instruction set chosen
// in its language question: the demo's symbol file is the German one in
// that session already (the set-up had put the international one in place
// before the question, so that OB 1 showed symbols only for the blocks and
// timers). The interface settings then say "Show the interface on opening"
// unticked, and the demo opened without them; ticked, they come up as the
// demo opens again.
TEST(ByHand, TheFirstStartsChoicesHoldInItsOwnSession)
{
    Journey j(1);
    j.chosenInstructionSet = 0;
    ASSERT_TRUE(j.start()) << j.failure;
    ASSERT_TRUE(j.firstStartAnswered());
    EXPECT_EQ(j.interfaceDialogs, 0);
    CS5Doc* demo = j.demo();
    ASSERT_NE(demo, nullptr);

    editor::StlEditorView* ob1 = j.openBlock(demo, "OB   001");
    ASSERT_NE(ob1, nullptr) << j.failure;
    test::Person person = j.person();
    ASSERT_TRUE(person.choose({ j.words.view, j.words.symbols })) << person.missing.toStdString();
    const std::vector<std::string> symbolic = Journey::editorRows(*ob1);
    // M 2.0 and the inputs of the automatic mode by their German symbols.
    EXPECT_TRUE(rowsHold(symbolic, "-TAKTIMPULS")) << testing::PrintToString(symbolic);
    EXPECT_FALSE(rowsHold(symbolic, "M   2.0")) << testing::PrintToString(symbolic);
    j.screenshot("byhand-english-german-symbols");
    ASSERT_TRUE(person.choose({ j.words.view, j.words.symbols }));
    ASSERT_TRUE(j.closeWindow(ob1));

    // Tools, Interface: the box is unticked; ticked and OK.
    ASSERT_TRUE(j.front(j.directoryOf(*demo))) << j.failure;
    bool seen = false;
    bool wasTicked = true;
    j.everyModal = [&](QWidget& modal) {
        if (modal.objectName() == QString::number(kInterfaceDialog)) {
            auto* box = qobject_cast<QCheckBox*>(buttonOf(modal, kShowInterfaceBox));
            if (!box)
                return false;
            seen = true;
            wasTicked = box->isChecked();
            Journey::screenshotOf(modal, "byhand-interface-settings");
            test::clickButton(box);
            return test::clickButton(okOf(modal));
        }
        if (modal.objectName() == QStringLiteral("230")) {
            ++j.interfaceDialogs;
            return test::clickButton(buttonOf(modal, 1));
        }
        return j.answerBox(modal);
    };
    ASSERT_TRUE(test::chooseCommand(*j.app->mainFrame()->menuBar(), kInterface)) << "Tools, Interface";
    ASSERT_TRUE(test::waitUntil([&] { return seen; }));
    EXPECT_FALSE(wasTicked) << "the first start leaves \"Show the interface on opening\" unticked";
    EXPECT_EQ(theSettings.showInterface, 1);

    // The demo closed and opened again from the File menu's recent entry:
    // its interface comes up.
    ASSERT_TRUE(j.closeWindow(j.directoryOf(*demo)));
    ASSERT_EQ(j.demo(), nullptr);
    ASSERT_TRUE(j.openRecent("DEMOST.S5D")) << "File, the demo's recent entry";
    ASSERT_TRUE(test::waitUntil([&] { return j.demo() != nullptr; }));
    EXPECT_EQ(j.interfaceDialogs, 1) << "the box ticked shows the interface as the program opens";
    j.everyModal = {};
    EXPECT_TRUE(j.exitByMenu());
}

// The first main window fits the screen's free area with its frame, so
// that the status line shows (under a window manager it stood below the
// screen's edge by the frame).
TEST(ByHand, TheFirstWindowFitsTheScreenWithItsFrame)
{
    Journey j(0);
    ASSERT_TRUE(j.start()) << j.failure;
    shell::CMainFrame* frame = j.app->mainFrame();
    const QRect free = frame->screen()->availableGeometry();
    // The window manager's frame comes a moment after the window.
    if (!qEnvironmentVariableIsEmpty("DISPLAY") && QGuiApplication::platformName() == QStringLiteral("xcb"))
        test::waitUntil([&] { return frame->frameGeometry() != frame->geometry() && free.contains(frame->frameGeometry()); }, 5000);
    EXPECT_TRUE(free.contains(frame->frameGeometry()))
        << "free " << free.x() << "," << free.y() << " " << free.width() << "x" << free.height() << "; window "
        << frame->frameGeometry().x() << "," << frame->frameGeometry().y() << " " << frame->frameGeometry().width() << "x"
        << frame->frameGeometry().height();
    QStatusBar* status = frame->statusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    const QRect line(status->mapToGlobal(QPoint(0, 0)), status->size());
    EXPECT_TRUE(free.contains(line)) << "the status line on the screen";
    if (const char* folder = std::getenv("TARLON_SCREENSHOTS"))
        frame->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/byhand-first-window.png"));
    EXPECT_TRUE(j.exitByMenu());
}

// A new program saved with File, Save: the question before the file dialog
// asks where the program goes (it asked where it comes from, the open
// chooser's question), the program file chosen, the name typed into Qt's
// file dialog: the file is there.
TEST(ByHand, SavingANewProgramAsksWhereItGoes)
{
    Journey j(1);
    ASSERT_TRUE(j.start()) << j.failure;
    ASSERT_TRUE(test::chooseCommand(*j.app->mainFrame()->menuBar(), kNewProgram)) << "File, New";
    ASSERT_TRUE(test::waitUntil([&] { return j.app->ProgramDocuments(false).size() == 2; }));
    QString question;
    QString title;
    test::FileDialogSeen seen;
    auto typeName = test::answerFileDialog(j.programs() / "NEUPRGST.S5D", test::FileDialogWay::TypeName, &seen);
    j.everyModal = [&](QWidget& modal) {
        if (modal.objectName() == QString::number(kSourceDialog)) {
            if (auto* label = modal.findChild<QLabel*>(QString::number(kSourceQuestion)))
                question = label->text();
            title = modal.windowTitle();
            Journey::screenshotOf(modal, "byhand-save-target");
            return test::clickButton(buttonOf(modal, kSourceFile));
        }
        if (qobject_cast<QFileDialog*>(&modal))
            return typeName(modal);
        return j.answerBox(modal);
    };
    ASSERT_TRUE(test::chooseCommand(*j.app->mainFrame()->menuBar(), kSave)) << "File, Save";
    j.everyModal = {};
    EXPECT_EQ(question, QStringLiteral("Where does the program go?"));
    EXPECT_EQ(title, QStringLiteral("Program target"));
    EXPECT_TRUE(seen.accepted);
    EXPECT_TRUE(fs::exists(j.programs() / "NEUPRGST.S5D")) << testing::PrintToString(j.messages);
    EXPECT_TRUE(j.exitByMenu());
}

// In the demo's directory: rows marked by clicks, DB 1's parameters opened
// and cancelled, a new symbol table opened and closed unsaved by its close
// button. The directory's title names the table it is shown with ("Symbol
// table Untitled": it named none), its Save As dialog of a status table
// opens in the program's folder (it opened in the folder Tarlon was started
// from), and the directory closes by its close button without asking to
// save a program of which nothing changed.
TEST(ByHand, NothingChangedClosesWithoutAQuestion)
{
    Journey j(1);
    ASSERT_TRUE(j.start()) << j.failure;
    CS5Doc* demo = j.demo();
    ASSERT_NE(demo, nullptr);
    directory::DirectoryView* view = j.directoryOf(*demo);
    ASSERT_NE(view, nullptr);

    // Marks: a row clicked, Block, Mark or unmark; Mark all.
    ASSERT_TRUE(test::Person::clickCell(view->table(), view->model().index(1, 1)));
    ASSERT_TRUE(test::chooseCommand(*j.app->mainFrame()->menuBar(), kMarkOrUnmark)) << "Mark or unmark";
    ASSERT_TRUE(test::chooseCommand(*j.app->mainFrame()->menuBar(), kMarkAll)) << "Mark all";

    // Tools, DB 1 parameters, cancelled.
    bool db1 = false;
    j.everyModal = [&](QWidget& modal) {
        if (qobject_cast<QMessageBox*>(&modal))
            return j.answerBox(modal);
        db1 = true;
        return test::clickButton(buttonOf(modal, 2));
    };
    ASSERT_TRUE(test::chooseCommand(*j.app->mainFrame()->menuBar(), kDb1Parameters)) << "Tools, DB 1 parameters";
    EXPECT_TRUE(db1);
    j.everyModal = {};

    // Tools, New symbol table; its window closed by its close button (a
    // question whether to save it answered No).
    ASSERT_TRUE(j.front(view)) << j.failure;
    ASSERT_TRUE(test::chooseCommand(*j.app->mainFrame()->menuBar(), kNewSymbolTable)) << "Tools, New symbol table";
    ASSERT_TRUE(test::waitUntil([&] { return j.activeEditor() != nullptr; }));
    {
        test::Person person = j.person();
        person.type(QStringLiteral("E 0.0"));
        person.press(Qt::Key_Down);
    }
    j.messages.clear();
    ASSERT_TRUE(j.closeWindow(j.activeEditor()));
    EXPECT_EQ(j.messages.size(), 1u) << "its own question whether to save the table: " << testing::PrintToString(j.messages);
    EXPECT_TRUE(j.directoryWindowTitle().contains(QStringLiteral(" - Symbol table Untitled")))
        << j.directoryWindowTitle().toStdString();
    ASSERT_TRUE(j.front(view)) << j.failure;
    j.screenshot("byhand-new-symbol-table-closed");

    // A status table's Save As: Qt's file dialog opens in the program's
    // folder; cancelled.
    ASSERT_TRUE(test::chooseCommand(*j.app->mainFrame()->menuBar(), kNewStatusTable)) << "Tools, New status table";
    ASSERT_TRUE(test::waitUntil([&] { return dynamic_cast<status::StatusView*>(j.workspace().activeView()) != nullptr; }));
    QString folder;
    j.everyModal = [&](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        if (!dialog)
            return j.answerBox(modal);
        folder = dialog->directory().absolutePath();
        return cancelFileDialog(*dialog);
    };
    ASSERT_TRUE(test::chooseCommand(*j.app->mainFrame()->menuBar(), kSaveAs)) << "File, Save as";
    j.everyModal = {};
    EXPECT_EQ(fs::path(folder.toStdString()), j.programs());
    ASSERT_TRUE(j.closeWindow(j.workspace().activeView()));

    // The directory's close button: nothing of the program changed.
    j.messages.clear();
    ASSERT_TRUE(j.closeWindow(view));
    EXPECT_EQ(j.demo(), nullptr);
    EXPECT_TRUE(j.messages.empty()) << testing::PrintToString(j.messages);
    EXPECT_TRUE(j.exitByMenu());
}
