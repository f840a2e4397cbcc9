// Every kind of document window closes by its close button without harm
// while the idle pass of the command states runs: the window waits in the
// event queue to be deleted after its document is gone, and nothing may
// ask its view's rules then (closing a block directory crashed the program
// every time).

#include "framework/CommandIds.h"
#include "framework/DocTemplate.h"
#include "framework/MessageBoxes.h"
#include "framework/FileDialogs.h"
#include "framework/View.h"
#include "framework/Workspace.h"
#include "platform/Folders.h"
#include "shell/MainFrame.h"
#include "shell/TarlonApp.h"
#include "settings/ProfileSettings.h"
#include "support/DialogClicker.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <unistd.h>
#include <sys/mman.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::shell;

namespace {

namespace fs = std::filesystem;

// Lets the program run for a while as it does between a person's steps
// (its timers fire), without deleting what waits to be deleted.
void idle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Tarlon on the demo program, with the emulated PLC of the test's own.
struct Session
{
    test::TempDir dir;
    std::string section = "/tarlon-close-" + std::to_string(::getpid());
    test::ScopedEnvironment shm { "TARLON_EMULATOR_SHM", section };
    test::ScopedEnvironment image { "TARLON_EMULATOR_DIR", (dir / "plc").string() };
    std::vector<std::string> boxes;
    framework::ScopedMessageBoxAnswerer answerer { [this](const framework::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        // No to "save the changes?", OK to everything else.
        const uint32_t buttons = r.style & 0xF;
        const bool yesNo = r.kind == framework::MessageBoxRequest::Kind::YesNoCancel || buttons == 3 || buttons == 4;
        return yesNo ? framework::answer::kNo : framework::answer::kOk;
    } };
    framework::ScopedFileDialogAnswerer files { [this](const framework::FileDialogRequest& r) {
        return r.saving ? std::optional<std::string>() : std::optional<std::string>((dir / "DEMOST.S5D").string());
    } };
    CTarlonApp app;
    // Any other dialog that comes up is answered with OK, as a person who
    // goes on does, once it has stood for a moment.
    QTimer okClicker;
    QPointer<QWidget> lastModal;
    int modalTicks = 0;

    explicit Session(int language = 0)
    {
        QObject::connect(&okClicker, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != lastModal) {
                lastModal = modal;
                modalTicks = 0;
            }
            if (!modal || ++modalTicks < 5)
                return;
            if (auto* ok = modal->findChild<QAbstractButton*>(QStringLiteral("1")))
                ok->click();
        });
        okClicker.start(20);
        test::qtApp();
        const fs::path settings = platform::appDataFolder() / "Tarlon";
        fs::remove_all(settings);
        fs::create_directories(settings);
        test::writeFile(settings / "Tarlon.ini",
            "[Einstellungen]\r\nShowInterface=0\r\nSprache=" + std::to_string(language)
                + "\r\nVersion=1536\r\nReferenzdatei verwenden=0\r\n");
        test::writeFile(settings / "ZqContrl.ini", "");
        test::writeFile(settings / "Pelvar.ini", "");
        theSettings = ProfileSettings();
        theSavedSettings = ProfileSettings();
        fs::create_directories(dir / "plc");
        for (const char* name : { "DEMOST.S5D", "DEMOST.INI" })
            fs::copy_file(platform::programFolder() / "demo" / name, dir / name);
        fs::copy_file(platform::programFolder() / "demo" / "S5PROG.BIN", dir / "plc" / "S5PROG.BIN");
        EXPECT_EQ(app.InitInstance({ "-NOPARAM" }), 1);
        app.EndSplash();
        // A window of a screen of 1400 x 900, with room for every kind of
        // document window and its close button.
        app.mainFrame()->resize(1400, 860);
        // The start dialog of the function-key bar is not part of this.
        app.mainFrame()->frameCommands().add(15103, [] { });
        idle(50);
    }
    ~Session()
    {
        app.ExitInstance();
        ::shm_unlink(section.c_str());
    }
    CMainFrame& frame() { return *app.mainFrame(); }
    framework::ChildFrame* active() { return app.workspace()->activeFrame(); }
    bool choose(int command)
    {
        const bool chosen = test::chooseCommand(*frame().menuBar(), command);
        idle(50);
        return chosen;
    }
    // The directory of the demo, opened through File, Open: the source
    // is a program file.
    framework::ChildFrame* openDemo()
    {
        test::DialogClicker source(std::deque<std::vector<int>> { { 15450 } });
        return choose(57601) && source.done() ? active() : nullptr;
    }
    // A block of the active directory opened with Enter.
    framework::ChildFrame* openBlock()
    {
        auto* table = active() ? active()->findChild<QTableView*>() : nullptr;
        if (!table)
            return nullptr;
        table->setFocus();
        table->setCurrentIndex(table->model()->index(1, 1));
        QTest::keyClick(table, Qt::Key_Return);
        idle(50);
        return active();
    }
};

} // namespace

