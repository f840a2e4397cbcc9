// The phone book of "pelvar.so" as a person uses it: a new book and its
// entries through the menus, the entry check, the three languages, the
// save, the last book at the next opening; and dials through the window
// against the simulated modem, Stop included.

#include "HayesModem.h"
#include "PelvarModule.h"

#include "pelvar/core/PelvarSettings.h"
#include "pelvar/core/PhonebookFile.h"
#include "platform/Folders.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include "support/FileDialogAnswer.h"
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <deque>
#include <functional>
#include <map>

namespace tarlon::pelvar::test {
namespace {

using tarlon::test::DialogClicker;

constexpr int kNames = 1005;
constexpr int kCompanies = 1021;
constexpr int kNumbers = 1023;

// Keys with the text of each character, umlauts too (QTest::keyClicks
// knows ASCII only).
void typeInto(QWidget& dialog, int field, const QString& text)
{
    auto* edit = dialog.findChild<QLineEdit*>(QString::number(field));
    edit->selectAll();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class PhonebookWindow : public testing::Test
{
protected:
    // Each test starts from no settings of Pelvar's (the library stays
    // loaded, as in Tarlon, and keeps what a load keeps).
    PhonebookWindow()
    {
        tarlon::test::qtApp();
        std::filesystem::remove(platform::appDataFolder() / "Tarlon" / "Pelvar.ini");
    }

    PelvarModule& pelvar = PelvarModule::loaded();
    tarlon::test::TempDir dir;
    HayesModem modem;
    tarlon::test::ScopedEnvironment com1 { "TARLON_COM1", modem.linePath() };
};

// The windows that come up over the phone book, each answered by the next
// step of its kind: file dialogs (a file typed, or Cancel for none), entry
// dialogs, message boxes (OK, or Yes to a question).
class Helpers
{
public:
    std::deque<std::optional<std::filesystem::path>> files;
    std::deque<std::function<void(QWidget&)>> entries;
    // Other dialogs by their object name, one step each.
    std::map<QString, std::function<void(QWidget&)>> dialogs;
    QStringList messages;
    QStringList questions;

    DialogClicker::Answer answer()
    {
        return [this](QWidget& modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(&modal); dialog && !files.empty()) {
                const std::optional<std::filesystem::path> file = files.front();
                files.pop_front();
                if (!file) {
                    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                    return tarlon::test::clickButton(buttons->button(QDialogButtonBox::Cancel));
                }
                QLineEdit* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QTest::keyClicks(name, QString::fromStdString(file->string()));
                QTest::keyClick(name, Qt::Key_Return);
                return true;
            }
            // A window seen again once the windows over it closed is
            // already in the hands of its step.
            if (std::find(m_answered.begin(), m_answered.end(), &modal) != m_answered.end())
                return true;
            if (modal.objectName() == QLatin1String("1006") && !entries.empty()) {
                m_answered.push_back(&modal);
                auto step = entries.front();
                entries.pop_front();
                step(modal);
                return true;
            }
            if (auto found = dialogs.find(modal.objectName()); found != dialogs.end()) {
                m_answered.push_back(&modal);
                auto step = found->second;
                dialogs.erase(found);
                step(modal);
                return true;
            }
            if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
                if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
                    questions << box->text();
                    return tarlon::test::clickButton(yes);
                }
                messages << box->text();
                return tarlon::test::clickButton(box->button(QMessageBox::Ok));
            }
            return false;
        };
    }

private:
    std::vector<QPointer<QWidget>> m_answered;
};

