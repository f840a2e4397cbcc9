#pragma once

// Tarlon as "./tarlon.sh run" starts it, for the journey tests: a settings
// folder of its own (the sandbox's appdata folder, emptied), the demo put in
// place by the run's own set-up script (scripts/demo-setup.sh) into a
// program folder and the emulated PLC's data folder of the test, the
// first-start questions answered by clicking their buttons, and the demo's
// path on the command line. The emulated PLC runs on a shared section of
// the test's own.

#include "directory/DirectoryView.h"
#include "directory/core/ProgramDoc.h"
#include "document/CS5Doc.h"
#include "editor/StlEditorView.h"
#include "editor/core/EditorCommandIds.h"
#include "emulator/engine/QuorlApi.h"
#include "framework/CommandIds.h"
#include "framework/DocTemplate.h"
#include "framework/MessageBoxes.h"
#include "framework/Workspace.h"
#include "platform/DynamicLibrary.h"
#include "platform/Codepage.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "shell/MainFrame.h"
#include "shell/TarlonApp.h"
#include "shell/core/AppCommands.h"
#include "shell/core/DriverChoice.h"
#include "status/StatusCommands.h"
#include "status/StatusView.h"
#include "shell/core/ProfileSettings.h"
#include "support/DialogClicker.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <sys/mman.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarlon::journey {

namespace fs = std::filesystem;
using shell::CTarlonApp;
using shell::theSavedSettings;
using shell::theSettings;

// The visible texts of a directory window's "Baustein" column.
inline std::vector<std::string> blockColumn(directory::DirectoryView& view)
{
    std::vector<std::string> out;
    for (int row = 0; row < view.model().rowCount(); ++row)
        out.push_back(view.model().data(view.model().index(row, 1)).toString().trimmed().toStdString());
    return out;
}

class Journey
{
public:
    // language: 0 German, 1 English, 2 French, for the interface and the
    // mnemonics alike.
    explicit Journey(int language)
        : m_language(language)
        , m_section("/tarlon-journey-" + std::to_string(::getpid()) + "-" + std::to_string(language))
        , m_shm("TARLON_EMULATOR_SHM", m_section)
        , m_plcFolder("TARLON_EMULATOR_DIR", (m_folder.path() / "plc").string())
    {
        test::qtApp();
        std::error_code ec;
        fs::remove_all(platform::appDataFolder() / "Tarlon", ec);
        theSettings = shell::ProfileSettings();
        theSavedSettings = shell::ProfileSettings();
    }
    ~Journey()
    {
        stop();
        ::shm_unlink(m_section.c_str());
    }

    fs::path programs() const { return m_folder.path() / "programs"; }
    fs::path plcFolder() const { return m_folder.path() / "plc"; }
    fs::path demoPath() const { return programs() / "DEMOST.S5D"; }

    // The set-up of the run and the start; a later start of the same
    // journey finds its settings and asks nothing.
    bool start()
    {
        const fs::path script = fs::path(TARLON_SOURCE_DIR) / "scripts" / "demo-setup.sh";
        const int setup = platform::runProgram(
            script.string(), { platform::programFolder().string(), programs().string(), plcFolder().string() });
        if (setup != 0) {
            failure = "demo-setup.sh ended with " + std::to_string(setup);
            return false;
        }
        std::unique_ptr<test::DialogClicker> clicker;
        if (!m_started)
            clicker = std::make_unique<test::DialogClicker>(std::deque<std::vector<int>> {
                { 1835 + m_language, 1838 + m_language, 1 }, { 15078 } });
        // Every question is answered as a person who goes on does: Yes
        // where it asks Yes or No, OK otherwise.
        m_boxes = std::make_unique<framework::ScopedMessageBoxAnswerer>([this](const framework::MessageBoxRequest& r) {
            messages.push_back(r.text);
            const uint32_t buttons = r.style & 0xF;
            const bool yesNo = r.kind == framework::MessageBoxRequest::Kind::YesNoCancel || buttons == 3 || buttons == 4;
            return yesNo ? framework::answer::kYes : framework::answer::kOk;
        });
        QElapsedTimer clock;
        clock.start();
        app = std::make_unique<CTarlonApp>();
        if (app->InitInstance({ demoPath().string() }) != 1) {
            failure = "the start did not complete";
            return false;
        }
        startMs = clock.elapsed();
        m_firstStartDone = !clicker || clicker->done();
        m_started = true;
        QCoreApplication::processEvents();
        return true;
    }
    bool firstStartAnswered() const { return m_firstStartDone; }

