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
    // Has to be queued before the call that opens the dialog, since that call blocks; the timer
    // then fires in the dialog's own event loop.
    QTimer::singleShot(0, [f] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // A QMessageBox is a QDialog too and is skipped, so f gets the dialog under test. The
            // first visible match is taken.
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && !qobject_cast<QMessageBox*>(d)) {
                f(*d);
                return;
            }
        }
    });
}

// Presses a standard button through mouse events, so the dialog reacts as it would to a user.
void click(QDialog& d, QDialogButtonBox::StandardButton which)
{
    QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
}

TEST(StationChoice, TheChosenLineOrCancel)
{
    tarlon::test::qtApp();
    // A value that no row can have, so that the 2 checked later must come from the dialog.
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
    // Cancel is reported as 2 and OK as 1; the index of the chosen line comes back through the
    // reference.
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
        // G is no hex digit, so OK has to be refused.
        QTest::keyClicks(edit, "12G");
        // The refusal's message box comes and is closed; the dialog stays.
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                    box->accept();
        });
        // This click does not return while the refusal's message box is open, which is why the
        // timer that closes the box is started first. whenShown would not serve here, as it passes
        // over message boxes.
        click(d, QDialogButtonBox::Ok);
        EXPECT_TRUE(d.isVisible());
        edit->clear();
        QTest::keyClicks(edit, "1ab");
        click(d, QDialogButtonBox::Ok);
    });
    EXPECT_TRUE(tarlon::shell::runHexValueDialog(nullptr, text));
    // The accepted text comes back in capitals and is not padded to the four digits it started
    // with.
    EXPECT_EQ(text, "1AB");
}

} // namespace

#include "shell/InterfaceDialog.h"
#include "settings/ProfileSettings.h"

#include <QComboBox>
#include <QSpinBox>

namespace {

// Replaces the system queries with fixed answers. Text 10123 is the pattern for the port names,
// 21204 a baud rate, and other ids give "x". No port opens, yet the dialog still lists all 99.
tarlon::shell::InterfaceEnvironment testEnvironment()
{
    tarlon::shell::InterfaceEnvironment env;
    env.text = [](uint32_t id) -> std::string { return id == 10123 ? "COM%d" : id == 21204 ? "9600" : "x"; };
    env.comPortOpens = [](int) { return false; };
    env.driverExists = [](const char*) { return true; };
    env.adapterNames = { "eth0" };
    env.adapterDescriptions = { "eth0" };
    return env;
}

TEST(InterfaceDialogWindow, OkStoresWhatWasChangedAndCancelNothing)
{
    tarlon::test::qtApp();
    tarlon::shell::ProfileSettings settings;
    // Ports count from zero, so 1 is shown as COM2, and index 3 chosen below is stored as 3.
    settings.port = 1;
    settings.timeout = 4455;
    settings.ipAddress = 0xC0A8000A;
    whenShown([](QDialog& d) {
        auto* com = d.findChild<QComboBox*>(QStringLiteral("1443"));
        ASSERT_NE(com, nullptr);
        EXPECT_EQ(com->currentText(), QStringLiteral("COM2"));
        EXPECT_EQ(com->count(), 99);
        auto* ip = d.findChild<QLineEdit*>(QStringLiteral("3044"));
        EXPECT_EQ(ip->text(), QStringLiteral("192.168.0.10"));
        d.grab().save(QStringLiteral("/tmp/interface-dialog.png"));
        com->setCurrentIndex(3);
        auto* repeats = d.findChild<QSpinBox*>(QStringLiteral("1789"));
        repeats->setValue(25); // the field holds 20 at most
        ip->setText(QStringLiteral("10.0.0.7"));
        click(d, QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(tarlon::shell::runInterfaceDialog(nullptr, settings, false, testEnvironment()));
    EXPECT_EQ(settings.port, 3);
    EXPECT_EQ(settings.retries, 20);
    EXPECT_EQ(settings.ipAddress, 0x0A000007u);
    // The timeout was not touched in the dialog, so OK must hand back the odd value 4455
    // unrounded.
    EXPECT_EQ(settings.timeout, 4455);
    whenShown([](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("3044"))->setText(QStringLiteral("1.2.3.4"));
        click(d, QDialogButtonBox::Cancel);
    });
    EXPECT_FALSE(tarlon::shell::runInterfaceDialog(nullptr, settings, false, testEnvironment()));
    EXPECT_EQ(settings.ipAddress, 0x0A000007u);
}

} // namespace
