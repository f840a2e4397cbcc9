#include "framework/CommandIds.h"
#include "framework/MessageBoxes.h"
#include "platform/Folders.h"
#include "platform/Profile.h"
#include "shell/FirstStartDialogs.h"
#include "shell/MainFrame.h"
#include "shell/TarlonApp.h"
#include "settings/ProfileSettings.h"
#include "shell/core/AppCommands.h"
#include "support/DialogClicker.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <deque>
#include <gtest/gtest.h>

using namespace tarlon::shell;
using tarlon::framework::MessageBoxRequest;
using tarlon::framework::ScopedMessageBoxAnswerer;
using tarlon::test::DialogClicker;
using tarlon::test::writeFile;

namespace {

std::filesystem::path startSettingsFolder()
{
    return tarlon::platform::appDataFolder() / "Tarlon";
}

void freshStart()
{
    std::filesystem::remove_all(startSettingsFolder());
    theSettings = ProfileSettings();
    theSavedSettings = ProfileSettings();
}

} // namespace

// The first start asks for the language and the default set, shows the
// frame with the version in its title, and writes every section when the
// program ends; the next start asks nothing and shows the same frame.
TEST(TarlonStart, FirstStartAndSecondStart)
{
    tarlon::test::qtApp();
    freshStart();
    {
        // English, French mnemonics, OK; then the default sets, which say
        // what they set (they read "Defaults 1 / 2" and nothing more): set 1.
        QString defaultsText;
        QString secondSet;
        DialogClicker clicker(std::deque<DialogClicker::Answer> {
            [](QWidget& modal) {
                for (const int id : { 1836, 1840, 1 })
                    tarlon::test::clickButton(modal.findChild<QAbstractButton*>(QString::number(id)));
                return true;
            },
            [&](QWidget& modal) {
                defaultsText = tarlon::test::modalText(modal);
                if (auto* second = modal.findChild<QAbstractButton*>(QStringLiteral("15087")))
                    secondSet = second->text();
                if (const char* folder = std::getenv("TARLON_SCREENSHOTS"))
                    modal.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/first-start-defaults.png"));
                return tarlon::test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("15078")));
            } });
        CTarlonApp app;
        ASSERT_EQ(app.InitInstance(), 1);
        EXPECT_TRUE(clicker.done());
        EXPECT_TRUE(defaultsText.contains(QStringLiteral("Defaults 1: questions before start"))) << defaultsText.toStdString();
        EXPECT_TRUE(defaultsText.contains(QStringLiteral("Tools, Settings"))) << defaultsText.toStdString();
        EXPECT_EQ(secondSet, QStringLiteral("Defaults &2 (as 1)"));
        // The answers are kept as soon as the start has ended: after a
        // crash the questions came back, as the file was written only at
        // a clean exit.
        {
            tarlon::platform::IniFile written;
            ASSERT_TRUE(written.load(startSettingsFolder() / "Tarlon.ini"));
            EXPECT_EQ(written.getInt("Einstellungen", "Sprache", -1), 1);
            EXPECT_EQ(written.getInt("Einstellungen", "Befehlssatz", -1), 2);
            EXPECT_EQ(written.getInt("Druckformate", "Symboliklaenge beim Drucken", 0), 8);
            EXPECT_FALSE(written.getString("Settings", "WindowPos").empty());
        }
        // The first window takes the screen's free area (it opened at two
        // thirds of it).
        EXPECT_EQ(app.mainFrame()->frameGeometry(), app.mainFrame()->screen()->availableGeometry());
        if (const char* folder = std::getenv("TARLON_SCREENSHOTS"))
            app.mainFrame()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/first-start-window.png"));
        // The default set shows the function-key bar, and with it the start
        // dialog comes; here it is counted.
        int startDialogs = 0;
        app.mainFrame()->frameCommands().add(tarlon::shell::app_command::kStartDialog, [&] { ++startDialogs; });
        QCoreApplication::processEvents();
        EXPECT_EQ(startDialogs, 1);
        EXPECT_EQ(theSettings.language, 1);
        EXPECT_EQ(app.modeWord(), 2);
        EXPECT_EQ(theSettings.printSymbolLength, 8); // the default set was applied
        ASSERT_NE(app.mainFrame(), nullptr);
        EXPECT_EQ(app.mainFrame()->windowTitle(), "Tarlon V 6.00");
        EXPECT_EQ(app.mainFrame()->statusBar()->currentMessage(), "");
        EXPECT_TRUE(std::filesystem::exists(startSettingsFolder() / "Pelvar.ini"));
        EXPECT_TRUE(std::filesystem::exists(startSettingsFolder() / "ZqContrl.ini"));
        app.mainFrame()->resize(700, 500);
        // The default set asks before the program ends ("Programmende mit
        // Nachfrage"): No keeps the window open, Yes lets it close.
        {
            std::deque<int> answers = { tarlon::framework::answer::kNo, tarlon::framework::answer::kYes };
            std::vector<std::string> asked;
            ScopedMessageBoxAnswerer answerer([&](const MessageBoxRequest& r) {
                asked.push_back(r.text);
                const int answer = answers.front();
                answers.pop_front();
                return answer;
            });
            EXPECT_EQ(theSettings.confirmExit, 1);
            EXPECT_FALSE(app.mainFrame()->close());
            EXPECT_TRUE(app.mainFrame()->isVisible());
            EXPECT_TRUE(app.mainFrame()->close());
            EXPECT_EQ(asked, std::vector<std::string>(2, "Do you want to exit Tarlon?"));
        }
        QCoreApplication::processEvents();
        app.ExitInstance();
    }
    tarlon::platform::IniFile ini;
    ASSERT_TRUE(ini.load(startSettingsFolder() / "Tarlon.ini"));
    EXPECT_EQ(ini.getInt("Einstellungen", "Sprache", -1), 1);
    EXPECT_EQ(ini.getInt("Einstellungen", "Befehlssatz", -1), 2);
    EXPECT_EQ(ini.getInt("Einstellungen", "Version", 0), 1536);
    EXPECT_EQ(ini.getInt("Druckformate", "Symboliklaenge beim Drucken", 0), 8);
    EXPECT_FALSE(ini.getString("Settings", "WindowPos").empty());

    theSettings = ProfileSettings();
    theSavedSettings = ProfileSettings();
    const std::string before = tarlon::test::readFile(startSettingsFolder() / "Tarlon.ini");
    {
        ScopedMessageBoxAnswerer nothing([](const MessageBoxRequest& r) -> int {
            ADD_FAILURE() << r.text;
            return 0;
        });
        CTarlonApp app;
        ASSERT_EQ(app.InitInstance(), 1);
        app.mainFrame()->frameCommands().add(tarlon::shell::app_command::kStartDialog, [] { });
        EXPECT_EQ(app.mainFrame()->windowTitle(), "Tarlon V 6.00");
        EXPECT_EQ(app.mainFrame()->width(), 700);
        app.ExitInstance();
    }
    // Nothing changed: the file is as it was.
    EXPECT_EQ(tarlon::test::readFile(startSettingsFolder() / "Tarlon.ini"), before);
}