    void stop()
    {
        m_engine.reset();
        if (app) {
            app->ExitInstance();
            app.reset();
        }
        m_boxes.reset();
    }

    framework::Workspace& workspace() { return *app->workspace(); }

    // The directory window of a program document.
    directory::DirectoryView* directoryOf(CS5Doc& program)
    {
        directory::ProgramDoc* doc = app->ProgramDocOf(program);
        if (!doc)
            return nullptr;
        for (framework::DocTemplate* kind : workspace().templates())
            for (framework::ChildFrame* frame : kind->framesOf(doc))
                if (auto* view = dynamic_cast<directory::DirectoryView*>(frame->view()))
                    return view;
        return nullptr;
    }
    CS5Doc* demo()
    {
        for (CS5Doc* doc : app->ProgramDocuments(false))
            if (!doc->IsSimulator())
                return doc;
        return nullptr;
    }
    std::vector<std::string> directoryBlocks()
    {
        CS5Doc* doc = demo();
        directory::DirectoryView* view = doc ? directoryOf(*doc) : nullptr;
        return view ? blockColumn(*view) : std::vector<std::string> {};
    }
    QString directoryWindowTitle()
    {
        CS5Doc* doc = demo();
        directory::DirectoryView* view = doc ? directoryOf(*doc) : nullptr;
        for (QWidget* w = view; w; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
                return sub->windowTitle();
        return {};
    }

    // Chooses a block in the demo's directory window and opens it with
    // Enter, as a person does; the editor window, or null.
    editor::StlEditorView* openBlock(const std::string& shown) { return openBlock(demo(), shown); }
    editor::StlEditorView* openBlock(CS5Doc* doc, const std::string& shown)
    {
        directory::DirectoryView* view = doc ? directoryOf(*doc) : nullptr;
        if (!view)
            return nullptr;
        const std::vector<std::string> rows = blockColumn(*view);
        const auto row = std::find(rows.begin(), rows.end(), shown);
        if (row == rows.end())
            return nullptr;
        view->setCurrentRow(size_t(row - rows.begin()));
        QTest::keyClick(&view->table(), Qt::Key_Return);
        QCoreApplication::processEvents();
        return activeEditor();
    }
    editor::StlEditorView* activeEditor()
    {
        return dynamic_cast<editor::StlEditorView*>(workspace().activeView());
    }

    // The rows of an editor as the window shows them (without the address
    // column, trailing blanks removed), in UTF-8.
    static std::vector<std::string> editorRows(editor::StlEditorView& view)
    {
        std::vector<std::string> out;
        editor::StlEditor& ed = view.editor();
        for (int i = 0; i < ed.lineCount(); ++i) {
            const editor::RowView row = ed.rowAt(i);
            std::string text = row.text.substr(std::min<size_t>(size_t(row.prefix), row.text.size()));
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            out.push_back(platform::cp1252ToUtf8(text));
        }
        return out;
    }

    // Types a text into the current cell of a status table and leaves the
    // cell with Tab.
    void typeCell(status::StatusView& view, const std::string& text)
    {
        QTableView& grid = view.grid();
        grid.setFocus();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        grid.edit(grid.currentIndex());
        auto* edit = grid.viewport()->findChild<QLineEdit*>();
        if (!edit)
            return;
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromStdString(text));
        QTest::keyClick(edit, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }

    // A menu command of the active window, as chosen from its menu.
    bool menu(int command)
    {
        workspace().updateCommandStates();
        QAction* action = workspace().router().actionFor(command);
        if (!action || !action->isEnabled())
            return false;
        action->trigger();
        QCoreApplication::processEvents();
        return true;
    }

    // The emulated PLC's program in its own directory window (File, Open
    // from, emulated PLC).
    CS5Doc* openPlcProgram()
    {
        if (!menu(shell::app_command::kOpenFromFirst + 2))
            return nullptr;
        for (CS5Doc* doc : app->ProgramDocuments(false))
            if (doc->IsSimulator())
                return doc;
        return nullptr;
    }

    // The blocks of the emulated PLC as its own directory window lists them
    // (File, Open, emulated PLC); the window is closed again.
    std::vector<std::string> plcBlocks()
    {
        QAction* open = workspace().router().actionFor(shell::app_command::kOpenFromFirst + 2);
        if (!open)
            return {};
        open->trigger();
        QCoreApplication::processEvents();
        std::vector<std::string> blocks;
        for (CS5Doc* doc : app->ProgramDocuments(false)) {
            if (!doc->IsSimulator())
                continue;
            if (directory::DirectoryView* view = directoryOf(*doc))
                blocks = blockColumn(*view);
            workspace().CloseDocument(app->ProgramDocOf(*doc));
            break;
        }
        QCoreApplication::processEvents();
        return blocks;
    }

    // The emulated PLC's memory, read beside the program through the engine
    // the driver has loaded (the same library, so the same PLC).
    uint8_t plcFlagByte(int n) { return plcByte('M', n); }
    uint8_t plcOutputByte(int n) { return plcByte('A', n); }
    uint8_t plcByte(char area, int n)
    {
        if (!m_engine) {
            m_engine = std::make_unique<Engine>();
            if (m_engine->library.load(emulator::kQuorlLibrary) != platform::DynamicLibrary::Status::Loaded
                || !m_engine->api.bind(m_engine->library))
                return 0;
        }
        uint8_t value = 0;
        EmulatorHandle h = m_engine->api.QuorlGetCPU ? m_engine->api.QuorlGetCPU() : nullptr;
        if (h)
            m_engine->api.QuorlRdB(h, area, n, &value);

        return value;
    }
    // Opens the connection to the PLC as an online job does, and closes it
    // again: the emulated PLC runs from its first connection on.
    bool connectPlc()
    {
        shell::PlcAccess* access = app->plcAccess();
        if (!access || access->OpenPlcConnection(app->AG, false) != 1)
            return false;
        access->ClosePlcConnection(app->AG);
        return true;
    }

    // Waits, pumping the program's events, until the PLC shows what is
    // asked, for at most a few seconds of its running.
    bool waitForPlc(const std::function<bool()>& shows, int ms = 4000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            if (shows())
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            ::usleep(10000);
        }
        return shows();
    }

    // The main window as a PNG in $TARLON_SCREENSHOTS, when set.
    void screenshot(const std::string& name)
    {
        const char* folder = std::getenv("TARLON_SCREENSHOTS");
        if (!folder || !app || !app->mainFrame())
            return;
        app->mainFrame()->resize(960, 600);
        QCoreApplication::processEvents();
        app->mainFrame()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/")
            + QString::fromStdString(name) + QStringLiteral(".png"));
    }

    std::unique_ptr<CTarlonApp> app;
    std::vector<std::string> messages;
    std::string failure;
    qint64 startMs = 0;

private:
    struct Engine
    {
        platform::DynamicLibrary library;
        emulator::QuorlApi api;
    };

    int m_language;
    test::TempDir m_folder;
    std::string m_section;
    test::ScopedEnvironment m_shm;
    test::ScopedEnvironment m_plcFolder;
    std::unique_ptr<framework::ScopedMessageBoxAnswerer> m_boxes;
    std::unique_ptr<Engine> m_engine;
    bool m_started = false;
    bool m_firstStartDone = false;
};

} // namespace tarlon::journey