TEST_F(PhonebookWindow, ABookIsMadeThroughTheMenusAndReopensNextTime)
{
    ASSERT_NE(pelvar.showPhonebook, nullptr) << pelvar.library.error();
    const std::filesystem::path book = dir / "north.tel";
    QStringList shownRows;
    QStringList titles;
    std::vector<QString> headers;
    Helpers helpers;
    helpers.files = { book };
    helpers.entries = {
        [&](QWidget& entry) {
            typeInto(entry, 1015, QStringLiteral("Pumpwerk Süd"));
            typeInto(entry, 1016, QStringLiteral("Stadtwerke"));
            typeInto(entry, 1017, QStringLiteral("089"));
            typeInto(entry, 1018, QStringLiteral("123 4567"));
            EXPECT_TRUE(clickId(entry, 1)); // refused: the wrong-format message
            typeInto(entry, 1017, QStringLiteral("+49 (89)"));
            keepPicture(entry, "entry-german.png");
            EXPECT_TRUE(clickId(entry, 1));
        },
        [&](QWidget& entry) {
            typeInto(entry, 1016, QStringLiteral("Klärwerk GmbH"));
            EXPECT_TRUE(clickId(entry, 1)); // refused: no name
            typeInto(entry, 1015, QStringLiteral("Kläranlage"));
            EXPECT_TRUE(clickId(entry, 1));
        },
    };
    DialogClicker person(
        { [&](QWidget& window) {
            QMenuBar& bar = menuBarOf(window);
            EXPECT_TRUE(tarlon::test::chooseCommand(bar, 40013)); // new book: the file dialog
            EXPECT_TRUE(tarlon::test::chooseCommand(bar, 40003)); // add: the entry dialog
            EXPECT_TRUE(tarlon::test::chooseCommand(bar, 40003));
            shownRows = rows(window, kNames) + rows(window, kCompanies);
            for (int language : { 40009, 40010, 40008 }) {
                EXPECT_TRUE(tarlon::test::chooseCommand(menuBarOf(window), language));
                titles << window.windowTitle();
                headers.push_back(window.findChild<QLabel*>(QStringLiteral("1029"))->text());
                keepPicture(window, "phonebook-" + std::to_string(language) + ".png");
            }
            EXPECT_TRUE(tarlon::test::chooseCommand(menuBarOf(window), 40014)); // save
            window.close();
            return true;
        } },
        helpers.answer());
    EXPECT_EQ(pelvar.showPhonebook(modem.terminalFd(), 1), modem_result::kCancelled);
    EXPECT_TRUE(helpers.files.empty());
    EXPECT_TRUE(helpers.entries.empty());
    ASSERT_EQ(helpers.messages.size(), 2);
    EXPECT_TRUE(helpers.messages[0].startsWith(QStringLiteral("Falsches Format bei Vorwahl"))) << helpers.messages[0].toStdString();
    EXPECT_EQ(helpers.messages[1], QStringLiteral("Bitte einen Namen eingeben."));
    EXPECT_EQ(shownRows, (QStringList { QStringLiteral("Kläranlage"), QStringLiteral("Pumpwerk Süd"),
                             QStringLiteral("Klärwerk GmbH"), QStringLiteral("Stadtwerke") }));
    const QString path = QString::fromStdString(book.string());
    EXPECT_EQ(titles, (QStringList { QStringLiteral("Option Drevon - ") + path, QStringLiteral("Option Drevon - ") + path,
                          QStringLiteral("Option Drevon - ") + path }));
    EXPECT_EQ(headers, (std::vector<QString> { QStringLiteral("Country and Area Code:"),
                           QStringLiteral("Préfixe avec le code pays:"), QStringLiteral("Vorwahl mit Ländercode:") }));
    EXPECT_EQ(parsePhonebook(tarlon::test::readFile(book)),
        (std::vector<PhonebookRecord> { { "Kl\xE4ranlage", "Kl\xE4rwerk GmbH", "", "" },
            { "Pumpwerk S\xFC" "d", "Stadtwerke", "+49 (89)", "123 4567" } }));

    // The next opening, in English: the same book, opened once more
    // through File, Open (picked in the list of Qt's file dialog), left by
    // Back.
    QStringList reopened;
    QString dialText;
    tarlon::test::FileDialogSeen seen;
    DialogClicker back({ [&](QWidget& window) {
        {
            DialogClicker files({ tarlon::test::answerFileDialog(book, tarlon::test::FileDialogWay::PickInList, &seen) });
            EXPECT_TRUE(tarlon::test::chooseCommand(menuBarOf(window), 40002));
        }
        reopened = rows(window, kNames);
        dialText = window.findChild<QPushButton*>(QStringLiteral("1024"))->text();
        return clickId(window, 1025);
    } });
    EXPECT_EQ(pelvar.showPhonebook(modem.terminalFd(), 2), modem_result::kCancelled);
    EXPECT_EQ(reopened, (QStringList { QStringLiteral("Kläranlage"), QStringLiteral("Pumpwerk Süd") }));
    EXPECT_TRUE(seen.listed.contains(QStringLiteral("north.tel"))) << seen.listed.join(' ').toStdString();
    EXPECT_EQ(seen.type, QStringLiteral("Phonebook files (*.tel)"));
    EXPECT_EQ(dialText, QStringLiteral("Call"));
}

