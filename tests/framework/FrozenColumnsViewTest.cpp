// A table with a frozen first column, driven as a person does: scrolled
// with its scroll bars and the wheel, a frozen cell edited where it is
// drawn, rows, widths and a new model content followed by the frozen strip.

#include "framework/FrozenColumnsView.h"

#include "support/Person.h"
#include "support/QtTestApp.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace tarlon::framework {
namespace {

using test::Person;

struct FrozenTable
{
    QApplication& qt = test::qtApp();
    QStandardItemModel model { 40, 6 };
    FrozenColumnsView table { 1 };

    FrozenTable()
    {
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                model.setItem(row, column, new QStandardItem(QStringLiteral("%1/%2").arg(row).arg(column)));
        table.setModel(&model);
        table.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
        for (int column = 0; column < model.columnCount(); ++column)
            table.setColumnWidth(column, 90);
        table.resize(260, 220);
        table.show();
        table.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&table));
    }
    QTableView& frozen() { return table.frozenStrip(); }
    // The frozen strip shows the same rows as the table beside it.
    int topRow() { return table.rowAt(0); }
    int frozenTopRow() { return frozen().rowAt(0); }
};

TEST(FrozenColumnsView, AFrozenCellIsEditedWhereItIsDrawn)
{
    FrozenTable t;
    QScrollBar& across = *t.table.horizontalScrollBar();
    ASSERT_TRUE(Person::clickScrollArrowToEnd(across));
    const int scrolled = across.value();
    const QModelIndex cell = t.model.index(2, 0);
    const QPoint shown = t.frozen().visualRect(cell).center();
    EXPECT_EQ(Person::clickShown(*t.table.viewport(), shown, true), t.frozen().viewport());
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr) << "a double click opens the cell's editor";
    EXPECT_EQ(edit->parentWidget(), t.frozen().viewport()) << "over the frozen cell, not beneath it";
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("neu"));
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(t.model.item(2, 0)->text(), QStringLiteral("neu"));
    EXPECT_EQ(across.value(), scrolled);
    EXPECT_EQ(t.table.currentIndex(), cell);

    // The table has the keys again; a key typed on a frozen current cell
    // opens its editor there too.
    ASSERT_EQ(QApplication::focusWidget(), &t.table);
    QTest::keyClick(&t.table, Qt::Key_X);
    edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->parentWidget(), t.frozen().viewport());
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(t.model.item(2, 0)->text(), QStringLiteral("x"));
}

TEST(FrozenColumnsView, RowsWidthsAndNewContentStayInStep)
{
    FrozenTable t;
    QScrollBar& down = *t.table.verticalScrollBar();
    ASSERT_TRUE(Person::clickScrollArrowToEnd(down));
    EXPECT_GT(t.topRow(), 0);
    EXPECT_EQ(t.frozenTopRow(), t.topRow());
    // A wheel turn over the frozen strip scrolls the whole table.
    const QPoint over = t.frozen().viewport()->rect().center();
    QWheelEvent wheel(over, t.frozen().viewport()->mapToGlobal(over), {}, QPoint(0, 240), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(t.frozen().viewport(), &wheel);
    EXPECT_LT(down.value(), down.maximum());
    EXPECT_EQ(t.frozenTopRow(), t.topRow());

    t.table.setRowHeight(t.topRow(), 44);
    EXPECT_EQ(t.frozen().rowHeight(t.topRow()), 44);
    t.table.setColumnWidth(0, 120);
    EXPECT_EQ(t.frozen().width(), 120);
    // The frozen strip's own header resizes the table's column.
    t.frozen().horizontalHeader()->resizeSection(0, 70);
    EXPECT_EQ(t.table.columnWidth(0), 70);
    EXPECT_EQ(t.frozen().width(), 70);

    // New content: still only the first column in the frozen strip.
    t.model.clear();
    t.model.setRowCount(3);
    t.model.setColumnCount(4);
    QApplication::processEvents();
    EXPECT_FALSE(t.frozen().isColumnHidden(0));
    for (int column = 1; column < 4; ++column)
        EXPECT_TRUE(t.frozen().isColumnHidden(column)) << column;
    EXPECT_EQ(t.frozen().width(), t.table.columnWidth(0));
}

} // namespace
} // namespace tarlon::framework
