#pragma once

// Tarlon as "./tarlon.sh run" starts it, for the journey tests: a settings
// folder of its own (the sandbox's appdata folder, emptied), the demo put in
// place by the run's own set-up script (scripts/demo-setup.sh) into a
// program folder and the emulated PLC's data folder of the test, the
// first-start questions answered by clicking their buttons, and the demo's
// path on the command line; the desktop speaks the journey's language. The
// emulated PLC runs on a shared section of the test's own.

#include "directory/DirectoryView.h"
#include "program/ProgramDoc.h"
#include "document/CS5Doc.h"
#include "editor/StlEditorView.h"
#include "emulator/engine/QuorlApi.h"
#include "framework/DocTemplate.h"
#include "framework/Workspace.h"
#include "platform/DynamicLibrary.h"
#include "platform/Codepage.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "shell/MainFrame.h"
#include "shell/frame/ProgressPane.h"
#include "shell/TarlonApp.h"
#include "status/StatusView.h"
#include "settings/ProfileSettings.h"
#include "support/DialogClicker.h"
#include "support/FileDialogAnswer.h"
#include "support/Person.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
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

// What the program shows a person in one language: the menu entries, the
// buttons and tips the journey chooses, as the packs have them.
struct Words
{
    const char* file; // the File menu
    const char* exit;
    const char* openTip; // the tool bar's Open button
    const char* emulatedPlc; // the source choice's button
    const char* test; // the editor's Test menu
    const char* blockStatus;
    const char* tools; // the application's Tools menu
    const char* newStatusTable; // Tools, New status table
    const char* dataLogger; // the table's Data logger menu
    const char* status; // the table's Status menu
    const char* startStatus;
    const char* stopStatus;
    const char* yes; // the buttons of a message box
    const char* ok;
    const char* window; // the Window menu
    const char* cascade;
    const char* block; // the directory's Block menu
    const char* crossReference;
    const char* copyTo;
    const char* copyToEmulatedPlc;
    const char* targetIsItself; // the message of a copy onto itself
    const char* pageFooter; // Tools, Page footer
    const char* view; // the editor's View menu
    const char* symbols; // its symbolic display
    const char* ready; // the status line's idle text
};
inline const Words& wordsOf(int language)
{
    static const Words words[] = {
        { "Datei", "Beenden", "Programm öffnen", "Simuliertes AG", "Test", "Bausteinstatus", "Extras", "Neue Statustabelle",
            "Datenlogger", "Status", "Status starten", "Status beenden", "Ja", "OK", "Fenster", "Überlappend", "Baustein", "Querverweisliste",
            "Kopieren nach", "Simuliertes AG", "Das Ziel ist das Programm selbst.", "Schriftfuß", "Ansicht",
            "Symbolik", "Bereit" },
        { "File", "Exit", "Open program", "Emulated PLC", "Test", "Block status", "Tools", "New status table", "Data logger", "Status",
            "Start status", "Stop status", "Yes", "OK", "Window", "Cascade", "Block", "Cross-reference list",
            "Copy to", "Emulated PLC", "The target is the program itself.", "Page footer", "View", "Symbols", "Ready" },
        { "Fichier", "Quitter", "Ouvrir un programme", "Automate simulé", "Test", "Visualisation d'état du bloc", "Outils",
            "Nouvelle table d'état", "Enregistreur", "Visualisation", "Démarrer la visualisation", "Arrêter la visualisation", "Oui",
            "OK", "Fenêtre", "Cascade", "Bloc", "Références croisées",
            "Copier vers", "Automate simulé", "La cible est le programme lui-même.", "Pied de page", "Affichage",
            "Mnémoniques", "Prêt" },
    };
    return words[language];
}
inline QString q(const char* text) { return QString::fromUtf8(text); }

