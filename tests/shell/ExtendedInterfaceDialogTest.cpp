// The extended interface dialog through its widgets: the bus path rows in
// S5 mode as a display, OK storing the address alone.

#include "shell/ExtendedInterfaceDialog.h"
#include "buspath/PathFile.h"
#include "framework/Texts.h"
#include "platform/ResourcePack.h"
#include "settings/ProfileSettings.h"

#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Both tests drive the dialog from inside its own event loop. runExtendedInterfaceDialog does not
// return until the dialog ends, so a zero-delay timer is queued first; it fires once the dialog is
// up, finds widgets by their numeric object names, checks them and clicks a button. The assertions
// after the call then judge the return value, true for OK and false for the button named 2, and in
// the first test also the settings passed in.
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
    // An arbitrary value that the last check expects unchanged, showing that OK leaves this field
    // alone.
    s.timeout = 4455;
    // Packed with the first octet in the top byte: 192.168.0.10. It differs from the address typed
    // later, so the final comparison can only pass if OK stored the new one.
    s.ipAddress = 0xC0A8000A;
    tarlon::shell::ExtendedInterfaceEnvironment env;
    // Stands in for a language pack: one id yields a format string with a number placeholder,
    // every other id the same dummy text.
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

// The path file the settings name: its paths in list 2663 (the names as
// their 30 blank-padded characters, not read on into the next bytes), the
// chosen one's hops in the rows; a picture in English.
TEST(ExtendedInterfaceDialog, ListsThePathFileAndShowsTheChosenPath)
{
    tarlon::test::qtApp();
    tarlon::platform::ResourcePack pack;
    ASSERT_EQ(pack.load("tarloneng.dll"), tarlon::platform::ResourcePack::Status::Loaded);
    // Declared after the pack it points to, so it is destroyed before it.
    tarlon::platform::ScopedResourcePack scope(&pack);
    tarlon::test::TempDir dir;
    const std::string file = (dir / "KESSELAP.INI").string();
    // The second name has 32 characters, two more than a record holds, so it must come back
    // without its final "te".
    for (const char* name : { "Presse", "Ofen ueber H1, Halle 2 Nordseite" }) {
        tarlon::buspath::SaveRequest q;
        q.path = file;
        q.name = name;
        q.typeCode = 38;
        q.texts.a[1] = "08.00.06.01.02.03";
        q.texts.b[1] = "OFEN0001";
        ASSERT_TRUE(tarlon::buspath::SaveRecord(q).written);
    }
    tarlon::shell::ProfileSettings s;
    s.busPathSelect = 1;
    s.pathFile = file;
    // Lower case and only the start of the stored name, yet the second record must be picked. Both
    // records hold the same hop texts, so only the check of the list's current text proves the
    // choice.
    s.pathName = "ofen";
    tarlon::shell::ExtendedInterfaceEnvironment env;
    env.text = [](uint32_t id) { return tarlon::framework::loadString(id); };
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        auto* names = d->findChild<QComboBox*>(QStringLiteral("2663"));
        ASSERT_NE(names, nullptr);
        EXPECT_EQ(names->count(), 2);
        EXPECT_EQ(names->currentText(), QStringLiteral("Ofen ueber H1, Halle 2 Nordsei")); // 30 characters
        EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("2517"))->text(), QStringLiteral("08.00.06.01.02.03"));
        EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("2526"))->text(), QStringLiteral("OFEN0001"));
        // QPixmap::save does not create missing folders.
        std::filesystem::create_directories(TARLON_SHELL_SHOTS);
        d->grab().save(QStringLiteral(TARLON_SHELL_SHOTS "/program-interface-en.png"));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
    });
    EXPECT_FALSE(tarlon::shell::runExtendedInterfaceDialog(nullptr, s, false, {}, env));
}

} // namespace