// Without a phone book (a new one that could not be made leaves none) the
// title is Pelvar's name alone: it read "Option Drevon - " with nothing
// behind the dash.
TEST_F(PhonebookWindow, WithoutAPhoneBookTheTitleHasNoDash)
{
    ASSERT_NE(pelvar.showPhonebook, nullptr) << pelvar.library.error();
    Helpers helpers;
    helpers.files = { dir / "missing" / "north.tel" };
    QString title;
    DialogClicker person(
        { [&](QWidget& window) {
            EXPECT_TRUE(tarlon::test::chooseCommand(menuBarOf(window), 40013));
            title = window.windowTitle();
            keepPicture(window, "phonebook-no-book.png");
            return clickId(window, 1025);
        } },
        helpers.answer());
    EXPECT_EQ(pelvar.showPhonebook(modem.terminalFd(), 1), modem_result::kCancelled);
    EXPECT_EQ(helpers.messages.size(), 1) << "the create error";
    EXPECT_EQ(title, QStringLiteral("Option Drevon"));
}

// Each language's window read as a person reads it: its menus, and the
// entry dialog opened from the Edit menu. The French entry
// dialog's cancel read "Abbrechen" (the German one "Abort"), its Edit menu
// "Edition", its menus mixed "répertoire" with "annuaire" and one read
// "Entrée répertoire supprimer".
TEST_F(PhonebookWindow, EachLanguageNamesItsMenusAndButtonsInItsOwnWords)
{
    ASSERT_NE(pelvar.showPhonebook, nullptr) << pelvar.library.error();
    struct Language
    {
        int number;
        const char* name;
        QString editMenu;
        QString cancel;
        QStringList edit; // the Edit menu
        QString question; // the save question
    };
    const std::vector<Language> languages {
        { 1, "german", QStringLiteral("Bearbeiten"),
            QStringLiteral("Abbrechen"),
            { QStringLiteral("Neuer Telefonbucheintrag"), QStringLiteral("Telefonbucheintrag löschen"),
                QStringLiteral("Telefonbucheintrag ändern") },
            QStringLiteral("Änderungen im Telefonbuch speichern?") },
        { 2, "english", QStringLiteral("Edit"), QStringLiteral("Cancel"),
            { QStringLiteral("Add Number"), QStringLiteral("Delete Number"), QStringLiteral("Change Number") },
            QStringLiteral("Save the changes to the phonebook?") },
        { 3, "french", QStringLiteral("Édition"),
            QStringLiteral("Annuler"),
            { QStringLiteral("Nouvelle entrée de l'annuaire"), QStringLiteral("Supprimer l'entrée de l'annuaire"),
                QStringLiteral("Modifier l'entrée de l'annuaire") },
            QStringLiteral("Enregistrer les modifications de l'annuaire ?") },
    };
    for (const Language& language : languages) {
        QStringList menuTexts;
        QStringList edit;
        QString cancel;
        Helpers helpers;
        helpers.entries = { [&](QWidget& entry) {
            cancel = entry.findChild<QPushButton*>(QStringLiteral("2"))->text();
            keepPicture(entry, std::string("entry-") + language.name + ".png");
            EXPECT_TRUE(clickId(entry, 2));
        } };
        // An add counts as a change even when cancelled: Back asks to save,
        // Yes, and the book is saved under a name.
        helpers.files = { dir / (std::string(language.name) + ".tel") };
        DialogClicker person(
            { [&](QWidget& window) {
                for (QAction* top : menuBarOf(window).actions()) {
                    menuTexts << top->text();
                    if (top->menu())
                        for (QAction* item : top->menu()->actions())
                            menuTexts << item->text();
                    if (top->text() == language.editMenu)
                        for (QAction* item : top->menu()->actions())
                            edit << item->text();
                }
                keepPicture(window, std::string("phonebook-") + language.name + ".png");
                EXPECT_TRUE(tarlon::test::chooseCommand(menuBarOf(window), 40003));
                return clickId(window, 1025);
            } },
            helpers.answer());
        EXPECT_EQ(pelvar.showPhonebook(modem.terminalFd(), language.number), modem_result::kCancelled);
        EXPECT_TRUE(helpers.entries.empty()) << language.name;
        EXPECT_EQ(cancel, language.cancel) << language.name;
        EXPECT_EQ(edit, language.edit) << language.name;
        EXPECT_EQ(helpers.questions, QStringList { language.question }) << language.name;
        if (language.number == 3) {
            EXPECT_FALSE(menuTexts.join(' ').contains(QStringLiteral("répertoire"))) << menuTexts.join('|').toStdString();
        }
    }
}

