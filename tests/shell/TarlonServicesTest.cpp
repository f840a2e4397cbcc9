/*
 * Starts the whole application on a prepared settings folder and checks that its parts report to
 * the user through it. StartedApp owns the run: its constructor writes the files and calls
 * InitInstance, its destructor calls ExitInstance. A ScopedMessageBoxAnswerer stands in for the
 * person at message boxes, recording each request and returning the answer a test has chosen. The
 * settings are globals and the folder is shared, so each start resets both.
 */
#include "blocks/AppContext.h"
#include "framework/CommandIds.h"
#include "framework/MessageBoxes.h"
#include "platform/Folders.h"
#include "shell/ShellDialogs.h"
#include "shell/TarlonApp.h"
#include "shell/TarlonApplication.h"
#include "services/DriverChoice.h"
#include "services/ErrorDisplay.h"
#include "settings/ProfileSettings.h"
#include "stl/Engine.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::shell;
using framework::MessageBoxRequest;
using framework::ScopedMessageBoxAnswerer;

namespace {

// A started program with a German settings file that asks nothing.
struct StartedApp
{
    StartedApp()
    {
        // All three files must exist before InitInstance: a missing one makes the start ask about
        // it, and without Tarlon.ini it asks for the language. Sprache=0 selects German, on which
        // the box texts expected below depend.
        test::qtApp();
        const auto folder = platform::appDataFolder() / "Tarlon";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        test::writeFile(folder / "Tarlon.ini", "[Einstellungen]\r\nShowInterface=0\r\nSprache=0\r\nVersion=1536\r\n");
        test::writeFile(folder / "ZqContrl.ini", "");
        test::writeFile(folder / "Pelvar.ini", "");
        // These globals outlive a test, so values left by an earlier start in the same process are
        // cleared here.
        theSettings = ProfileSettings();
        theSavedSettings = ProfileSettings();
        // A constructor cannot use ASSERT_, so the outcome is kept in a flag that each test
        // asserts first.
        started = app.InitInstance({ "-NOPARAM" }) == 1;
    }
    // Runs on an early return from a failed ASSERT_ too, and also after a start that failed.
    ~StartedApp() { app.ExitInstance(); }

    CTarlonApp app;
    bool started = false;
};

} // namespace

// The start hands the block store, the statement engine and the document
// the application's services; their reports end in the program's boxes.
TEST(TarlonServices, InstalledAtStart)
{
    std::vector<MessageBoxRequest> shown;
    // Declared before the app, so it also catches boxes shown during start and outlives
    // ExitInstance.
    ScopedMessageBoxAnswerer answerer([&](const MessageBoxRequest& r) {
        shown.push_back(r);
        return framework::answer::kOk;
    });
    StartedApp s;
    ASSERT_TRUE(s.started);
    // Compares addresses: the context must use the app's own record, not a copy, so that the
    // Fehler value set below is visible to it.
    EXPECT_EQ(&appContext().Connection(), &s.app.AG);
    // The serial S5 driver of the program folder is bound, and the record
    // carries the caller's identification.
    ASSERT_NE(s.app.plcAccess(), nullptr);
    EXPECT_NE(s.app.plcAccess()->Driver(), nullptr);
    EXPECT_NE(appContext().Driver().S5Init, nullptr);
    EXPECT_EQ(s.app.AG.Code, kCallerCode);
    EXPECT_EQ(theSettings.interfaceType, 0);
    EXPECT_TRUE(stl::engine().settings.noParam);
    EXPECT_TRUE(s.app.commandLine().noParam);

    s.app.AG.Fehler = 0x0020;
    appContext().ReportError(0);
    stl::engine().ui().reportError(5162, "Dornak.DLL");
    // Boxes from the start would be counted here as well, so two means the start itself showed
    // none.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Der Baustein ist im AG nicht vorhanden.");
    EXPECT_EQ(shown[1].text, "Nicht im Programmverzeichnis gefunden: Dornak.DLL");
}

