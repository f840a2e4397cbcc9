// The extended interface dialog through its widgets: the bus path rows in
// S5 mode as a display, OK storing the address alone.

#include "shell/ExtendedInterfaceDialog.h"
#include "settings/ProfileSettings.h"

#include "support/QtTestApp.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(ExtendedInterfaceDialog, ShowsTheBusPathAndStoresOnlyTheAddress)
{
    tarlon::test::qtApp();
    tarlon::shell::ProfileSettings s;
    s.busPathSelect = 1;
    s.busPaths[0].type = 0x0004;
    s.busPaths[1].type = 0x1820;
    s.busPaths[1].address = { 0x08, 0x00, 0x06, 0x01, 0x02, 0x03 };
    s.busPaths[1].parameters = { 'S', '5', 'P', 'G', 'C', 'O', 'N', 'N' };
    s.busPathState = 9;
    s.timeout = 4455;
    s.ipAddress = 0xC0A8000A;
    tarlon::shell::ExtendedInterfaceEnvironment env;
    env.text = [](uint32_t id) -> std::string { return id == 10123 ? "COM%d" : "t"; };
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QDialog*>(w);
            if (!d || !d->isVisible())
                continue;
            auto* level2 = d->findChild<QComboBox*>(QStringLiteral("2609"));
            ASSERT_NE(level2, nullptr);
            EXPECT_FALSE(level2->isEnabled());
            EXPECT_EQ(level2->currentIndex(), 1);
            auto* selector = d->findChild<QLineEdit*>(QStringLiteral("2526"));
            ASSERT_NE(selector, nullptr);
            EXPECT_FALSE(selector->isHidden());
            EXPECT_TRUE(d->findChild<QComboBox*>(QStringLiteral("2611")) == nullptr
                || d->findChild<QComboBox*>(QStringLiteral("2511"))->isHidden() == false);
            d->grab().save(QStringLiteral("/tmp/extended-interface.png"));
            d->findChild<QLineEdit*>(QStringLiteral("3044"))->setText(QStringLiteral("10.1.2.3"));
            QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        }
    });
    EXPECT_TRUE(tarlon::shell::runExtendedInterfaceDialog(nullptr, s, false, {}, env));
    EXPECT_EQ(s.ipAddress, 0x0A010203u);
    EXPECT_EQ(s.timeout, 4455);
}

} // namespace