// The language question was German whatever the choice: it speaks the
// language checked in it, from the start and as the person clicks another.
TEST(TarlonStart, LanguageQuestionSpeaksTheCheckedLanguage)
{
    tarlon::test::qtApp();
    struct Row
    {
        int click;
        const char* caption;
        const char* cancel;
    };
    const Row rows[] = {
        { 1837, "Langue", "Annuler" },
        { 1836, "Language", "Cancel" },
        { 1835, "Sprache", "Abbrechen" },
    };
    tarlon::test::ScopedEnvironment desktop("LANG", "C");
    CLanguageDlg dialog(false);
    QString shownFirst;
    std::vector<std::pair<QString, QString>> shown;
    QTimer::singleShot(0, [&] {
        shownFirst = dialog.windowTitle();
        for (const Row& row : rows) {
            auto* radio = dialog.findChild<QAbstractButton*>(QString::number(row.click));
            ASSERT_NE(radio, nullptr);
            QTest::mouseClick(radio, Qt::LeftButton);
            shown.emplace_back(dialog.windowTitle(), dialog.findChild<QAbstractButton*>("2")->text());
            if (row.click == 1837 && std::getenv("TARLON_SCREENSHOTS"))
                dialog.grab().save(QString::fromLocal8Bit(std::getenv("TARLON_SCREENSHOTS"))
                    + QStringLiteral("/language-question-fr.png"));
        }
        dialog.findChild<QAbstractButton*>("1")->click();
    });
    ASSERT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(shownFirst, QStringLiteral("Sprache"));
    ASSERT_EQ(shown.size(), std::size(rows));
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].first, QString::fromUtf8(rows[i].caption));
        EXPECT_EQ(shown[i].second, QString::fromUtf8(rows[i].cancel));
    }
    EXPECT_EQ(dialog.m_interfaceLanguage, 0);
}