TEST(WindowClose, EveryKindClosesByItsCloseButtonWhileTheIdlePassRuns)
{
    struct Kind
    {
        const char* name;
        std::function<framework::ChildFrame*(Session&)> open;
    };
    const Kind kinds[] = {
        { "data logger", [](Session& s) { return s.choose(15015) ? s.active() : nullptr; } },
        { "program directory", [](Session& s) { return s.openDemo(); } },
        { "statement-list editor", [](Session& s) { return s.openDemo() ? s.openBlock() : nullptr; } },
        { "cross-reference list",
            [](Session& s) { return s.openDemo() && s.choose(15031) ? s.active() : nullptr; } },
        { "emulated PLC's directory", [](Session& s) { return s.choose(15472) ? s.active() : nullptr; } },
        { "status table", [](Session& s) { return s.choose(15013) ? s.active() : nullptr; } },
        { "symbol table", [](Session& s) { return s.openDemo() && s.choose(15193) ? s.active() : nullptr; } },
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        Session s;
        const size_t before = s.app.workspace()->frames().size();
        framework::ChildFrame* window = kind.open(s);
        ASSERT_NE(window, nullptr);
        const uint32_t menu = s.app.workspace()->currentMenuId();
        QPointer<framework::ChildFrame> closing(window);
        ASSERT_TRUE(test::clickCloseButton(window));
        // The idle pass runs several times before the window is deleted.
        idle(500);
        ASSERT_TRUE(closing) << "the window waits to be deleted";
        EXPECT_NE(s.app.workspace()->activeFrame(), closing.data());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        idle(250);
        EXPECT_FALSE(closing);
        EXPECT_LE(s.app.workspace()->frames().size(), before + 1);
        if (s.app.workspace()->frames().empty()) {
            EXPECT_EQ(s.app.workspace()->currentMenuId(), framework::Workspace::kMainMenu) << menu;
        }
        for (const std::string& text : s.boxes)
            ADD_FAILURE() << text;
    }
}

// While a block directory, an editor or a table was active, the menu bar
// had no New, no Open, no PLC menu and no status table: every kind keeps
// the application's entries, in every language, and they work from there
// (here: the PLC directory opened from File, Open from, of an editor).
TEST(WindowMenus, ApplicationEntriesWorkFromEveryKind)
{
    const char* languages[] = { "de", "en", "fr" };
    for (int language = 0; language < 3; ++language) {
        SCOPED_TRACE(languages[language]);
        Session s(language);
        struct Shown
        {
            const char* name;
            std::function<framework::ChildFrame*(Session&)> open;
        };
        const Shown kinds[] = {
            { "directory", [](Session& s) { return s.openDemo(); } },
            { "editor", [](Session& s) { return s.openBlock(); } },
            { "status", [](Session& s) { return s.choose(15013) ? s.active() : nullptr; } },
        };
        for (const Shown& kind : kinds) {
            SCOPED_TRACE(kind.name);
            ASSERT_NE(kind.open(s), nullptr);
            for (int command : { 57600, 57601, 15472, 16201, 57665, 15003, 15013, 15015, 15155, 15095, 65289, 57664 })
                EXPECT_FALSE(test::routeTo(*s.frame().menuBar(), command).isEmpty()) << command;
            if (const char* folder = std::getenv("TARLON_SCREENSHOTS")) {
                s.frame().resize(1100, 600);
                idle(20);
                s.frame().grab().save(QString::fromLocal8Bit(folder)
                    + QStringLiteral("/menus-%1-%2.png").arg(QLatin1String(kind.name), QLatin1String(languages[language])));
                // The File menu as it drops down.
                QMenu* file = s.frame().menuBar()->actions().at(0)->menu();
                file->popup(s.frame().mapToGlobal(QPoint(0, s.frame().menuBar()->height())));
                idle(20);
                file->grab().save(QString::fromLocal8Bit(folder)
                    + QStringLiteral("/menu-file-%1-%2.png").arg(QLatin1String(kind.name), QLatin1String(languages[language])));
                file->hide();
            }
        }
        // From the status table's menus: the emulated PLC's directory.
        ASSERT_TRUE(s.choose(15472));
        auto* plc = s.active();
        ASSERT_NE(plc, nullptr);
        EXPECT_NE(plc->docTemplate()->resourceId(), 17u);
        for (const std::string& text : s.boxes)
            ADD_FAILURE() << text;
    }
}