// The dialling properties and the modem settings through the menus of the
// French window: a location with a letter in it is refused with a message
// and the dialog stays; the modem's guard time is kept for its port.
TEST_F(PhonebookWindow, CallingAndModemSettingsAreKeptThroughTheirDialogs)
{
    ASSERT_NE(pelvar.showPhonebook, nullptr) << pelvar.library.error();
    bool stayedOpen = false;
    Helpers helpers;
    helpers.dialogs[QStringLiteral("dialling-properties")] = [&](QWidget& location) {
        auto* area = location.findChild<QLineEdit*>(QStringLiteral("area"));
        area->selectAll();
        QTest::keyClicks(area, QStringLiteral("8a9"));
        EXPECT_TRUE(clickId(location, 1)); // refused with a message
        stayedOpen = location.isVisible();
        area->selectAll();
        QTest::keyClicks(area, QStringLiteral("89"));
        QTest::keyClicks(location.findChild<QLineEdit*>(QStringLiteral("outside")), QStringLiteral("0"));
        keepPicture(location, "dialling-properties-french.png");
        EXPECT_TRUE(clickId(location, 1));
    };
    helpers.dialogs[QStringLiteral("line-configuration")] = [&](QWidget& modemSettings) {
        auto* guard = modemSettings.findChild<QSpinBox*>(QStringLiteral("guard"));
        guard->selectAll();
        QTest::keyClicks(guard, QStringLiteral("1500"));
        keepPicture(modemSettings, "modem-settings-french.png");
        EXPECT_TRUE(clickId(modemSettings, 1));
    };
    DialogClicker person(
        { [&](QWidget& window) {
            EXPECT_TRUE(tarlon::test::chooseCommand(menuBarOf(window), 40006));
            EXPECT_TRUE(tarlon::test::chooseCommand(menuBarOf(window), 40007));
            return clickId(window, 1025);
        } },
        helpers.answer());
    EXPECT_EQ(pelvar.showPhonebook(modem.terminalFd(), 3), modem_result::kCancelled);
    EXPECT_TRUE(person.done());
    EXPECT_TRUE(helpers.dialogs.empty());
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(helpers.messages.size(), 1);
    EXPECT_TRUE(helpers.messages[0].startsWith(QStringLiteral("Les paramètres de connexion")))
        << helpers.messages[0].toStdString();
    const auto ini = platform::appDataFolder() / "Tarlon" / "Pelvar.ini";
    const DiallingLocation location = loadSettings(ini).location;
    EXPECT_EQ(location.areaCode, "89");
    EXPECT_EQ(location.outsideLine, "0");
    EXPECT_EQ(loadLineConfiguration(ini, 1).guardMs, 1500);
    EXPECT_EQ(loadLineConfiguration(ini, 2).guardMs, kDefaultGuardMs) << "another port keeps its own";
}