class Journey
{
public:
    // language: 0 German, 1 English, 2 French, for the interface and the
    // mnemonics alike.
    explicit Journey(int language)
        : words(wordsOf(language))
        , m_language(language)
        , m_section("/tarlon-journey-" + std::to_string(::getpid()) + "-" + std::to_string(language))
        , m_shm("TARLON_EMULATOR_SHM", m_section)
        , m_plcFolder("TARLON_EMULATOR_DIR", (m_folder.path() / "plc").string())
        , m_desktopLanguage("LANG", kLocales[language])
        , m_allLocales("LC_ALL", "")
        , m_messageLocale("LC_MESSAGES", "")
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
        std::error_code ec;
        fs::current_path(m_startedIn, ec);
    }

    fs::path programs() const { return m_folder.path() / "programs"; }
    fs::path plcFolder() const { return m_folder.path() / "plc"; }
    fs::path demoPath() const { return programs() / "DEMOST.S5D"; }
    // The folder Tarlon is started from, as a shell would start it from
    // any folder: nothing is to be written there.
    fs::path startFolder() const { return m_folder.path() / "started-here"; }

    // The set-up of the run and the start; a later start of the same
    // journey finds its settings and asks nothing. Every message box is
    // answered as a person who goes on does: Yes where it asks Yes or No,
    // OK otherwise; what it said is kept in messages.
    bool start()
    {
        const fs::path script = fs::path(TARLON_SOURCE_DIR) / "scripts" / "demo-setup.sh";
        const int setup = platform::runProgram(
            script.string(), { platform::programFolder().string(), programs().string(), plcFolder().string(),
                                  m_language == 0 ? "german" : "international",
                                  (platform::appDataFolder() / "Tarlon").string() });
        if (setup != 0) {
            failure = "demo-setup.sh ended with " + std::to_string(setup);
            return false;
        }
        // The demo brings its interface file along, which names all a
        // connection needs: its settings do not come up (if they did, OK
        // closes them, and the test counts them).
        auto interfaceShown = [this](QWidget& modal) {
            if (modal.objectName() != QStringLiteral("230"))
                return false;
            ++interfaceDialogs;
            return test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1")));
        };
        bool clicked = true;
        auto clicks = [&clicked](std::vector<int> ids) {
            return [&clicked, ids](QWidget& modal) {
                for (const int id : ids)
                    clicked = test::clickButton(modal.findChild<QAbstractButton*>(QString::number(id))) && clicked;
                return true;
            };
        };
        // The language question checks the desktop's language and its
        // instruction set: OK.
        auto language = [this, &clicked](QWidget& modal) {
            for (const int id : { 1835 + m_language, 1838 + m_language })
                if (auto* radio = modal.findChild<QAbstractButton*>(QString::number(id)); !radio || !radio->isChecked())
                    clicked = false;
            if (chosenInstructionSet >= 0)
                clicked = test::clickButton(modal.findChild<QAbstractButton*>(QString::number(1838 + chosenInstructionSet)))
                    && clicked;
            clicked = test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1"))) && clicked;
            return true;
        };
        std::deque<test::DialogClicker::Answer> firstStart;
        if (!m_started)
            firstStart = { language, clicks({ 15078 }) };
        const bool asked = !m_started;
        auto clicker = std::make_unique<test::DialogClicker>(std::move(firstStart), interfaceShown);
        QElapsedTimer clock;
        clock.start();
        fs::create_directories(startFolder());
        fs::current_path(startFolder());
        app = std::make_unique<CTarlonApp>();
        if (app->InitInstance({ demoPath().string() }) != 1) {
            failure = "the start did not complete";
            return false;
        }
        startMs = clock.elapsed();
        m_firstStartDone = !asked || (clicker->done() && clicked);
        // The desktop makes the new program's window the active one.
        app->mainFrame()->activateWindow();
        if (!QTest::qWaitForWindowActive(app->mainFrame(), 5000)) {
            failure = "the main window did not become the active window";
            return false;
        }
        m_started = true;
        clicker.reset();
        m_boxes = std::make_unique<test::DialogClicker>(std::deque<test::DialogClicker::Answer> {},
            [this](QWidget& modal) { return everyModal ? everyModal(modal) : answerBox(modal); });
        QCoreApplication::processEvents();
        return true;
    }
    bool firstStartAnswered() const { return m_firstStartDone; }
    // The instruction set the person picks in the first start's language
    // question (0 German, 1 English, 2 French); -1 takes the one it offers,
    // the desktop's.
    int chosenInstructionSet = -1;
    // How often the interface settings came up after the demo opened.
    int interfaceDialogs = 0;

    // The program's end as a person ends it: File, Exit. False when the
    // main window stayed.
    bool exitByMenu()
    {
        QPointer<QWidget> frame = app->mainFrame();
        if (!person().choose({ words.file, words.exit }))
            return false;
        test::waitUntil([&] { return frame.isNull() || !frame->isVisible(); });
        return frame.isNull() || !frame->isVisible();
    }
    // What is left of the program after its main window went (what the
    // process's end does).
    void stop()
    {
        m_boxes.reset();
        m_engine.reset();
        if (app) {
            app->ExitInstance();
            app.reset();
        }
    }

    framework::Workspace& workspace() { return *app->workspace(); }
    test::Person person() { return test::Person(*app->mainFrame()); }

    // The message boxes: their texts kept, Yes or OK clicked; No where it
    // asks whether to save a window's changes before it closes (Yes, No
    // and Cancel).
    bool answerBox(QWidget& modal)
    {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        if (!box)
            return false;
        messages.push_back(box->text().toStdString());
        if (box->button(QMessageBox::Cancel) && box->button(QMessageBox::No))
            return test::clickButton(box->button(QMessageBox::No));
        QAbstractButton* yes = test::buttonShowing(*box, q(words.yes));
        return test::clickButton(yes ? yes : test::buttonShowing(*box, q(words.ok)));
    }

    // ---- what the screen shows ----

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
    CS5Doc* demo() { return program(false); }
    CS5Doc* plcProgram() { return program(true); }
    CS5Doc* program(bool emulated)
    {
        for (CS5Doc* doc : app->ProgramDocuments(false))
            if (doc->IsSimulator() == emulated)
                return doc;
        return nullptr;
    }
    std::vector<std::string> directoryBlocks(CS5Doc* doc)
    {
        directory::DirectoryView* view = doc ? directoryOf(*doc) : nullptr;
        return view ? blockColumn(*view) : std::vector<std::string> {};
    }
    static QMdiSubWindow* windowOf(QWidget* view)
    {
        for (QWidget* w = view; w; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
                return sub;
        return nullptr;
    }
    QString directoryWindowTitle()
    {
        CS5Doc* doc = demo();
        QMdiSubWindow* window = windowOf(doc ? directoryOf(*doc) : nullptr);
        return window ? window->windowTitle() : QString();
    }
    editor::StlEditorView* activeEditor() { return dynamic_cast<editor::StlEditorView*>(workspace().activeView()); }
    // The text of the status line's first pane.
    QString statusLine() { return app->mainFrame()->progressPane()->text(); }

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

    // ---- a person's routes ----

    // The program of the emulated PLC in its own directory window: the tool
    // bar's Open button, the emulated PLC chosen in the source question.
    CS5Doc* openPlcProgram()
    {
        test::DialogClicker source({ [this](QWidget& modal) {
            return test::clickButton(test::buttonShowing(modal, q(words.emulatedPlc)));
        } });
        if (!person().clickToolButton(*app->mainFrame()->toolBar(), q(words.openTip))) {
            failure = "no Open button in the tool bar";
            return nullptr;
        }
        if (!source.done()) {
            failure = "no source question";
            return nullptr;
        }
        test::waitUntil([this] { return plcProgram() && directoryOf(*plcProgram()); });
        return plcProgram();
    }

    // A program opened from its entry at the foot of the File menu (its
    // name clicked); false when the menu has no such entry.
    bool openRecent(const char* name)
    {
        QMenu* file = person().openMenu(q(words.file));
        if (!file)
            return false;
        QAction* recent = nullptr;
        for (QAction* entry : file->actions())
            if (!entry->menu() && test::shownText(entry->text()).endsWith(q(name), Qt::CaseInsensitive))
                recent = entry;
        if (!recent) {
            test::Person::closeMenus();
            return false;
        }
        test::Person::clickEntry(*file, *recent);
        return true;
    }

    // Brings a document window to the front: the windows cascaded (Window,
    // Cascade) when it is not the active one, then its title clicked.
    bool front(QWidget* view)
    {
        QMdiSubWindow* window = windowOf(view);
        if (!window)
            return false;
        if (workspace().activeFrame() == window)
            return true;
        if (!person().choose({ words.window, words.cascade })) {
            failure = "no Window, Cascade";
            return false;
        }
        test::Person::clickTitle(*window);
        if (workspace().activeFrame() != window)
            failure = "the click on the title of " + window->windowTitle().toStdString() + " left "
                + (workspace().activeFrame() ? workspace().activeFrame()->windowTitle().toStdString() : "none")
                + " in front";
        return workspace().activeFrame() == window;
    }

    // Chooses a block's row in a directory window with a click and opens it
    // with Enter (or with a double click). The block opens in the view used
    // last: as the README says, a ladder or function block diagram is
    // brought to the statement list (View, Block as STL) and symbols to the
    // absolute operands (View, Symbols). The editor window, or null.
    editor::StlEditorView* openBlock(CS5Doc* doc, const std::string& shown, bool doubleClick = false)
    {
        return openBlockAsShown(doc, shown, doubleClick) ? toAbsoluteStatementList() : nullptr;
    }
    // The same opening, leaving the block in the view it opened in; whether
    // a block's window came to the front.
    bool openBlockAsShown(CS5Doc* doc, const std::string& shown, bool doubleClick = false)
    {
        directory::DirectoryView* view = doc ? directoryOf(*doc) : nullptr;
        if (!view || !front(view))
            return false;
        const int row = test::Person::rowShowing(view->table(), 1, QString::fromStdString(shown));
        if (row < 0 || !test::Person::clickCell(view->table(), view->model().index(row, 1), doubleClick))
            return false;
        if (!doubleClick)
            QTest::keyClick(&view->table(), Qt::Key_Return);
        return test::waitUntil([this] { return blockInFront(); });
    }
    // A block's window is in front (an editor of any kind).
    bool blockInFront()
    {
        QWidget* view = workspace().activeView();
        return view && !dynamic_cast<directory::DirectoryView*>(view);
    }
    // The block in front in the statement list with absolute operands; the
    // editor, or null.
    editor::StlEditorView* toAbsoluteStatementList()
    {
        if (blockInFront() && !activeEditor()) {
            if (!test::chooseCommand(*app->mainFrame()->menuBar(), kBlockAsStl)) {
                failure = "no View, Block as STL";
                return nullptr;
            }
            test::waitUntil([this] { return activeEditor() != nullptr; });
        }
        if (!activeEditor())
            return nullptr;
        // The check mark of View, Symbols, as the menu shows it.
        test::Person person = this->person();
        QMenu* view = person.openMenu(q(words.view));
        QAction* symbols = view ? test::Person::entryOf(*view, q(words.symbols)) : nullptr;
        if (symbols && symbols->isChecked())
            test::Person::clickEntry(*view, *symbols);
        else
            test::Person::closeMenus();
        if (!symbols)
            failure = "no View, Symbols";
        return activeEditor();
    }
    static constexpr int kBlockAsStl = 15020;

    // A click on a row of an editor, in its statement; false when the row
    // is not in sight.
    static bool clickRow(editor::StlEditorView& view, int line)
    {
        editor::LineGridWidget& grid = view.grid();
        const int row = line - grid.grid().topLine();
        const int y = row * grid.lineHeight() + grid.lineHeight() / 2;
        if (row < 0 || y >= grid.viewport()->height())
            return false;
        const int column = view.editor().rowAt(line).prefix + 8 - grid.grid().leftColumn();
        test::giveActivation(*grid.window());
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(column * grid.cellWidth(), y));
        QCoreApplication::processEvents();
        return true;
    }

    // Closes a window by its close button; false when it stays open.
    bool closeWindow(QWidget* view)
    {
        QPointer<QMdiSubWindow> window = windowOf(view);
        if (!window || !test::Person::clickCloseButton(*window))
            return false;
        // Gone, not only hidden.
        test::waitUntil([&] { return window.isNull(); });
        return window.isNull() || !window->isVisible();
    }

    // Clicks a cell of a status table and types a text into it, ended with
    // Enter.
    bool typeIntoCell(status::StatusView& view, int row, int column, const QString& text)
    {
        QTableView& grid = view.grid();
        if (!test::Person::clickCell(grid, grid.model()->index(row, column)))
            return false;
        test::Person person = this->person();
        person.type(text);
        person.press(Qt::Key_Return);
        return true;
    }

    // ---- the emulated PLC, read beside the program ----

    // The emulated PLC's memory, read through the engine the driver has
    // loaded (the same library, so the same PLC).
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

    // A window (a menu, a dialog) as a PNG in $TARLON_SCREENSHOTS, when set.
    static void screenshotOf(QWidget& window, const std::string& name)
    {
        if (const char* folder = std::getenv("TARLON_SCREENSHOTS"))
            window.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/") + QString::fromStdString(name)
                + QStringLiteral(".png"));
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

    const Words& words;
    // The answer to every modal window after the start, in place of
    // answerBox.
    test::DialogClicker::Answer everyModal;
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
    fs::path m_startedIn = fs::current_path();
    test::TempDir m_folder;
    std::string m_section;
    test::ScopedEnvironment m_shm;
    test::ScopedEnvironment m_plcFolder;
    // The desktop speaks the journey's language.
    static constexpr const char* kLocales[3] = { "de_DE.UTF-8", "en_GB.UTF-8", "fr_FR.UTF-8" };
    test::ScopedEnvironment m_desktopLanguage;
    test::ScopedEnvironment m_allLocales;
    test::ScopedEnvironment m_messageLocale;
    std::unique_ptr<test::DialogClicker> m_boxes;
    std::unique_ptr<Engine> m_engine;
    bool m_started = false;
    bool m_firstStartDone = false;
};

} // namespace tarlon::journey
