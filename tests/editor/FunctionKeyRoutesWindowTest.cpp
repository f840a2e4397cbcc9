// The function keys of the program's windows pressed as a person presses
// them, with the bar shown: the block directory's keys also while its
// filter box has the focus, the keys of the PLC functions' level that
// open the tables their captions name, and F8 "Close" of the
// cross-reference window.

#include "EditorFixture.h"
#include "EditorWindowFixture.h"

#include "directory/DirectoryView.h"
#include "framework/FunctionKeys.h"
#include "framework/Workspace.h"
#include "lists/xref/ShowView.h"
#include "shell/MainFrame.h"
#include "shell/TarlonApp.h"
#include "status/StatusTable.h"
#include "status/StatusView.h"
#include "support/DialogClicker.h"
#include "support/Person.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::editor;
using namespace tarlon::editor::test;

namespace {

struct ShownBar : StartedProgram
{
    ShownBar()
    {
        shell::theSettings.functionKeyBar = 1;
        frame().ShowFKeyBar(true);
        frame().show();
        frame().activateWindow();
        active = QTest::qWaitForWindowActive(&frame());
    }
    bool active = false;
    // The program's directory window, none when the start failed.
    directory::DirectoryView* openProgram()
    {
        if (!started || !active || !app->OpenDocumentFile(path.string()))
            return nullptr;
        return findView<directory::DirectoryView>(*app->workspace());
    }
    shell::CMainFrame& frame() { return *app->mainFrame(); }
    QString caption(int key) { return frame().fkeyButton(key)->text().simplified(); }
    int level() { return framework::functionKeyBar().GetFKeyLevel(); }
    void press(QWidget* target, int key)
    {
        QTest::keyClick(target, Qt::Key(Qt::Key_F1 + key));
        QApplication::processEvents();
    }
};

} // namespace

// With the focus in the filter box the keys did nothing.
TEST(FunctionKeyRoutes, TheDirectorysKeysActAlsoFromItsFilterBox)
{
    ShownBar s;
    directory::DirectoryView* directory = s.openProgram();
    ASSERT_NE(directory, nullptr);
    directory->searchEdit().setFocus();
    QApplication::processEvents();
    ASSERT_EQ(s.level(), 1);
    s.press(&directory->searchEdit(), 2); // F3 "Test"
    EXPECT_EQ(s.level(), 4);
    s.press(&directory->searchEdit(), 7); // F8 "Back"
    EXPECT_EQ(s.level(), 1);
}

// Level 4 showed "Rekorder" twice and "Stat.Tab." opened the force table,
// which refuses inputs and flags. Now F4 "Rekorder" and F6 "Stat.Tab."
// open the data logger's table, F5 "Steuern" the output force table.
TEST(FunctionKeyRoutes, ThePlcFunctionsKeysOpenTheTablesTheirCaptionsName)
{
    ShownBar s;
    directory::DirectoryView* directory = s.openProgram();
    ASSERT_NE(directory, nullptr);
    QWidget* table = &directory->table();
    table->setFocus();
    s.press(table, 2); // F3 "Test"
    ASSERT_EQ(s.level(), 4);
    EXPECT_EQ(s.caption(3), "F4 Rekorder");
    EXPECT_EQ(s.caption(4), "F5 Steuern");
    EXPECT_EQ(s.caption(5), "F6 Stat.Tab.");
    s.press(table, 5);
    auto* status = findView<status::StatusView>(*s.app->workspace());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->table().GetKind(), status::kind::kLogger);
}

// F8 "Close" left the cross-reference window open.
TEST(FunctionKeyRoutes, F8ClosesTheCrossReferenceWindow)
{
    ShownBar s;
    ASSERT_NE(s.openProgram(), nullptr);
    framework::Workspace& ws = *s.app->workspace();
    // The list's options are taken as they stand (OK).
    tarlon::test::DialogClicker clicker(std::deque<std::vector<int>> { { 1 } });
    ASSERT_TRUE(tarlon::test::chooseRoute(*s.frame().menuBar(), { "Baustein", "Querverweisliste" })) << s.boxes.last();
    EXPECT_TRUE(clicker.done());
    auto* xref = findView<lists::CShowView>(ws);
    ASSERT_NE(xref, nullptr) << s.boxes.last();
    QApplication::processEvents();
    EXPECT_EQ(s.caption(7), "F8 Schließen");
    // The list has the focus when the program's window is active again.
    s.frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.frame()));
    EXPECT_EQ(s.app->workspace()->activeView(), xref);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(xref->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == xref);
    s.press(QApplication::focusWidget(), 7);
    QTest::qWait(1);
    EXPECT_EQ(findView<lists::CShowView>(ws), nullptr);
}
