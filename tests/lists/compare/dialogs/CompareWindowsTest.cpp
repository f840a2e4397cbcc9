// The comparison's result and detail windows and the rewiring's windows,
// driven as a user drives them.

#include "lists/compare/dialogs/CompareWindows.h"
#include "lists/compare/dialogs/RewireWindows.h"

#include "../CompareFixture.h"

#include "program/ProgramDoc.h"
#include "support/DialogClicker.h"
#include "support/QtTestApp.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace tarlon;
using namespace tarlon::compare;
using namespace tarlon::compare::test;

namespace {

// The mark is plain item data under Qt::UserRole, not a check state. The row must exist, because
// item() gives null for a row outside the list.
bool marked(QListWidget& list, int row)
{
    return list.item(row)->data(Qt::UserRole).toBool();
}

// Each test starts from the same two programs, which give three result rows: row 0 is OB 1, equal
// in both; row 1 is PB 1, kAnd00 against kAnd01, and the only one marked; row 2 is PB 2, which the
// target lacks. The tests address rows by these numbers, so a block added in SetUp can shift their
// expectations.
class CompareWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is created.
        tarlon::test::qtApp();
        source = std::make_unique<directory::ProgramDoc>();
        source->program().SetPathName("/w/QUELLEST.S5D");
        target.SetPathName("/w/ZIELSTST.S5D");
        CS5Doc& program = source->program();
        store(program, BlockType::OB, 1, kAnd00);
        store(program, BlockType::PB, 1, kAnd00);
        store(program, BlockType::PB, 2, kAnd11);
        store(target, BlockType::OB, 1, kAnd00);
        store(target, BlockType::PB, 1, kAnd01);
        selectAll(program);
        target.RebuildKeyLists();
    }
    // The comparison is moved into the window. Closing the window deletes it through a posted
    // event, so callers hold the returned pointer in a QPointer, which turns null at that moment.
    CompareResultDialog* show()
    {
        std::optional<CompareResult> result = ComparePrograms(source->program(), target, CompareSettings {});
        EXPECT_TRUE(result);
        return ShowCompareResult(*source, std::move(*result), nullptr);
    }
    // The window painted; kept as a picture where TARLON_SCREENSHOT_DIR names a folder.
    void grab(QWidget& window, const char* name)
    {
        const QPixmap picture = window.grab();
        EXPECT_FALSE(picture.isNull());
        // Once the variable is set, a picture that cannot be written, for instance into a missing
        // folder, fails the test.
        if (const char* folder = std::getenv("TARLON_SCREENSHOT_DIR")) {
            EXPECT_TRUE(picture.save(QString::fromStdString((std::filesystem::path(folder) / name).string())));
        }
    }

    // Members are destroyed in reverse order, so both programs go before the app context and the
    // engine they were set up under.
    stl::test::S5Engine engine;
    tarlon::test::FakeAppContext app;
    std::unique_ptr<directory::ProgramDoc> source;
    CS5Doc target;
};

TEST_F(CompareWindows, ResultShowsMarksThatAClickOrSpaceCannotChange)
{
    QPointer<CompareResultDialog> dialog = show();
    ASSERT_TRUE(dialog);
    QListWidget& list = dialog->list();
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(dialog->titles().text(), QStringLiteral("Vergleich von QUELLEST.S5D mit ZIELSTST.S5D"));
    EXPECT_FALSE(marked(list, 0));
    EXPECT_TRUE(marked(list, 1));
    EXPECT_FALSE(marked(list, 2)) << "PB 2 is missing in the target";
    EXPECT_EQ(list.currentRow(), 1) << "the first marked line is current";
    EXPECT_TRUE(list.item(2)->text().contains(QStringLiteral("fehlt in ZIELSTST.S5D")));

    // The click moves the current row from 1 to 0, so the space key then acts on an unmarked row.
    // Afterwards row 1 must still be the only marked one.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(0)).center());
    EXPECT_EQ(list.currentRow(), 0);
    QTest::keyClick(&list, Qt::Key_Space);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(marked(list, row), row == 1) << row;
    grab(*dialog, "compare-result.png");
    dialog->close();
    // No event loop runs here, so the deletion left by close() has to be delivered by hand before
    // the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog);
}

