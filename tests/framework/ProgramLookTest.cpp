// Qt's own dialogs spoke English in the German and French program; the
// document windows carried Qt's icon.

#include "framework/ProgramLook.h"
#include "support/QtTestApp.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace tarlon::framework;

namespace {

// The texts of the buttons of Qt's file dialog, as it shows them.
QStringList fileDialogButtons(const char* screenshot)
{
    QFileDialog dialog;
    // A native dialog has no Qt button box among its children, so the lookup below would find
    // nothing to read.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList texts;
    // Queued before exec() blocks, the lambda runs once the dialog's own event loop turns. It may
    // capture locals by reference because exec() returns only after the reject() inside it.
    QTimer::singleShot(0, [&] {
        for (QPushButton* button : dialog.findChild<QDialogButtonBox*>()->findChildren<QPushButton*>())
            texts << button->text();
        // Pictures are written only when the variable names a folder, and before reject() hides
        // the dialog.
        if (const char* folder = std::getenv("TARLON_SCREENSHOTS"))
            dialog.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(screenshot));
        dialog.reject();
    });
    dialog.exec();
    // Sorted, so the result does not depend on the order in which the dialog holds its buttons.
    texts.sort();
    return texts;
}

// The texts of a message box's Yes and No buttons, Qt's own.
QStringList messageBoxButtons(const char* screenshot)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tarlon"), QStringLiteral("?"), QMessageBox::Yes | QMessageBox::No);
    QStringList texts;
    QTimer::singleShot(0, [&] {
        // Asked by role, so Yes comes first whatever the platform's button layout; the expected
        // lists rely on this order.
        texts << box.button(QMessageBox::Yes)->text() << box.button(QMessageBox::No)->text();
        if (const char* folder = std::getenv("TARLON_SCREENSHOTS"))
            box.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(screenshot));
        box.reject();
    });
    box.exec();
    return texts;
}

} // namespace

TEST(ProgramLook, QtDialogsSpeakTheProgramsLanguage)
{
    tarlon::test::qtApp();
    // The German file stands for the whole set: without it the test is skipped, French included.
    const bool translated = std::filesystem::exists(
        (QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm")).toStdString());
    if (!translated)
        GTEST_SKIP() << "the system has no translations of Qt";
    // The index picks the language: 0 is German, 1 English and 2 French, as the expected texts
    // show.
    ASSERT_TRUE(installQtTranslations(0));
    EXPECT_TRUE(fileDialogButtons("qt-file-dialog-de.png").contains(QStringLiteral("Abbrechen")));
    EXPECT_EQ(messageBoxButtons("qt-message-box-de.png"), (QStringList { QStringLiteral("&Ja"), QStringLiteral("&Nein") }));
    ASSERT_TRUE(installQtTranslations(2));
    EXPECT_TRUE(fileDialogButtons("qt-file-dialog-fr.png").contains(QStringLiteral("Annuler")));
    EXPECT_EQ(messageBoxButtons("qt-message-box-fr.png"), (QStringList { QStringLiteral("&Oui"), QStringLiteral("&Non") }));
    // English is Qt's own; a language without translations leaves Qt's
    // English, and the program runs on.
    installQtTranslations(1);
    EXPECT_FALSE(installQtTranslations(7));
    // French was installed before, so these texts also prove that its translators no longer
    // answer.
    EXPECT_TRUE(fileDialogButtons("qt-file-dialog-en.png").contains(QStringLiteral("Cancel")));
    EXPECT_EQ(messageBoxButtons("qt-message-box-en.png"), (QStringList { QStringLiteral("&Yes"), QStringLiteral("&No") }));
}

TEST(ProgramLook, WindowsCarryTheProgramsIcon)
{
    // The application must exist before an icon is drawn or a widget is made.
    tarlon::test::qtApp();
    const QIcon icon = programIcon(QLatin1Char('T'), QColor(0x1F, 0x4E, 0x8C));
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
    setProgramIcon(icon);
    QMdiArea area;
    QMdiSubWindow* child = area.addSubWindow(new QWidget);
    // Equal cache keys mean the window carries this very icon, not one that merely looks like it.
    EXPECT_EQ(child->windowIcon().cacheKey(), icon.cacheKey());
    // Clears the icon again so that it does not carry over into later tests of the same process.
    setProgramIcon(QIcon());
}