// The first start checked German whatever the desktop's language, and the
// instruction set stayed German when the person chose English: the
// desktop's language is checked, and the instruction set follows the
// language checked until the person checks one of its own.
TEST(TarlonStart, LanguageQuestionStartsInTheDesktopsLanguage)
{
    tarlon::test::qtApp();
    struct Row
    {
        const char* lang;
        std::vector<int> clicks; // in turn
        int language; // the button checked at OK
        int instructions;
    };
    const Row rows[] = {
        { "de_DE.UTF-8", {}, 1835, 1838 },
        { "en_GB.UTF-8", {}, 1836, 1839 },
        { "fr_CA", {}, 1837, 1840 },
        { "C", {}, 1835, 1838 },
        { "en_US.UTF-8", { 1837 }, 1837, 1840 },
        { "C", { 1836 }, 1836, 1839 },
        // The person's own instruction set stays.
        { "en_US.UTF-8", { 1838, 1837 }, 1837, 1838 },
    };
    tarlon::test::ScopedEnvironment all("LC_ALL", "");
    tarlon::test::ScopedEnvironment messages("LC_MESSAGES", "");
    for (const Row& row : rows) {
        tarlon::test::ScopedEnvironment desktop("LANG", row.lang);
        CLanguageDlg dialog(false);
        int language = 0;
        int instructions = 0;
        QTimer::singleShot(0, [&] {
            for (const int id : row.clicks)
                tarlon::test::clickButton(dialog.findChild<QAbstractButton*>(QString::number(id)));
            for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
                if (b->isChecked())
                    (b->objectName().toInt() < 1838 ? language : instructions) = b->objectName().toInt();
            dialog.findChild<QAbstractButton*>("1")->click();
        });
        ASSERT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(language, row.language) << row.lang << " " << row.clicks.size();
        EXPECT_EQ(instructions, row.instructions) << row.lang << " " << row.clicks.size();
        EXPECT_EQ(dialog.m_interfaceLanguage, row.language - 1835);
        EXPECT_EQ(dialog.m_instructionSet, row.instructions - 1838);
    }
}

TEST(TarlonStart, CancelledLanguageChoiceEndsTheStart)
{
    tarlon::test::qtApp();
    freshStart();
    DialogClicker clicker(std::deque<std::vector<int>> { { 2 } });
    CTarlonApp app;
    EXPECT_EQ(app.InitInstance(), 0);
    EXPECT_EQ(app.mainFrame(), nullptr);
    app.ExitInstance();
    EXPECT_FALSE(std::filesystem::exists(startSettingsFolder() / "Tarlon.ini"));
}

// Without its language pack the program says so in the language chosen and
// does not start.
TEST(TarlonStart, MissingLanguagePack)
{
    tarlon::test::qtApp();
    freshStart();
    std::filesystem::create_directories(startSettingsFolder());
    writeFile(startSettingsFolder() / "Tarlon.ini", "[Einstellungen]\r\nSprache=1\r\n");
    tarlon::test::TempDir empty;
    tarlon::test::ScopedEnvironment programFolder("TARLON_PROGRAM_DIR", empty.path().string());
    std::vector<std::string> shown;
    {
        ScopedMessageBoxAnswerer answerer([&](const MessageBoxRequest& r) {
            shown.push_back(r.text);
            return tarlon::framework::answer::kOk;
        });
        CTarlonApp app;
        EXPECT_EQ(app.InitInstance(), 0);
        app.ExitInstance();
    }
    EXPECT_EQ(shown, std::vector<std::string> { "Error loading TarlonENG.DLL.\nCannot start program." });
}

