// The marking list box and the read-only check box of the information
// dialogs, used with the mouse and the keys: lines marked one at a time,
// the space bar ignored, the caret moved by the arrows; the check box kept
// as its value says while Tab still moves onto it and off it.

#include "moduleinfo/dialogs/MarkListBox.h"
#include "moduleinfo/dialogs/ReadOnlyCheck.h"

#include "support/QtTestApp.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tarlon::moduleinfo::test {
namespace {

// The application comes before the first window.
struct WithApplication
{
    WithApplication() { tarlon::test::qtApp(); }
};

struct Shown : WithApplication
{
    QDialog dialog;
    QLineEdit* before = new QLineEdit(&dialog);
    MarkListBox* list = new MarkListBox(&dialog);
    ReadOnlyCheck* check = new ReadOnlyCheck(QStringLiteral("BS 5 bit 3"), &dialog);
    QLineEdit* after = new QLineEdit(&dialog);

    Shown()
    {
        auto* layout = new QVBoxLayout(&dialog);
        for (QWidget* w : std::initializer_list<QWidget*> { before, list, check, after })
            layout->addWidget(w);
        for (const char* line : { "OB 1", "PB 2", "FB 10", "DB 10" })
            list->addItem(QString::fromLatin1(line));
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    void click(int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
};

TEST(MarkListBox, ClicksMarkLinesOneAtATimeAndTheKeysMarkNothing)
{
    Shown s;
    s.click(1);
    s.click(3);
    EXPECT_EQ(s.list->markedRows(), (std::vector<int> { 1, 3 }));
    s.click(1); // flipped back, line 3 stays
    EXPECT_EQ(s.list->markedRows(), std::vector<int> { 3 });
    s.click(0);
    EXPECT_EQ(s.list->markedRows(), (std::vector<int> { 0, 3 }));

    s.list->setFocus();
    s.list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    QTest::keyClick(s.list, Qt::Key_Down);
    QTest::keyClick(s.list, Qt::Key_Down);
    EXPECT_EQ(s.list->currentRow(), 2);
    QTest::keyClick(s.list, Qt::Key_Space);
    EXPECT_EQ(s.list->markedRows(), (std::vector<int> { 0, 3 }));
}

TEST(ReadOnlyCheck, KeepsItsValueAndTabPassesOverIt)
{
    Shown s;
    for (const int value : { 0, 1, 2, 7 }) {
        s.check->setCheckValue(value);
        const Qt::CheckState shown = s.check->checkState();
        EXPECT_EQ(shown, CheckStateOf(value)) << value;
        QTest::mouseClick(s.check, Qt::LeftButton);
        QTest::mouseDClick(s.check, Qt::LeftButton);
        s.check->setFocus();
        QTest::keyClick(s.check, Qt::Key_Space);
        EXPECT_EQ(s.check->checkState(), shown) << value;
    }
    EXPECT_EQ(CheckStateOf(7), Qt::Unchecked);
    EXPECT_TRUE(s.check->isEnabled());
    s.list->setFocus();
    QTest::keyClick(s.list, Qt::Key_Tab);
    EXPECT_TRUE(s.check->hasFocus());
    QTest::keyClick(s.check, Qt::Key_Tab);
    EXPECT_TRUE(s.after->hasFocus());
}

} // namespace
} // namespace tarlon::moduleinfo::test