TEST_F(CompareWindows, DetailStepsThroughDifferencesAndItsCancelClosesBothWindows)
{
    QPointer<CompareResultDialog> dialog = show();
    ASSERT_TRUE(dialog);
    dialog->list().setCurrentRow(1);
    {
        // Next difference, then OK: back at the result window.
        tarlon::test::DialogClicker clicker({ { control::kNextDifference, 1 } });
        // Buttons are found by their control id written as text. The clicker stands ready
        // beforehand, since the detail is opened and answered before click() returns.
        dialog->findChild<QPushButton*>(QString::number(control::kOpenDetail))->click();
        EXPECT_TRUE(clicker.done());
    }
    EXPECT_TRUE(dialog);
    {
        // An equal block has no detail.
        dialog->list().setCurrentRow(0);
        dialog->openDetail();
        EXPECT_EQ(app.asked(text::kEqual), 1);
    }
    dialog->list().setCurrentRow(1);
    tarlon::test::DialogClicker clicker(std::deque<std::vector<int>> { { 2 } });
    dialog->openDetail();
    EXPECT_TRUE(clicker.done());
    // The result window goes by deferred deletion here too, so without this line the pointer would
    // still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog) << "Cancel in the detail closes the result window as well";
}

TEST_F(CompareWindows, DetailListsBothBlocksSideBySide)
{
    std::optional<CompareResult> result = ComparePrograms(source->program(), target, CompareSettings {});
    ASSERT_TRUE(result);
    CompareResultCore core(*source, std::move(*result), CompareSettings {});
    std::optional<CompareDetail> detail = core.openDetail(1);
    ASSERT_TRUE(detail);
    CompareDetailDialog window(*detail);
    window.show();
    QListWidget& list = window.list();
    ASSERT_EQ(size_t(list.count()), detail->shownCount());
    // The detail opens with its caret on the first difference, which is why the
    // previous-difference button must leave the row as it is.
    const int first = int(detail->caret());
    EXPECT_TRUE(marked(list, first));
    EXPECT_EQ(list.currentRow(), first);
    QTest::mouseClick(window.findChild<QPushButton*>(QString::number(control::kPreviousDifference)), Qt::LeftButton);
    EXPECT_EQ(list.currentRow(), first) << "no difference before the first one";
    grab(window, "compare-detail.png");
}

TEST_F(CompareWindows, RewireTableRefusesABadOperandAndTheLogTakesTheRun)
{
    {
        RewireDialogCore core;
        core.clearAll();
        RewireDialog dialog(core);
        dialog.show();
        // Keyboard focus takes effect only in an active window, and the refusal below depends on
        // focus leaving the first field.
        QApplication::setActiveWindow(&dialog);
        dialog.edit(0).setFocus();
        QTest::keyClicks(&dialog.edit(0), "XYZ");
        dialog.edit(1).setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(app.asked(rewire_text::kInvalidOperand), 1);
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
        EXPECT_TRUE(dialog.isVisible()) << "OK keeps the window open while a text is refused";
        dialog.edit(0).setText(QStringLiteral("E 1.1"));
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // The dialog works on the caller's core, so the accepted operand is read from there.
        EXPECT_EQ(core.table.oldOperands[0], "E 1.1");
        grab(dialog, "rewire-table.png");
    }
    // The log is shared state and must be filled before the window is built: the window takes over
    // both lines and leaves the log empty.
    RewireLog() = { "Operandentabelle:", "  alt: E1.1" };
    RewireLogDialog log;
    EXPECT_EQ(log.list().count(), 2);
    EXPECT_EQ(log.list().currentRow(), 0);
    EXPECT_TRUE(RewireLog().empty());
}

} // namespace