// With one of the three settings files missing, the user is asked: a
// question (its icon the question mark, not a warning) that lists the file
// and says what OK and Cancel do; OK creates it and the start goes on.
TEST(TarlonStart, MissingSettingsFileIsAskedFor)
{
    tarlon::test::qtApp();
    freshStart();
    std::filesystem::create_directories(startSettingsFolder());
    writeFile(startSettingsFolder() / "Tarlon.ini", "[Einstellungen]\r\nSprache=0\r\nVersion=1536\r\n");
    writeFile(startSettingsFolder() / "ZqContrl.ini", "");
    std::vector<QString> asked;
    DialogClicker person({ [&](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        if (!box)
            return false;
        asked.push_back(box->text());
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        std::filesystem::create_directories(TARLON_SHELL_SHOTS);
        box->grab().save(QStringLiteral(TARLON_SHELL_SHOTS "/settings-files-missing-de.png"));
        return tarlon::test::clickButton(box->button(QMessageBox::Ok));
    } });
    CTarlonApp app;
    ASSERT_EQ(app.InitInstance(), 1);
    EXPECT_TRUE(person.done());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0],
        QStringLiteral("Folgende Einstellungsdateien wurden nicht gefunden:\n\n")
            + QString::fromStdString((startSettingsFolder() / "Pelvar.ini").string())
            + QStringLiteral("\n\nDrücken Sie OK, um sie mit den Standardeinstellungen anzulegen, oder Abbrechen, um "
                             "Tarlon zu beenden."));
    EXPECT_TRUE(std::filesystem::exists(startSettingsFolder() / "Pelvar.ini"));
    app.ExitInstance();
}

// The frame opens at the stored placement; a show command other than
// "normal" replaces the stored one, and without a placement (none stored or
// not ten numbers) the show command alone decides.
TEST(TarlonStart, MainWindowPlacement)
{
    tarlon::test::qtApp();
    struct Case
    {
        const char* windowPos;
        uint32_t showCommand;
        Qt::WindowState state;
    };
    const Case cases[] = {
        { "2,3,-1,-1,-1,-1,10,10,800,600", WindowPlacement::kShowNormal, Qt::WindowMaximized },
        { "2,3,-1,-1,-1,-1,10,10,800,600", WindowPlacement::kShowMinimized, Qt::WindowMinimized },
        { "0,1,-1,-1,-1,-1,10,10,800,600", WindowPlacement::kShowNormal, Qt::WindowNoState },
        { nullptr, WindowPlacement::kShowMaximized, Qt::WindowMaximized },
        { "2,3,-1,-1,-1,-1,10,10,800", WindowPlacement::kShowMinimized, Qt::WindowMinimized },
        { nullptr, WindowPlacement::kShowNormal, Qt::WindowNoState },
    };
    tarlon::test::TempDir dir;
    BasicSettingsHost host;
    host.setSettingsFile(dir / "Tarlon.ini");
    setSettingsHost(&host);
    for (const Case& c : cases) {
        writeFile(dir / "Tarlon.ini",
            c.windowPos ? std::string("[Settings]\r\nWindowPos=") + c.windowPos + "\r\n" : std::string());
        auto* frame = new CMainFrame;
        frame->ShowMainWindow(c.showCommand);
        EXPECT_EQ(frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), c.state)
            << (c.windowPos ? c.windowPos : "none") << " " << c.showCommand;
        if (c.windowPos && c.state == Qt::WindowNoState) {
            EXPECT_EQ(frame->geometry(), QRect(10, 10, 790, 590));
        }
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
        delete frame;
    }
    setSettingsHost(nullptr);
}