TEST(TarlonServices, BoxesAndDialogs)
{
    StartedApp s;
    ASSERT_TRUE(s.started);
    std::vector<MessageBoxRequest> shown;
    // Captured by reference, so each later assignment sets the answer to the next box.
    int reply = CTransferAskDlg::kYesToAll;
    ScopedMessageBoxAnswerer answerer([&](const MessageBoxRequest& r) {
        shown.push_back(r);
        return reply;
    });
    // The transfer question is a sentence around the block's name.
    EXPECT_EQ(s.app.ShowBox({ BoxRequest::Kind::TransferAskDialog, 0, "FB     1", 0, 0 }), CTransferAskDlg::kYesToAll);
    // The padded name "FB     1" appears with a single space. The literal is split after \xFC
    // because the letters b and e are hex digits and would otherwise extend the escape.
    EXPECT_EQ(shown.back().text, "Den Baustein FB 1 gibt es im Ziel schon. Soll er \xFC" "berschrieben werden?");
    reply = framework::answer::kRetry;
    // ShowBox gives its own result codes: Retry yields 2 and Cancel 0.
    EXPECT_EQ(s.app.ShowBox({ BoxRequest::Kind::RetryCancelMessageId, 61704, {}, 0, 0 }), 2);
    EXPECT_EQ(shown.back().style & framework::style::kIconMask, framework::style::kIconStop);
    reply = framework::answer::kCancel;
    EXPECT_EQ(s.app.ShowBox({ BoxRequest::Kind::RetryCancelMessageId, 61704, {}, 0, 0 }), 0);
    reply = framework::answer::kOk;
    // The number is shown as four hex digits, so 0x801 reads 0801h.
    EXPECT_EQ(s.app.ShowBox({ BoxRequest::Kind::ShowMessageIdNum, 5701, {}, 0x801, 0 }), 2);
    EXPECT_EQ(shown.back().text, "Der Buspfad konnte nicht aufgebaut werden (Status 0801h).");
}

// An exception that leaves an event handler: a memory shortage gets its own
// box; a file error names its cause and Retry handles the event again.
TEST(TarlonServices, ExceptionsOfEventHandlers)
{
    StartedApp s;
    ASSERT_TRUE(s.started);
    std::vector<MessageBoxRequest> shown;
    int reply = framework::answer::kOk;
    ScopedMessageBoxAnswerer answerer([&](const MessageBoxRequest& r) {
        shown.push_back(r);
        return reply;
    });
    QEvent shortcut(QEvent::Shortcut);
    bool result = false;
    // The return value says whether to handle the event again; result receives the event's own
    // outcome, here true for the shortcut.
    EXPECT_FALSE(TarlonApplication::ProcessWndProcException(
        std::make_exception_ptr(std::bad_alloc()), nullptr, &shortcut, result));
    EXPECT_TRUE(result);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Nicht gen\xFCgend Speicher, um den Vorgang auszuf\xFChren.");

    reply = framework::answer::kRetry;
    QEvent other(QEvent::User);
    EXPECT_TRUE(TarlonApplication::ProcessWndProcException(
        std::make_exception_ptr(FileError(ExceptionKind::File, file_cause::kFileNotFound, "x")), nullptr, &other,
        result));
    EXPECT_EQ(shown.back().text, "Die Datei wurde nicht gefunden.");

    // An error already reported passes without a box.
    EXPECT_FALSE(TarlonApplication::ProcessWndProcException(
        std::make_exception_ptr(UserException()), nullptr, &other, result));
    QEvent paint(QEvent::Paint);
    EXPECT_FALSE(TarlonApplication::ProcessWndProcException(
        std::make_exception_ptr(std::runtime_error("x")), nullptr, &paint, result));
    // The two boxes are the memory and file errors. The answer is still Retry, so the last two
    // calls return false because no box asked.
    EXPECT_EQ(shown.size(), 2u);
}

TEST(TarlonServices, PasswordDialog)
{
    StartedApp s;
    ASSERT_TRUE(s.started);
    // AskPlcPassword blocks until its dialog closes, so the input is scheduled beforehand and runs
    // inside the dialog's event loop.
    QTimer::singleShot(10, [] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        // Controls carry their numeric id as object name, which is how the field and button 1 are
        // found.
        auto* field = modal->findChild<QLineEdit*>(QString::number(CPasswordDlg::kField));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        field->setText(QStringLiteral("geheim"));
        modal->findChild<QAbstractButton*>(QStringLiteral("1"))->click();
    });
    std::string password;
    ASSERT_TRUE(s.app.AskPlcPassword(password));
    EXPECT_EQ(password, "geheim");
}
