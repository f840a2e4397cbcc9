// The connection's small dialogs through their widgets.

#include "shell/ConnectionDialogs.h"

#include "support/QtTestApp.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs f on the modal dialog as soon as it is shown.
void whenShown(std::function<void(QDialog&)> f)
{
    QTimer::singleShot(0, [f] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && !qobject_cast<QMessageBox*>(d)) {
                f(*d);
                return;
            }
        }
    });
}

void click(QDialog& d, QDialogButtonBox::StandardButton which)
{
    QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
}

TEST(StationChoice, TheChosenLineOrCancel)
{
    tarlon::test::qtApp();
    int selected = -5;
    whenShown([](QDialog& d) {
        auto* list = d.findChild<QListWidget*>(QStringLiteral("2604"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 3);
        list->setCurrentRow(2);
        click(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(tarlon::shell::runStationChoice(nullptr, { "Station 2", "Station 5", "Station 9" }, selected), 1);
    EXPECT_EQ(selected, 2);
    whenShown([](QDialog& d) { click(d, QDialogButtonBox::Cancel); });
    EXPECT_EQ(tarlon::shell::runStationChoice(nullptr, { "Station 2" }, selected), 2);
}

TEST(HexValueDialog, RefusesWhatIsNoHexValueAndKeepsTheDialog)
{
    tarlon::test::qtApp();
    std::string text = "0200";
    whenShown([](QDialog& d) {
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("1060"));
        ASSERT_NE(edit, nullptr);
        edit->clear();
        QTest::keyClicks(edit, "12G");
        // The refusal's message box comes and is closed; the dialog stays.
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                    box->accept();
        });
        click(d, QDialogButtonBox::Ok);
        EXPECT_TRUE(d.isVisible());
        edit->clear();
        QTest::keyClicks(edit, "1ab");
        click(d, QDialogButtonBox::Ok);
    });
    EXPECT_TRUE(tarlon::shell::runHexValueDialog(nullptr, text));
    EXPECT_EQ(text, "1AB");
}

} // namespace
