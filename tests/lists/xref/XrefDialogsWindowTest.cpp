// The options and order dialogs of the cross-reference window, clicked as a
// user does: each shows what its rules decide.

#include "lists/xref/XrefDialogs.h"

#include "stl/StlTestSupport.h"
#include "support/QtTestApp.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::lists;

namespace {

// The numeric control id, written in decimal, is the widget's object name, so the tests address a
// widget with the same ids the option rules use. The search covers nested children and gives null
// when no child of type T has that name.
template <typename T>
T* control(QWidget& dialog, int id)
{
    return dialog.findChild<T*>(QString::number(id));
}

TEST(XrefDialogsWindow, TheSearchSwitchShowsTheSearchTextAndDisablesTheAreas)
{
    test::qtApp();
    stl::test::S5Engine engine;
    XrefOptions options;
    // The lock goes in before the dialog is built, because the box for the marked blocks has to be
    // disabled as soon as the dialog shows.
    options.markedLocked = true;
    options.setValue(option::kScanAll, 1);
    CListOptionsDlg dialog(options);
    dialog.show();
    QCheckBox* search = control<QCheckBox>(dialog, option::kSearch);
    ASSERT_TRUE(search);
    EXPECT_FALSE(control<QCheckBox>(dialog, option::kScanMarked)->isEnabled());
    EXPECT_EQ(control<QCheckBox>(dialog, 1751)->text(), QString::fromUtf8("&Eingänge"));
    // The click is delivered before the call returns, so the checks below already see what the
    // rules decided, without an event loop.
    QTest::mouseClick(search, Qt::LeftButton);
    EXPECT_FALSE(control<QCheckBox>(dialog, 1751)->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(dialog, option::kOperandAreas)->isChecked());
    QLineEdit* text = control<QLineEdit>(dialog, option::kSearchText);
    // Qt calls a child visible only while its window is shown, so this check depends on the show()
    // above.
    ASSERT_TRUE(text->isVisible());
    QTest::keyClicks(text, QStringLiteral("MW 20"));
    if (const char* shot = std::getenv("TARLON_SCREENSHOT_OPTIONS"))
        dialog.grab().save(QString::fromUtf8(shot));
    dialog.accept();
    EXPECT_EQ(options.searchText, "MW 20");
    EXPECT_TRUE(options.isOn(option::kSearch));
    EXPECT_FALSE(options.isOn(option::kOperandAreas));
}

TEST(XrefDialogsWindow, ATickInTheOrderDialogMovesItsColumn)
{
    test::qtApp();
    stl::test::S5Engine engine;
    XrefOrder order;
    order.load(XrefSettings {});
    CXrefFilterDlg dialog(order);
    dialog.show();
    QCheckBox* first = control<QCheckBox>(dialog, 1024); // area 6 in row 1
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isChecked());
    // Box 1493 holds the tick of row 1 under default settings; the click on 1024 has to take it
    // away.
    EXPECT_TRUE(control<QCheckBox>(dialog, 1493)->isChecked());
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(control<QCheckBox>(dialog, 1493)->isChecked()) << "row 1 holds one tick";
    // Box 1026 is area 6 in row 2, its default place, so the column's tick has moved and not
    // doubled.
    EXPECT_FALSE(control<QCheckBox>(dialog, 1026)->isChecked()) << "the column holds one tick";
    if (const char* shot = std::getenv("TARLON_SCREENSHOT_ORDER"))
        dialog.grab().save(QString::fromUtf8(shot));
    dialog.accept();
    XrefSettings s;
    order.store(s);
    // The entry is row 1's bit mask: 0x002 is area 6 alone.
    EXPECT_EQ(s.sortAreas[0], 0x002);
    EXPECT_EQ(s.sortOperand, 0);
}

} // namespace