// An entry added to the last book and saved onto a full disk: the message
// names the cause (it had none) and the save-as choice follows; closed by
// the close box, the save question answered Yes and the save failing again,
// the window stays open with the entry (it closed, and the entry was gone
// at the next opening). With room again, the save writes the book and the
// window closes without a question.
TEST_F(PhonebookWindow, AFailedSaveNamesItsCauseAndKeepsTheWindowWithTheEntry)
{
    ASSERT_NE(pelvar.showPhonebook, nullptr) << pelvar.library.error();
    const std::filesystem::path book = dir / "plant.tel";
    ASSERT_TRUE(writePhonebook(book, { { "Pumpwerk", "", "+49 (30)", "1234567" } }));
    ASSERT_TRUE(saveSettings(platform::appDataFolder() / "Tarlon" / "Pelvar.ini", book.string(), "1", 0));
    Helpers helpers;
    helpers.entries = { [](QWidget& entry) {
        typeInto(entry, 1015, QStringLiteral("Klärwerk"));
        EXPECT_TRUE(clickId(entry, 1));
    } };
    helpers.files = { std::nullopt, std::nullopt }; // the save-as choices, cancelled
    bool stayed = false;
    std::string kept;
    QStringList shown;
    DialogClicker person(
        { [&](QWidget& window) {
            EXPECT_TRUE(tarlon::test::chooseCommand(menuBarOf(window), 40003));
            {
                tarlon::test::FileSizeLimit full(16);
                EXPECT_TRUE(tarlon::test::chooseCommand(menuBarOf(window), 40014));
                window.close();
            }
            stayed = window.isVisible();
            kept = tarlon::test::readFile(book);
            shown = rows(window, kNames);
            EXPECT_TRUE(tarlon::test::chooseCommand(menuBarOf(window), 40014));
            window.close();
            return true;
        } },
        helpers.answer());
    EXPECT_EQ(pelvar.showPhonebook(modem.terminalFd(), 1), modem_result::kCancelled);
    EXPECT_TRUE(helpers.files.empty());
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(parsePhonebook(kept).size() == 1) << "the book as it was";
    EXPECT_EQ(shown, (QStringList { QStringLiteral("Klärwerk"), QStringLiteral("Pumpwerk") }));
    EXPECT_EQ(helpers.questions, QStringList { QStringLiteral("Änderungen im Telefonbuch speichern?") });
    ASSERT_EQ(helpers.messages.size(), 2);
    for (const QString& message : helpers.messages) {
        EXPECT_TRUE(message.startsWith(QStringLiteral("Datei konnte nicht erzeugt werden"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << message.toStdString();
    }
    EXPECT_EQ(parsePhonebook(tarlon::test::readFile(book)),
        (std::vector<PhonebookRecord> { { "Kl\xE4rwerk", "", "", "" }, { "Pumpwerk", "", "+49 (30)", "1234567" } }));
}

class DialFromTheWindow : public PhonebookWindow
{
protected:
    void SetUp() override
    {
        modem.setGuardMs(100);
        const auto ini = platform::appDataFolder() / "Tarlon" / "Pelvar.ini";
        ASSERT_TRUE(writePhonebook(dir / "plant.tel", { { "Pumpwerk", "", "+49 (30)", "1234567" } }));
        ASSERT_TRUE(saveSettings(ini, (dir / "plant.tel").string(), "1", 0));
        ASSERT_TRUE(saveLineConfiguration(ini, 1, { 150 }));
        DiallingLocation munich;
        munich.areaCode = "89";
        ASSERT_TRUE(saveLocation(ini, munich));
    }
};

TEST_F(DialFromTheWindow, TheResultOfTheCallIsWhatTheWindowAnswers)
{
    ASSERT_NE(pelvar.showPhonebook, nullptr) << pelvar.library.error();
    const struct
    {
        HayesModem::Answer answer;
        bool stop;
        int32_t expected;
    } cases[] = {
        { HayesModem::Answer::Connect, false, modem_result::kConnected },
        { HayesModem::Answer::Busy, false, modem_result::kBusy },
        { HayesModem::Answer::Silence, true, modem_result::kStopped },
    };
    for (const auto& c : cases) {
        modem.setDefault({ c.answer, "9600", 50 });
        QString status;
        bool backDisabled = false;
        const size_t dialsBefore = modem.dialled().size();
        DialogClicker person({ [&](QWidget& window) {
            clickRow(window, kNumbers, 0);
            EXPECT_TRUE(clickId(window, 1024));
            backDisabled = !window.findChild<QPushButton*>(QStringLiteral("1025"))->isEnabled();
            if (c.stop) {
                EXPECT_TRUE(tarlon::test::waitUntil([&] { return modem.dialled().size() > dialsBefore; }, 8000));
                EXPECT_TRUE(clickId(window, 1035));
                status = window.findChild<QLabel*>(QStringLiteral("1036"))->text();
                keepPicture(window, "phonebook-stopping.png");
            }
            return true;
        } });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(pelvar.showPhonebook(modem.terminalFd(), 1), c.expected);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_TRUE(backDisabled) << "no leaving while the modem dials";
        EXPECT_EQ(modem.dialled().back(), "T0301234567");
        if (c.stop) {
            EXPECT_EQ(status, QStringLiteral("Wahl wird abgebrochen ..."));
            EXPECT_EQ(modem.commands().back(), "ATH");
            EXPECT_FALSE(modem.offHook());
        }
    }
    // The stopped call left the modem on hook in command mode: a hang-up now
    // has no connection to end.
    EXPECT_EQ(pelvar.hangup(modem.terminalFd()), modem_result::kHangupFailed);
}

// An entry added, then the window left by Esc and, after a call, by the
// dial's end, both onto a full disk: Esc had closed the window without the
// save question, and the dial's end closed it after the failed save; the
// entry was gone. Now each asks, the failed save keeps the window open with
// the entry, and the window left by Back with room again saves the book and
// answers the call.
TEST_F(DialFromTheWindow, EscAndTheCallsEndKeepAChangedBookThatCouldNotBeSaved)
{
    ASSERT_NE(pelvar.showPhonebook, nullptr) << pelvar.library.error();
    modem.setDefault({ HayesModem::Answer::Connect, "9600", 50 });
    const std::filesystem::path book = dir / "plant.tel";
    Helpers helpers;
    helpers.entries = { [](QWidget& entry) {
        typeInto(entry, 1015, QStringLiteral("Klärwerk"));
        EXPECT_TRUE(clickId(entry, 1));
    } };
    helpers.files = { std::nullopt, std::nullopt }; // the save-as choices, cancelled
    bool stayedAfterEsc = false;
    bool stayedAfterCall = false;
    QStringList shown;
    DialogClicker person(
        { [&](QWidget& window) {
            EXPECT_TRUE(tarlon::test::chooseCommand(menuBarOf(window), 40003));
            {
                tarlon::test::FileSizeLimit full(16);
                QTest::keyClick(&window, Qt::Key_Escape);
                stayedAfterEsc = window.isVisible();
                clickRow(window, kNames, 1);
                EXPECT_TRUE(clickId(window, 1024));
                // The call's end asks, its save fails as well, and the
                // window works again.
                QPushButton* back = window.findChild<QPushButton*>(QStringLiteral("1025"));
                EXPECT_TRUE(tarlon::test::waitUntil([&] { return helpers.files.empty() && back->isEnabled(); }, 8000));
                stayedAfterCall = window.isVisible();
                shown = rows(window, kNames);
            }
            keepPicture(window, "phonebook-kept-after-call.png");
            return clickId(window, 1025);
        } },
        helpers.answer());
    EXPECT_EQ(pelvar.showPhonebook(modem.terminalFd(), 1), modem_result::kConnected);
    EXPECT_TRUE(stayedAfterEsc);
    EXPECT_TRUE(stayedAfterCall);
    EXPECT_EQ(shown, (QStringList { QStringLiteral("Klärwerk"), QStringLiteral("Pumpwerk") }));
    EXPECT_EQ(helpers.questions.size(), 3);
    ASSERT_EQ(helpers.messages.size(), 2) << helpers.messages.join('|').toStdString();
    for (const QString& message : helpers.messages)
        EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << message.toStdString();
    EXPECT_EQ(parsePhonebook(tarlon::test::readFile(book)).size(), 2u);
    EXPECT_EQ(pelvar.hangup(modem.terminalFd()), modem_result::kHungUp);
}

// A call whose end could not save the changed book leaves the window open:
// Call stayed enabled on the line the call had connected, and a click or a
// double-click made a second call over it. Now Call works on a free line
// only: after a busy number it dials again.
TEST_F(DialFromTheWindow, CallWorksAgainOnlyOnAFreeLine)
{
    ASSERT_NE(pelvar.showPhonebook, nullptr) << pelvar.library.error();
    const struct
    {
        HayesModem::Answer answer;
        int32_t expected;
        const char* picture;
    } cases[] = {
        { HayesModem::Answer::Connect, modem_result::kConnected, "phonebook-connected-call-disabled.png" },
        { HayesModem::Answer::Busy, modem_result::kBusy, "phonebook-busy-call-enabled.png" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        modem.setDefault({ c.answer, "9600", 50 });
        Helpers helpers;
        helpers.entries = { [](QWidget& entry) { EXPECT_TRUE(clickId(entry, 2)); } }; // cancelled: a change
        helpers.files = { std::nullopt }; // the save-as choice after the failed save, cancelled
        const size_t dialsBefore = modem.dialled().size();
        bool callEnabled = false;
        size_t dialsAfterSecondTry = 0;
        DialogClicker person(
            { [&](QWidget& window) {
                EXPECT_TRUE(tarlon::test::chooseCommand(menuBarOf(window), 40003));
                QPushButton* call = window.findChild<QPushButton*>(QStringLiteral("1024"));
                QPushButton* back = window.findChild<QPushButton*>(QStringLiteral("1025"));
                {
                    tarlon::test::FileSizeLimit full(16);
                    clickRow(window, kNames, 0);
                    EXPECT_TRUE(clickId(window, 1024));
                    EXPECT_TRUE(tarlon::test::waitUntil([&] { return helpers.files.empty() && back->isEnabled(); }, 8000));
                }
                clickRow(window, kNames, 0);
                callEnabled = call->isEnabled();
                keepPicture(window, c.picture);
                QListWidget& names = column(window, kNames);
                QTest::mouseDClick(names.viewport(), Qt::LeftButton, {}, names.visualItemRect(names.item(0)).center());
                if (back->isEnabled()) {
                    dialsAfterSecondTry = modem.dialled().size();
                    return clickId(window, 1025);
                }
                // The second call's end saves the book and ends the window.
                EXPECT_TRUE(tarlon::test::waitUntil([&] { return modem.dialled().size() > dialsBefore + 1; }, 8000));
                dialsAfterSecondTry = modem.dialled().size();
                return true;
            } },
            helpers.answer());
        EXPECT_EQ(pelvar.showPhonebook(modem.terminalFd(), 1), c.expected);
        const bool free = c.expected != modem_result::kConnected;
        EXPECT_EQ(callEnabled, free);
        EXPECT_EQ(dialsAfterSecondTry - dialsBefore, free ? 2u : 1u);
        EXPECT_EQ(helpers.questions.size(), 2) << "the call's end and the window's end";
        EXPECT_EQ(parsePhonebook(tarlon::test::readFile(dir / "plant.tel")).size(), 1u);
        if (!free) {
            EXPECT_EQ(pelvar.hangup(modem.terminalFd()), modem_result::kHungUp);
        }
    }
}

} // namespace
} // namespace tarlon::pelvar::test
