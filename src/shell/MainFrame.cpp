/*
 * Runs the program's main window: document area, tool bar, function-key bar, element palette and
 * status bar, together with the table of commands that menus, keys and buttons share. The
 * constructor builds what works without an application; setAppCore then adds the commands that
 * need one. Handlers mostly pass work to command classes, which reach dialogs, files and documents
 * through small host classes defined here. Changes of the active view and a timer keep bars and
 * panes in step with the open editor. Closing stores the window's place in the global settings,
 * and the destructor saves them.
 */
#include "shell/MainFrame.h"

#include "services/DiagnosisCommand.h"
#include "framework/CommandIds.h"
#include "framework/Texts.h"
#include "framework/View.h"
#include "framework/Workspace.h"
#include "shell/core/AppCommands.h"
#include "services/AppCore.h"
#include "settings/ProfileSettings.h"
#include "shell/frame/PaletteWindow.h"
#include "shell/frame/PlcWindows.h"
#include "shell/frame/ProgressPane.h"
#include "services/ControlBinding.h"
#include "shell/frame/core/ControlCommands.h"
#include "shell/frame/core/FrameCommandRules.h"
#include "shell/frame/core/FrameExtras.h"
#include "shell/frame/core/ModeSwitch.h"
#include "shell/frame/core/PlcCommands.h"
#include "shell/frame/core/StartWork.h"
#include "shell/frame/core/SettingsCommands.h"
#include "settings/dialogs/PrintFormatDlg.h"
#include "settings/dialogs/SettingsDialog.h"
#include "shell/ShellDialogs.h"
#include "framework/FileDialogs.h"
#include "platform/ResourceStrings.h"
#include "shell/StartDialogs.h"
#include "shell/SymbolWindows.h"
#include "shell/EditorRegistry.h"
#include "directory/core/DirectoryCommands.h"
#include "program/ProgramDoc.h"
#include "program/ReferenceProgram.h"
#include "document/CS5Doc.h"
#include "framework/DocTemplate.h"
#include "platform/StoredPath.h"
#include "symbols/SymbolFile.h"
#include "stl/SymbolTableLines.h"
#include "shell/TarlonApp.h"
#include "printing/FooterCommands.h"
#include "connection/ConnectionHost.h"
#include "services/DriverChoice.h"
#include "framework/MessageBoxes.h"
#include "blockdoc/UndoList.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/LogoBitmap.h"
#include "framework/LogoImage.h"
#include "framework/ToolIcons.h"
#include "shell/frame/core/FrameCommandIds.h"
#include "shell/frame/core/InterfaceRules.h"
#include "shell/frame/core/InterfaceCommands.h"
#include "shell/ConnectionDialogs.h"
#include "shell/InterfaceDialog.h"
#include "platform/TextFormat.h"
#include "shell/frame/core/ToolBarLayout.h"
#include "shell/frame/MainToolBar.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ctime>

namespace tarlon::shell {

namespace {
namespace fw = framework;
namespace fc = frame_command;

// The window title comes from string 2, followed by the settings version.
constexpr uint32_t kMainTitle = 2;

// Panes 1-9 by indicator id, with the width added to a pane's own.
struct PaneSpec
{
    int id;
    // Added in pixels to the width of the text "MM" in the pane's font.
    int extraWidth;
};
// The order here is the order of the panes from left to right. The same table registers the pane
// commands and drives refreshPanes, so a new row takes effect in all three places.
constexpr PaneSpec kPanes[] = {
    { fc::kPaneClock, 5 },
    { fc::kPaneCapsLock, 0 },
    { fc::kPaneNumLock, 0 },
    { fc::kPaneInsert, 0 },
    { fc::kPaneLine, 40 },
    { fc::kPaneColumn, 20 },
    { fc::kPane7, 60 },
    { fc::kPane8, 45 },
    { fc::kPane9, 40 },
};
// The help of command 15051.
constexpr uint32_t kProgramHelpContext = 80587;
// The frame's own text of pane 4 while no view fills it: the input mode of
// the edit fields.
constexpr uint32_t kInsertText = 20660;
constexpr uint32_t kOverwriteText = 20661;

// Where the logo stands on the empty document area.
constexpr int kLogoX = 224;
constexpr int kLogoY = 147;

// The document area, with the customer logo "OEM.BMP" on its empty
// background when the program folder has one.
class LogoArea : public QMdiArea
{
public:
    explicit LogoArea(QWidget* parent)
        : QMdiArea(parent)
    {
        platform::LogoBitmap logo;
        // A result other than 0 is the id of a message. It is shown, and the area then works
        // without a logo.
        if (const uint32_t refused = logo.Load(platform::programFolder() / "OEM.BMP")) {
            framework::ShowMessageId(refused);
            return;
        }
        m_logo = framework::logoImage(logo);
    }
    bool hasLogo() const { return !m_logo.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The base class paints first, since its background would otherwise cover the logo.
        QMdiArea::paintEvent(event);
        if (m_logo.isNull())
            return;
        // A scroll area shows its content in the viewport widget, so the painter has to be opened
        // on that and not on the area itself.
        QPainter painter(viewport());
        painter.drawImage(kLogoX, kLogoY, m_logo);
    }

private:
    QImage m_logo;
};

} // namespace

// m_app is not set during construction, so isS7Mode() and isStatusRunning() answer false here. The
// bars are therefore first built as for S5 mode, and setAppCore decides again about the
// function-key bar.
CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent)
    , m_mdi(new LogoArea(this))
    , m_workspace(new framework::Workspace(this, m_mdi))
    , m_core(*this)
    , m_barScope(&m_core)
    , m_paletteScope(this)
{
    // Not deleted when it closes: the program's end deletes it once the
    // event loop has returned. The end may be chosen while a dialog runs
    // its own loop (a command posted before it came up), and a window
    // deleted there took the dialogs on the stack with it.
    setWindowTitle(framework::loadQString(kMainTitle) + QStringLiteral(" V ")
        + QString::fromLatin1(theSettings.versionText().c_str()));
    setCentralWidget(m_mdi);
    m_core.ReadFKeyTable();

    // The commands are registered before the menus are built from them. Handlers and rules run
    // later, so they may name members such as m_fkeyBar that do not exist yet at this point.
    addFrameCommands();
    m_workspace->setTargets({ &m_commands });
    m_workspace->rebuildMenus();
    connect(m_workspace, &framework::Workspace::activeFrameChanged, this, [this] { onActiveViewChanged(); });

    createStatusBar();

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    // The buttons wrap into rows when the frame is narrower than the bar.
    m_buttonBar = new CMainToolBar(m_toolBar);
    // Asked through a function, so a change of the tip setting or of the running status counts
    // without telling the bar.
    m_buttonBar->setTipRule([this] { return theSettings.toolTips != 0 && !isStatusRunning(); });
    m_toolBar->addWidget(m_buttonBar);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    m_toolBar->setVisible(theSettings.toolBar != 0);
    SetBarMode(bar_mode::kNoEditor);

    createFKeyBar();
    createPalette();

    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_timer.start(kTimerMs);
}

// The order matters. The input observer goes first because its function uses this window, and the
// settings are saved last, after the document windows and services are gone.
CMainFrame::~CMainFrame()
{
    if (auto* app = dynamic_cast<CTarlonApp*>(m_app); app && m_inputObserver)
        app->inputObservers().remove(m_inputObserver);
    // Qt keeps override cursors on a stack. One left there by an unfinished progress display would
    // keep the wait cursor for the whole application.
    if (m_waitCursor)
        QApplication::restoreOverrideCursor();
    // The document windows and their templates go while the document area
    // is still there, after the application's services that hold them.
    if (auto* app = dynamic_cast<CTarlonApp*>(m_app))
        app->ReleaseWorkspaceServices();
    // Deleted by hand and not left to the parent's clean-up, which would run only after this
    // class's own members are gone. The pointer is cleared because refreshPanes tests it.
    delete m_workspace;
    m_workspace = nullptr;
    theSettings.SaveSettings();
}

// Call it once the application object exists; the command classes created here keep references to
// it. addFrameRules has to come last: it fills in bare rules for ids that have no entry yet, so
// the commands with handlers must already be in the table.
void CMainFrame::setAppCore(TarlonAppCore* app)
{
    m_app = app;
    if (m_app) {
        addPlcCommands();
        addModeCommands();
        addStartCommands();
        addSettingsCommands();
        addInterfaceCommands();
        addFrameRules();
        // A key, a command, a menu or a click elsewhere closes the
        // palette's group bar and hides its tip.
        if (auto* tarlon = dynamic_cast<CTarlonApp*>(m_app))
            m_inputObserver = tarlon->inputObservers().add([this](FilteredInput input, const void* target) {
                if (!m_palette)
                    return;
                if (input == FilteredInput::KeyOrCommand)
                    m_palette->HideTip();
                // Every kind of input reaches this line, while the tip is hidden only for a key or
                // a command. The target lets the palette recognise input that belongs to its own
                // group bar.
                m_palette->CloseGroupBarUnless(static_cast<const QObject*>(target));
            });
    }
    // The bar as the settings have it; never in S7 mode.
    ShowFKeyBar(theSettings.IsFunctionKeyBarShown() != 0);
}

// ---- commands ----

void CMainFrame::addFrameCommands()
{
    namespace command = framework::command;
    m_commands.add(command::kWindowCascade, [this] { m_mdi->cascadeSubWindows(); });
    m_commands.add(command::kWindowTile, [this] { m_mdi->tileSubWindows(); });
    m_commands.add(command::kAppExit, [this] { close(); });
    // The id is captured by value, so each of the entries keeps its own key number after the loop
    // has moved on.
    for (int id = command::kFunctionKeyFirst; id <= command::kFunctionKeyLast; ++id) {
        m_commands.add(
            id, [this, id] { m_core.OnFKeyCommand(id); },
            [this, id] {
                // While the bar is hidden F1 is the help key.
                if (!m_core.IsFKeyBarVisible())
                    return id == command::kFunctionKeyFirst;
                return m_core.IsFKeyEnabled(id);
            });
    }
    // Hiding is possible in both modes, showing only outside S7 mode. Showing the bar also posts
    // the start dialog, so this entry does more than switch a bar.
    m_commands.add(
        fc::kToggleFKeyBar,
        [this] {
            if (m_fkeyBar->isVisible()) {
                ShowFKeyBar(false);
            } else if (!isS7Mode()) {
                ShowFKeyBar(true);
                postCommand(app_command::kStartDialog);
            }
        },
        {}, [this] { return m_fkeyBar->isVisible() && !isS7Mode(); });
    // The panes are commands that do nothing; the active view may take
    // them first.
    for (const PaneSpec& pane : kPanes)
        m_commands.add(pane.id, [] { });
}

// Creates the windows first, because PlcCommands is given a reference to them. The handlers hold a
// plain pointer to the object that m_plc owns, so m_plc must not be replaced while the table is in
// use.
void CMainFrame::addPlcCommands()
{
    namespace app = app_command;
    m_plcWindows = std::make_unique<PlcWindows>(this);
    m_plc = std::make_unique<PlcCommands>(*m_app, *m_plcWindows);
    PlcCommands* plc = m_plc.get();
    const std::pair<int, void (PlcCommands::*)()> commands[] = {
        { app::kPlcInfo, &PlcCommands::OnPlcInfo },
        { app::kMemoryReset, &PlcCommands::OnMemoryReset },
        { app::kPlcStart, &PlcCommands::OnPlcStart },
        { app::kPlcStop, &PlcCommands::OnPlcStop },
        { app::kCompress, &PlcCommands::OnCompress },
        { app::kRamToRom, &PlcCommands::OnRamToRom },
        { app::kDiagnosticBuffer, &PlcCommands::OnDiagnosticBuffer },
    };
    for (const auto& [id, handler] : commands) {
        // A command listed in the frame's rule table follows that rule, the others follow the
        // application's own. The test is needed because frameRule gives an empty function for an
        // unknown id.
        framework::CommandTable::Rule rule = FindFrameCommandRule(id) ? frameRule(id) : EnableRule(*m_app, id);
        // The handler is captured under a new name binding, since a lambda cannot portably capture
        // a structured binding directly. The pointer to member is then called on the one
        // PlcCommands object.
        m_commands.add(id, [plc, handler = handler] { (plc->*handler)(); }, std::move(rule));
    }
    m_workspace->updateCommandStates();
}

// Builds a function that collects the frame's state anew at each call, so the answer is never
// older than the question. The rule is kept as a pointer and must stay valid as long as the
// command table. An id without a rule gives an empty function.
std::function<bool()> CMainFrame::frameRule(int id)
{
    const FrameCommandRule* rule = FindFrameCommandRule(id);
    if (!rule)
        return {};
    return [this, rule] {
        FrameRuleState state;
        state.statusRunning = m_app->IsStatusRunning() != 0;
        state.busy = m_app->IsBusy() != 0;
        state.s7 = isS7Mode();
        const auto* app = dynamic_cast<const CTarlonApp*>(m_app);
        // The diagnose flag exists only in CTarlonApp; with another kind of core it counts as off.
        state.diagnose = app && app->commandLine().diagnose;
        state.modemOpen = m_app->m_bModemOpen != 0;
        state.addOnLoaded = IsControlLoaded();
        // Passed as functions and not as values, because the rule itself decides which access
        // class or key slot it asks for.
        state.locked = [this](int accessClass) { return m_app->IsAccessLocked(accessClass) != 0; };
        state.slotState = [this](int slot) { return m_core.GetFKeyState(0, slot); };
        return IsFrameCommandEnabled(*rule, state);
    };
}

namespace {

// The frame's undo and redo reach the editors' lists and open files.
class FrameChanges : public FrameChangeHost
{
public:
    explicit FrameChanges(TarlonAppCore& app)
        : m_app(app)
    {
    }
    std::optional<FrameChange> newestChange(bool redo) override
    {
        // The undo list is shared by the editors and knows where its newest entry belongs. An
        // empty answer means there is no such change.
        const std::optional<editor::UndoList::Place> place = editor::UndoList::instance().NewestPlace(redo);
        if (!place)
            return std::nullopt;
        return FrameChange { place->kind, place->file };
    }
    void loadSymbolFile(const std::string& file) override
    {
        auto* app = dynamic_cast<CTarlonApp*>(&m_app);
        // Without a CTarlonApp or without its editor registry the request is silently dropped.
        if (EditorRegistry* registry = app ? app->editorRegistry() : nullptr)
            registry->symbols().commands().LoadSymbolFile(nullptr, file);
    }
    void openProgram(const std::string& path) override { m_app.OpenDocumentFile(path); }

private:
    TarlonAppCore& m_app;
};

class DesktopVersionFile : public VersionFileHost
{
public:
    bool fileExists(const std::filesystem::path& path) override
    {
        // With an error code the test does not throw: a path that cannot be examined counts as not
        // there.
        std::error_code error;
        return std::filesystem::is_regular_file(path, error);
    }
    bool start(const std::string& program, const std::vector<std::string>& arguments) override
    {
        return platform::startDetachedProgram(program, arguments).ok;
    }
    void showMessage(uint32_t id) override { framework::ShowMessageId(id); }
};

} // namespace

void CMainFrame::OnShowVersionFile()
{
    // The host lives on the stack and exists only for the length of this one call.
    DesktopVersionFile host;
    ShowVersionFile(platform::programFolder(), host);
}

// Registers the frame's own handlers first and the bare rules afterwards. For the bare rules the
// frame decides only whether the command is enabled; the application carries it out.
void CMainFrame::addFrameRules()
{
    m_changeHost = std::make_unique<FrameChanges>(*m_app);
    // The frame's own handlers; the other commands of the table are handled
    // further down the chain (the application, or a view), the frame only
    // decides their state while nothing before it does.
    m_commands.add(fc::kProgramHelp, [this] { showHelp(kProgramHelpContext, 1); }, frameRule(fc::kProgramHelp));
    m_commands.add(fc::kSFlagAddress, [this] { OnSFlagAddress(); }, frameRule(fc::kSFlagAddress));
    // The lock is asked again when the command runs, in addition to the rule that greys it out.
    // Class 132 is 4 and 128 together, the pair the print format command writes as 4 | 128.
    m_commands.add(fc::kEditFooter, [this] {
        if (!m_app->IsAccessLocked(132))
            lists::OnEditFooter(this);
    }, frameRule(fc::kEditFooter));
    m_commands.add(fc::kOpenFooterFile, [this] {
        if (!m_app->IsAccessLocked(132))
            lists::OnOpenFooterFile(this);
    }, frameRule(fc::kOpenFooterFile));
    m_commands.add(
        fc::kDiagnosis, [] { diagnostics::RunDiagnosis(nullptr, std::nullopt); }, frameRule(fc::kDiagnosis));
    m_commands.add(fc::kHangUp, [this] { m_app->OnHangup(); }, frameRule(fc::kHangUp));
    m_commands.add(fc::kShowVersionFile, [this] { OnShowVersionFile(); }, frameRule(fc::kShowVersionFile));
    // Undo and redo where no editor or directory takes them: the newest
    // change's place is opened and its editor undoes it.
    const editor::UndoList& changes = editor::UndoList::instance();
    // One loop makes both commands, with the direction captured by value. The lambda for the state
    // refers to the undo list itself, which is a single instance, and not to the local name, so it
    // stays valid after this function returns.
    for (const bool redo : { false, true })
        m_commands.add(redo ? fc::kRedo : fc::kUndo, [this, redo] {
            // Running and enabling ask different lock classes, so a command that looks enabled can
            // still return here without doing anything.
            if (m_app->IsAccessLocked(kUndoRunLock))
                return;
            OpenNewestChange(redo, *m_changeHost);
        }, [this, redo, &changes] {
            if (redo ? changes.IsRedoEmpty() : changes.IsUndoEmpty())
                return false;
            // A busy application blocks redo only. Undo stays available as long as its list has an
            // entry and the lock allows it.
            if (redo && m_app->IsBusy())
                return false;
            return m_app->IsAccessLocked(kUndoEnableLock) == 0;
        });
    for (int id : control_command::kFrameCommands)
        m_commands.add(id, [this, id] {
            RunControlCommand(id);
            // A control command can change what the others may do or which of them is checked, so
            // the states are asked again at once.
            m_workspace->updateCommandStates();
        }, frameRule(id), [id] { return IsControlCommandChecked(id); });
    // The user switch names the add-on's current user.
    m_workspace->setNumberedItems(control_command::kSwitchUser, 1, [] {
        // The add-on's function may be called only while it is loaded. Without it the menu gets an
        // empty list and no user line.
        if (!IsControlLoaded())
            return std::vector<std::string>();
        return std::vector<std::string> { ControlUserMenuText(
            platform::LoadResString(control_command::kUserTextFormat), controlApi().conGetBenutzer()) };
    });
    // The ranges include both ends. Ids that already have an entry are left out, so the handlers
    // registered before keep their own rule.
    for (const FrameCommandRule& rule : FrameCommandRules())
        for (int id = rule.first; id <= rule.last; ++id)
            if (!m_commands.has(id))
                m_commands.addRule(id, [this, id, rule = frameRule(id)] {
                    // Enabled only where the application has the command: a
                    // command nobody carries out stays disabled.
                    auto* app = dynamic_cast<CTarlonApp*>(m_app);
                    // Tested from left to right: without an application, or without the command in
                    // its table, the rule is not asked.
                    return app && app->commands().has(id) && rule();
                });
    m_workspace->updateCommandStates();
}

// ---- starting work ----

namespace {

// An empty program file of that name, created only when none is there.
bool createEmptyProgramFile(const std::string& path)
{
    const std::filesystem::path file = platform::resolveStoredPath(path);
    std::error_code error;
    // Anything of that name stops the creation, a folder as well as a file, so nothing existing is
    // overwritten. The false returned here is the same as for a failed save, and a caller that
    // must tell them apart has to test for the file first.
    if (std::filesystem::exists(file, error))
        return false;
    CS5Doc empty;
    ProgramFile& program = empty.GetProgramFile();
    program.SetPath(file.string());
    // Save reports success with 1, and other results count as failure. The temporary document is
    // gone when the function returns; only the file remains.
    return program.Save(&empty) == 1;
}

// The windows, files and documents of starting work.
class FrameStartHost : public StartWorkHost
{
public:
    FrameStartHost(CMainFrame& frame, CTarlonApp& app)
        : m_frame(frame)
        , m_app(app)
    {
    }
    // The chosen line is handed back however the dialog ended, so the caller has to look at the
    // result before using it.
    int runStartDialog(int& line) override
    {
        CStartDlg dialog(&m_frame);
        const int end = dialog.DoModal();
        line = dialog.m_selection;
        return end;
    }
    bool runProjectFilesDialog(ProjectFiles& files, bool withPresentation) override
    {
        // The dialog's second argument runs the other way round from the flag: 0 with the
        // presentation, 1 without it.
        CProjectFilesDlg dialog(&m_frame, withPresentation ? 0 : 1, &m_app);
        dialog.m_files = files;
        // The dialog edits its own copy. A result other than 1 leaves the caller's files as they
        // were, and the symbol and footer dialog below works the same way.
        if (dialog.DoModal() != 1)
            return false;
        files = dialog.m_files;
        return true;
    }
    bool runSymbolFooterDialog(SymbolFooterFiles& files) override
    {
        CSymbolFooterDlg dialog(&m_frame);
        dialog.m_files = files;
        if (dialog.DoModal() != 1)
            return false;
        files = dialog.m_files;
        return true;
    }
    void postCommand(int id) override { m_frame.postCommand(id); }
    void hideFKeyBar() override { m_frame.ShowFKeyBar(false); }
    bool fileExists(const std::string& path) override
    {
        std::error_code error;
        return std::filesystem::is_regular_file(platform::resolveStoredPath(path), error);
    }
    // Opening with an empty path makes a new document. The path is set before the save, because
    // the save needs to know its file. The result is null when there is no template or when the
    // template gives another kind of document.
    CS5Doc* newProgram(const std::string& path, bool saveNow) override
    {
        framework::DocTemplate* kind = m_app.programTemplate(false);
        if (!kind)
            return nullptr;
        auto* doc = dynamic_cast<directory::ProgramDoc*>(kind->OpenDocumentFile({}));
        if (!doc)
            return nullptr;
        m_app.SetDocumentPath(doc->program(), path);
        if (saveNow)
            doc->DoFileSave();
        return &doc->program();
    }
    bool createEmptyProgram(const std::string& path) override { return createEmptyProgramFile(path); }
    CS5Doc* openProgram(const std::string& path) override { return m_app.OpenDocumentFile(path); }
    void loadSymbols(CS5Doc& document, const std::string& symbolFile) override
    {
        // Without a file name the document keeps the symbol file it has. Further down only a
        // format error is reported; other results of the reading stay silent.
        if (symbolFile.empty())
            return;
        document.SetSymbolFileName(symbolFile);
        if (document.ReadOwnSymbolFile() == int(symbols::ReadResult::FormatError))
            framework::ShowMessageId(start_message::kSymbolFormat);
    }
    void redrawViews(CS5Doc& document) override
    {
        // A program without a document window has nothing to redraw and is passed over.
        if (directory::ProgramDoc* doc = m_app.ProgramDocOf(document))
            doc->UpdateAllViews(nullptr);
    }
    // Returns 1 for a table that was read, 2 for a file with a wrong format and 0 for other
    // outcomes. The old symbols are gone in each case, since the table is emptied before reading.
    int readGlobalSymbols(const std::string& path) override
    {
        m_app.m_globalSymbols.clear();
        symbols::SymbolFileHost host;
        const symbols::ReadOutcome read = symbols::ReadSymbolFile(
            platform::resolveStoredPath(path), m_app.m_globalSymbols, stl::CurrentSymbolRules(), host);
        if (read.result == symbols::ReadResult::FormatError) {
            // Lines read before the error may already be in the table. It is emptied again so that
            // no half table stays in use.
            m_app.m_globalSymbols.clear();
            return 2;
        }
        return read.result == symbols::ReadResult::Read ? 1 : 0;
    }
    void showGlobalSymbolTable() override
    {
        if (EditorRegistry* registry = m_app.editorRegistry())
            registry->symbols().commands().ShowSymbolEditor(nullptr);
    }

private:
    CMainFrame& m_frame;
    CTarlonApp& m_app;
};

} // namespace

// With a core that is not a CTarlonApp the start commands are not registered at all. The host is
// made before StartWork, which receives a reference to it.
void CMainFrame::addStartCommands()
{
    auto* app = dynamic_cast<CTarlonApp*>(m_app);
    if (!app)
        return;
    m_startHost = std::make_unique<FrameStartHost>(*this, *app);
    m_startWork = std::make_unique<StartWork>(*m_app, m_core, *m_startHost);
    StartWork* start = m_startWork.get();
    m_commands.add(app_command::kStartDialog, [start] { start->OnStartDialog(); });
    // The two commands share one handler and differ only in the flag passed to it.
    m_commands.add(fc::kOpenProgramFiles, [start] { start->OnOpenProgramFiles(true); });
    m_commands.add(fc::kOpenProgramFiles2, [start] { start->OnOpenProgramFiles(false); });
    m_commands.add(fc::kOpenSymbolTable, [start] { start->OnOpenSymbolTable(); });
}

// ---- the general settings and the reference program ----

namespace {

class FrameSettingsHost : public SettingsCommandHost
{
public:
    FrameSettingsHost(CMainFrame& frame, CTarlonApp& app)
        : m_frame(frame)
        , m_app(app)
    {
    }
    // Looks through the programs of both modes, so an online S7 program counts in S5 mode too.
    bool onlineDocumentOpen() override
    {
        for (bool s7 : { false, true })
            for (CS5Doc* doc : m_app.ProgramDocuments(s7))
                if (doc->IsOnline())
                    return true;
        return false;
    }
    bool onlineEditorOpen() override
    {
        EditorRegistry* registry = m_app.editorRegistry();
        if (!registry)
            return false;
        for (EditorDocument* editor : registry->editors()) {
            // An editor can be open without belonging to a program; its key then holds no document
            // and it cannot count as online.
            const CS5Doc* doc = editor->GetEditorKey().document;
            if (doc && doc->IsOnline())
                return true;
        }
        return false;
    }
    // Only S5 programs are compared, and as plain text: two spellings of the same path do not
    // match. An empty path is never open.
    bool programOpen(const std::string& path) override
    {
        if (path.empty())
            return false;
        for (CS5Doc* doc : m_app.ProgramDocuments(false))
            if (doc->GetPathName() == path)
                return true;
        return false;
    }
    // Handles the online programs of both modes. Each gets its reference program loaded again
    // before its views are redrawn, so the views already show the new data. Without a reference
    // host only the redraw takes place.
    void reloadOnlineProjectFiles() override
    {
        const directory::ProgramEnvironment& environment = directory::programEnvironment();
        directory::ReferenceHost* reference = environment.referenceHost ? environment.referenceHost() : nullptr;
        for (bool s7 : { false, true })
            for (CS5Doc* doc : m_app.ProgramDocuments(s7)) {
                if (!doc->IsOnline())
                    continue;
                if (reference)
                    directory::LoadReferenceProgram(*doc, *reference);
                if (directory::ProgramDoc* shown = m_app.ProgramDocOf(*doc))
                    shown->UpdateAllViews(nullptr);
            }
    }
    bool runSettingsDialog(SettingsDialogData& data) override
    {
        CSettingsDlg dialog(data, &m_frame);
        return dialog.DoModal() == 1;
    }
    // The dialog opens in the folder of the file now in use, or in the work folder when none is
    // set. Filter and extension follow the mode: S7P for S7, S5D otherwise. An empty result means
    // no file was chosen.
    std::optional<std::string> chooseReferenceFile(bool s7, const std::string& current) override
    {
        framework::FileDialogRequest request;
        request.filter = platform::LoadResString(s7 ? 10099 : 10096);
        request.defaultExtension = s7 ? "S7P" : "S5D";
        request.folder = WorkDirectory().string();
        if (!current.empty())
            request.folder = platform::resolveStoredPath(current).parent_path().string();
        return framework::chooseFile(&m_frame, request);
    }
    bool fileExists(const std::string& path) override
    {
        std::error_code error;
        return std::filesystem::is_regular_file(platform::resolveStoredPath(path), error);
    }
    bool createEmptyProgram(const std::string& path) override { return createEmptyProgramFile(path); }
    bool fkeyBarVisible() override { return m_frame.IsFKeyBarVisible(); }
    void showFKeyBar(bool show) override { m_frame.ShowFKeyBar(show); }
    void postCommand(int id) override { m_frame.postCommand(id); }
    // The setting is switched on before the reload and read again after it. If the reload has
    // reset it, the caller gets false and knows that the library is not in use.
    bool loadLibrary() override
    {
        theSettings.library = 1;
        m_app.ReloadReferenceProgram();
        return theSettings.library != 0;
    }
    void clearLibrary() override { m_app.referenceProgram().Clear(); }
    void applyLook() override
    {
        // Tool bar and document windows are only marked for repainting; they read the changed
        // settings when they are drawn.
        m_frame.toolBar()->update();
        for (QMdiSubWindow* window : m_frame.mdiArea()->subWindowList())
            if (QWidget* widget = window->widget())
                widget->update();
    }
    bool askPassword(std::string& entered) override { return m_app.AskPlcPassword(entered); }

private:
    CMainFrame& m_frame;
    CTarlonApp& m_app;
};

} // namespace

// The host is created before SettingsCommands, which keeps a reference to it. The interface
// commands use this host too, to ask about online editors.
void CMainFrame::addSettingsCommands()
{
    auto* app = dynamic_cast<CTarlonApp*>(m_app);
    if (!app)
        return;
    m_settingsHost = std::make_unique<FrameSettingsHost>(*this, *app);
    m_settings = std::make_unique<SettingsCommands>(*m_app, *m_settingsHost);
    SettingsCommands* settings = m_settings.get();
    auto unlocked = [this] { return m_app->IsAccessLocked(4) == 0; };
    m_commands.add(fc::kGeneralSettings, [settings] { settings->OnSettings(); });
    m_commands.add(fc::kUseReference, [settings] { settings->OnToggleReference(); }, unlocked,
        [] { return theSettings.useReferenceFile != 0; });
    m_commands.add(fc::kChooseReference, [settings] { settings->OnChooseReference(); }, unlocked);
    // The print format that every printout reads.
    m_commands.add(fc::kPrintFormat, [this] {
        // The menu entry depends on class 4 alone, but running it asks for 4 and 128 together, so
        // an enabled entry can still end here.
        if (m_app->IsAccessLocked(4 | 128) != 0)
            return;
        // The dialog works on a copy of the settings. Address and symbol display come from the
        // application, not from the stored settings, and only a result of 1 stores the values.
        PrintFormatData data = PrintFormatData::from(theSettings);
        data.addresses = m_app->addressOutput() != 0;
        data.symbolic = m_app->IsSymbolicDisplay() != 0;
        CPrintFormatDlg dialog(data, this);
        if (dialog.DoModal() == 1)
            StorePrintFormat(data, dialog.values(), theSettings);
    }, unlocked);
}

// ---- the interface settings ----

namespace {

// A driver file of the program folder by the name the system gives it
// ("Dornak.DLL" is "dornak.so").
bool driverFileExists(const char* name)
{
    // The name is lowered first, so one comparison covers ".DLL" and ".dll". A name that is
    // nothing but the four characters of the ending stays as it is, because the length must exceed
    // 4. The unsigned char matters: tolower has no defined result for negative characters.
    std::string file = name;
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".dll") == 0)
        file.replace(file.size() - 4, 4, ".so");
    std::error_code error;
    return std::filesystem::exists(platform::programFolder() / file, error);
}

// The interface and bus dialogs of the running program.
class FrameInterfaceHost : public InterfaceCommandHost
{
public:
    FrameInterfaceHost(CMainFrame& frame, TarlonAppCore& app)
        : m_frame(frame)
        , m_app(app)
    {
    }
    bool runInterfaceDialog(ProfileSettings& edited, bool s7) override
    {
        // The environment is built for each opening, so adapters added since the last time appear
        // in the list. The namespace must be written out, because the member function of the same
        // name hides the free one.
        return shell::runInterfaceDialog(&m_frame, edited, s7, systemInterfaceEnvironment(driverFileExists));
    }
    bool runBusDialog(BusDialogFields& fields) override
    {
        // The scan of dialog 186 through the connection's station scan.
        auto scan = [this]() -> std::optional<int32_t> {
            // Without a connection host the answer is the same as for a scan that found nothing,
            // and the message appears.
            auto* host = dynamic_cast<connection::ConnectionHost*>(m_app.plcAccess());
            int32_t station = 0;
            const int32_t answer = host ? host->RunStationScan(station) : connection::kScanNoStation;
            if (answer == connection::kScanNoStation)
                framework::ShowMessageId(kNoStationFound);
            // A scan that ended in another way gives no station and no message. Only a chosen
            // station returns a number.
            if (answer != connection::kScanStationChosen)
                return std::nullopt;
            return station;
        };
        return shell::runBusDialog(&m_frame, fields, scan);
    }

private:
    static constexpr uint32_t kNoStationFound = 5180;
    CMainFrame& m_frame;
    TarlonAppCore& m_app;
};

} // namespace

void CMainFrame::addInterfaceCommands()
{
    m_interfaceHost = std::make_unique<FrameInterfaceHost>(*this, *m_app);
    m_interface = std::make_unique<InterfaceCommands>(*m_app, *m_interfaceHost);
    // Both are closed while an editor of an online program is open.
    auto interfaceRule = [this] {
        // The host is missing when addSettingsCommands left early. It is tested here, at the time
        // of the question, so that case counts as no online editor.
        return m_app->IsBusy() == 0 && m_app->IsAccessLocked(4) == 0
            && !(m_settingsHost && m_settingsHost->onlineEditorOpen());
    };
    m_commands.add(fc::kInterfaceSettings, [this] { OnInterfaceSettings(); }, interfaceRule);
    m_commands.add(fc::kBusPathSettings, [this] {
        m_interface->OnBusPathSettings();
        m_workspace->updateCommandStates();
    }, interfaceRule);
    // The interface settings now in force, as shown after a program's
    // interface file was read.
    m_commands.add(fc::kProgramInterface, [this] { m_app->ShowExtendedInterfaceDialog(); },
        [this] { return m_app->IsBusy() == 0; });
}

void CMainFrame::OnInterfaceSettings()
{
    // Nothing happens before setAppCore has created the interface commands.
    if (!m_interface)
        return;
    m_interface->OnInterfaceSettings();
    m_workspace->updateCommandStates();
}

// The dialog starts with at least four hexadecimal digits, so 0x1A appears as "001A". The result
// is read back with base 16, and Cancel keeps the old value.
void CMainFrame::OnSFlagAddress()
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", unsigned(theSettings.sFlagAddress));
    std::string value = text;
    if (!runHexValueDialog(this, value))
        return;
    theSettings.sFlagAddress = uint16_t(std::stoul(value, nullptr, 16));
}

// ---- the mode ----

namespace {

constexpr uint32_t kDocumentsOpen = 5655;
constexpr uint32_t kLanguageRestart = 5167;
// Row 0 slots of the command-state table that the mode commands consult.
constexpr int kSlotStl = 13;
// Bit 0 of a slot says whether its command is enabled. The display commands read it, and the STL
// slot also takes part in the rule for switching modes.
constexpr int kSlotFbd = 14;
constexpr int kSlotLad = 15;

// The application's side of the switch.
class AppModeHost : public ModeSwitchHost
{
public:
    // Gives the mode switch its access to application and frame. SwitchMode creates one for the
    // length of a single switch.
    AppModeHost(CTarlonApp& app, CMainFrame& frame)
        : m_app(app)
        , m_frame(frame)
    {
    }
    uint16_t modeWord() const override { return m_app.modeWord(); }
    void setModeWord(uint16_t mode) override { m_app.setModeWord(mode); }
    bool prepareInstructionSet(uint16_t mode) override { return m_app.PrepareInstructionSet(mode); }
    void commitInstructionSet() override { m_app.CommitInstructionSet(); }
    void loadLibraryProgram() override { m_app.ReloadReferenceProgram(); }
    void selectDriver() override { m_app.SelectDriver(0, 0); }
    // Starts a progress display with a maximum of 100 at position 0; endProgress takes it away
    // again.
    void showProgress(uint32_t textId) override { m_frame.ShowProgress(textId, 100, 0); }
    void endProgress() override { m_frame.EndProgress(); }
    void toolBarChanged() override { m_frame.toolBar()->update(); }

private:
    CTarlonApp& m_app;
    CMainFrame& m_frame;
};

} // namespace

// The bar and the command states are brought up to date whether or not the switch succeeded,
// because they follow the mode that is really in force. ShowFKeyBar itself keeps the bar hidden in
// S7 mode. The result tells the caller whether the switch was done.
bool CMainFrame::SwitchMode(uint16_t mode)
{
    auto* app = dynamic_cast<CTarlonApp*>(m_app);
    if (!app)
        return false;
    AppModeHost host(*app, *this);
    const bool done = ModeSwitch::SwitchMode(host, mode, theSettings.library);
    // The function-key bar belongs to S5 mode.
    ShowFKeyBar(theSettings.IsFunctionKeyBarShown() != 0);
    m_workspace->updateCommandStates();
    return done;
}

void CMainFrame::OnSwitchToS7()
{
    // Programs of either mode must be closed first. This is tested before the mode, so the message
    // also comes when S7 mode is already on. OnSwitchToS5 follows the same order.
    if (!m_app->ProgramDocuments(false).empty() || !m_app->ProgramDocuments(true).empty()) {
        framework::ShowMessageId(kDocumentsOpen);
        return;
    }
    if (!isS7Mode())
        SwitchMode(ModeSwitch::S7ModeOf(m_app->modeWord()));
}

void CMainFrame::OnSwitchToS5()
{
    if (!m_app->ProgramDocuments(false).empty() || !m_app->ProgramDocuments(true).empty()) {
        framework::ShowMessageId(kDocumentsOpen);
        return;
    }
    if (isS7Mode())
        SwitchMode(ModeSwitch::S5ModeOf(m_app->modeWord()));
}

// Bits 0 and 1 of the mode word hold the mnemonics and bit 2 stands for S7. Choosing mnemonics 1
// in S7 mode gives 1 | 4 = 5, and the same choice in S5 mode gives 1.
void CMainFrame::OnLanguage()
{
    if (m_app->IsAccessLocked(132))
        return;
    int language = theSettings.language;
    int mnemonics = m_app->modeWord() & 3;
    if (!m_app->chooseLanguage(language, mnemonics))
        return;
    // Worked out before the setting is overwritten below, since afterwards old and new language
    // could no longer be compared. A negative number means that the language was not changed.
    const bool restart = language >= 0 && language != theSettings.language;
    uint16_t mode = uint16_t(std::clamp(mnemonics, 0, 2));
    if (isS7Mode()) {
        mode |= 4;
        theSettings.library = 1;
    }
    // A failed switch keeps the old mode word.
    if (mode != m_app->modeWord())
        SwitchMode(mode);
    if (language >= 0 && language <= 2)
        theSettings.language = language;
    if (restart) {
        framework::ShowMessageId(kLanguageRestart);
        // The flags have to be set before the exit command is posted: closeEvent reads this one
        // and then leaves out the question whether to end the program.
        m_app->m_bExitForRestart = 1;
        m_app->m_bRestart = 1;
        m_app->m_restartKind = 1;
        m_app->m_restartArg.clear();
        postCommand(fw::command::kAppExit);
    }
}

// The small functions below each return another function, with the slot or mode captured by value.
// This keeps one line per command while each entry still has its own number.
void CMainFrame::addModeCommands()
{
    auto switchAllowed = [this] {
        // While the status display runs, the mode can be changed only if the STL slot is enabled.
        // A busy application blocks it in any case.
        return m_app->IsBusy() == 0 && (!m_app->IsStatusRunning() || (m_core.GetFKeyState(0, kSlotStl) & 1));
    };
    m_commands.add(fc::kSwitchToS7, [this] { OnSwitchToS7(); }, switchAllowed, [this] { return isS7Mode(); });
    m_commands.add(fc::kSwitchToS5, [this] { OnSwitchToS5(); }, switchAllowed, [this] { return !isS7Mode(); });
    m_commands.add(fc::kLanguage, [this] { OnLanguage(); }, [this] { return m_app->IsAccessLocked(4) == 0; });
    auto slot = [this](int n) { return [this, n] { return (m_core.GetFKeyState(0, n) & 1) != 0; }; };
    auto editorMode = [this](uint8_t mode) { return [this, mode] { m_app->m_editorMode = mode; }; };
    auto isMode = [this](uint8_t mode) { return [this, mode] { return m_app->m_editorMode == mode; }; };
    // The editor mode is 0 for STL, 1 for FBD and 2 for LAD. The commands without "Checked" in
    // their name set the same mode but carry neither a rule nor a check mark.
    m_commands.add(fc::kDisplayStl, editorMode(0), slot(kSlotStl), isMode(0));
    m_commands.add(fc::kDisplayFbd, editorMode(1));
    m_commands.add(fc::kDisplayFbdChecked, editorMode(1), slot(kSlotFbd), isMode(1));
    m_commands.add(fc::kDisplayLad, editorMode(2));
    m_commands.add(fc::kDisplayLadChecked, editorMode(2), slot(kSlotLad), isMode(2));
}

// ---- FrameHost ----

bool CMainFrame::isS7Mode() const
{
    // Before setAppCore there is no application, and the frame then behaves as in S5 mode.
    return m_app && m_app->IsS7Mode();
}

bool CMainFrame::isStatusRunning() const
{
    return m_app && m_app->IsStatusRunning();
}

void CMainFrame::showHelp(uint32_t context, int command)
{
    if (m_app)
        m_app->ShowHelp(context, command);
}

void CMainFrame::swallowHelpRequest()
{
    if (m_app)
        m_app->m_bHelpAllowed = 0;
}

void CMainFrame::postCommand(int id)
{
    m_workspace->router().post(id);
}

void CMainFrame::fkeyBarChanged()
{
    for (int key = 0; key < framework::FunctionKeyTable::kKeys; ++key) {
        // The table counts keys from 0 and the command ids follow each other, so key 0 belongs to
        // F1. Bar button, menu and shortcut share this one action.
        QAction* action = m_workspace->router().actionFor(fw::command::kFunctionKeyFirst + key);
        // The caption as the table has it, blanks at its end cut.
        const QString caption = framework::toQString(m_core.caption(key)).trimmed();
        // The caption is put in last, so a percent sign within it is not taken for a place holder.
        // Key 0 with the caption "Start  " becomes "F1", a line break and "Start".
        action->setText(QStringLiteral("F%1\n%2").arg(key + 1).arg(caption));
        // A tool button shows the icon text of its action. Left unset, Qt would derive one from
        // the text and drop characters such as "&".
        action->setIconText(action->text());
    }
    m_workspace->updateCommandStates();
}

void CMainFrame::commandStatesChanged()
{
    // The core can report changes while the constructor is still running, before the tool bar
    // exists.
    if (m_toolBar)
        m_toolBar->update();
    m_workspace->updateCommandStates();
}

// ---- the function-key bar ----

void CMainFrame::createFKeyBar()
{
    m_fkeyBar = new QToolBar(this);
    m_fkeyBar->setObjectName(QStringLiteral("FunctionKeyBar"));
    m_fkeyBar->setMovable(false);
    m_fkeyBar->setFloatable(false);
    m_fkeyBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(Qt::BottomToolBarArea, m_fkeyBar);
    for (int key = 0; key < framework::FunctionKeyTable::kKeys; ++key) {
        const int id = fw::command::kFunctionKeyFirst + key;
        QAction* action = m_workspace->router().actionFor(id);
        action->setShortcut(QKeySequence(Qt::Key_F1 + key));
        action->setShortcutContext(Qt::WindowShortcut);
        // The action is also added to the window itself. A shortcut needs a visible widget that
        // carries its action, and this keeps the keys working while the bar is hidden, when F1
        // serves as help.
        addAction(action);
        auto* button = new QToolButton(m_fkeyBar);
        button->setObjectName(QStringLiteral("FKey%1").arg(key + 1));
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // A click on a key must not take the input focus away from the editor that the command is
        // meant for.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(false);
        m_fkeyBar->addWidget(button);
        m_fkeyButtons[size_t(key)] = button;
    }
    m_core.SetFKeyLevel(FrameCore::kLevelMain);
    // The start level is set second and is the one in force when the bar first appears.
    m_core.SetFKeyLevel(FrameCore::kLevelStart);
    ShowFKeyBar(theSettings.IsFunctionKeyBarShown() != 0);
}

// The single place that decides about the bar; a request to show it in S7 mode turns into hiding
// it. The core is told before the states are updated, because the rules of the function keys ask
// it whether the bar is visible.
void CMainFrame::ShowFKeyBar(bool show)
{
    show = show && !isS7Mode();
    m_core.setFKeyBarShown(show);
    m_fkeyBar->setVisible(show);
    m_workspace->updateCommandStates();
}

// Texts set through setPaneText belong to the view that was active before, so they are dropped
// before the panes are filled again. A view without function keys leaves the key level as it is.
void CMainFrame::onActiveViewChanged()
{
    m_viewPaneTexts.clear();
    refreshPanes();
    UpdateBarMode();
    framework::View* view = m_workspace->activeView();
    if (auto* keys = dynamic_cast<framework::FunctionKeyView*>(view))
        framework::applyFunctionKeyLevel(*keys);
    updatePaletteMode();
}

// ---- the element palette ----

void CMainFrame::createPalette()
{
    // Set before the palette is built, because the palette asks for this switch through its
    // environment.
    m_bPaletteShown = theSettings.paletteBar != 0;
    PaletteEnvironment env;
    env.mainWindow = this;
    env.router = &m_workspace->router();
    env.paletteSwitch = [this] { return m_bPaletteShown; };
    env.tipsOn = [this] { return theSettings.toolTips != 0 && !isStatusRunning(); };
    env.prompt = [this](uint32_t id) {
        // Only the part before the first line break is shown: "Opens a file\nOpen" gives "Opens a
        // file". The idle prompt is replaced by the frame's own idle text.
        m_pane0->setText(framework::loadQString(id == kIdlePrompt ? kIdleText : id).section(QLatin1Char('\n'), 0, 0));
    };
    env.place = [this] { PlacePaletteBar(); };
    m_palette = new CPaletteBarWindow(std::move(env));
    ApplyPaletteLook();
}

void CMainFrame::ApplyPaletteLook()
{
    CPaletteBar& palette = m_palette->core();
    // Two settings are packed into one number. With each of them 0 or 1 the result runs from 0 to
    // 3, and both set give 1 + 2 * 1 = 3.
    palette.SetButtonSize(theSettings.toolbarPlainColors + 2 * theSettings.smallToolbar, theSettings.toolbarSize);
    // The mode is set again to the value it already has, after the new size, so that what SetMode
    // works out uses that size.
    palette.SetMode(palette.GetMode());
    m_palette->refreshPictures();
}

void CMainFrame::SetPaletteMode(int mode)
{
    m_palette->core().SetMode(mode);
}

int CMainFrame::GetPaletteMode() const
{
    return m_palette->core().GetMode();
}

bool CMainFrame::IsPaletteShown() const
{
    return m_palette->core().IsShown();
}

// Places the palette by the frame, the active editor, the status bar and the screen. With the
// switch off it is hidden and its position is left alone.
void CMainFrame::PlacePaletteBar()
{
    CPaletteBar& palette = m_palette->core();
    if (!m_bPaletteShown) {
        palette.ShowWindow(false);
        return;
    }
    // QRect::right() is one less than left plus width, while BarRect has its right edge outside. A
    // rectangle at 100 with width 50 must end at 150, not at 149.
    auto toBar = [](const QRect& r) { return BarRect { r.left(), r.top(), r.left() + r.width(), r.top() + r.height() }; };
    PalettePlacement where;
    where.frame = toBar(frameGeometry());
    where.frameMaximized = isMaximized();
    const QMdiSubWindow* child = m_mdi->activeSubWindow();
    where.editorMaximized = child && child->isMaximized();
    where.statusBarHeight = statusBar()->isVisible() ? statusBar()->height() : 0;
    // Without a screen of its own the window uses the primary one, and without that a plain area
    // of 1024 by 768.
    const QScreen* s = screen() ? screen() : QApplication::primaryScreen();
    const BarRect screenRect = s ? toBar(s->geometry()) : BarRect { 0, 0, 1024, 768 };
    const BarPoint at
        = shell::PlacePaletteBar(where, { m_palette->width(), m_palette->height() }, screenRect);
    // Moved before it is shown, so the palette does not appear for a moment at its old place.
    m_palette->move(at.x, at.y);
    palette.ShowWindow(true);
}

void CMainFrame::updatePaletteMode()
{
    framework::View* view = m_workspace->activeView();
    // Without a view the palette returns to mode 0. An active view without function keys leaves
    // the mode unchanged.
    if (!view) {
        // The last editor is gone.
        SetPaletteMode(0);
        return;
    }
    // Only the graphic editor takes the palette; the other views of the
    // function keys give it back.
    if (auto* keys = dynamic_cast<framework::FunctionKeyView*>(view))
        SetPaletteMode(keys->paletteMode());
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    fitOnceFramed();
    keepNormalPlace();
    // Resizing can happen before the constructor has created the palette, hence the test. A hidden
    // palette is placed when it is next shown.
    if (m_palette && m_palette->core().IsShown())
        PlacePaletteBar();
}

// ---- the tool bar ----

void CMainFrame::SetBarMode(int mode)
{
    if (!m_core.SetBarMode(mode))
        return;
    layoutToolBar();
}

// Runs on each change of view and on each timer tick, so the buttons are laid out again only when
// the core reports a change. A view without function keys counts as having no editor mode.
void CMainFrame::UpdateBarMode()
{
    framework::ChildFrame* child = m_workspace->activeFrame();
    if (!child) {
        // The frame alone: mode 0.
        SetBarMode(bar_mode::kNoEditor);
        return;
    }
    int mode = bar_mode::kNoEditor;
    if (auto* keys = dynamic_cast<framework::FunctionKeyView*>(child->view()))
        mode = keys->toolBarMode();
    if (m_core.UpdateBarMode(child, mode))
        layoutToolBar();
}

// The actions belong to the command router and are shared with other places, so an icon already
// set is kept. Tips come from the string whose id equals the command id, and a missing string
// leaves the old tip.
void CMainFrame::layoutToolBar()
{
    const std::vector<ToolButton> buttons = ToolBarButtons(m_core.barMode(), IsControlLoaded());
    for (const ToolButton& b : buttons) {
        if (b.isSeparator())
            continue;
        QAction* action = m_workspace->router().actionFor(b.command);
        if (action->icon().isNull())
            action->setIcon(framework::toolBarIcon(b.image));
        const QString tip = framework::loadQString(uint32_t(b.command));
        if (!tip.isEmpty() && action->toolTip() != tip)
            action->setToolTip(tip);
    }
    m_buttonBar->setButtons(buttons, [this](int command) { return m_workspace->router().actionFor(command); });
    m_toolBar->update();
}

// ---- status bar ----

void CMainFrame::createStatusBar()
{
    // The first pane takes the free width, while the others are permanent widgets at the right.
    // The labels must all be in the map before refreshPanes runs, since it uses them without a
    // test.
    m_pane0 = new ProgressPane(this);
    statusBar()->addWidget(m_pane0, 1);
    for (const PaneSpec& pane : kPanes) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Pane%1").arg(pane.id));
        label->setFrameShape(QFrame::StyledPanel);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + pane.extraWidth);
        label->setAlignment(Qt::AlignCenter);
        statusBar()->addPermanentWidget(label);
        m_paneLabels[pane.id] = label;
    }
    statusBar()->setVisible(theSettings.statusBar != 0);
    m_pane0->setText(framework::loadQString(kIdleText));
    refreshPanes();
}

// A pane's text has three sources in fixed order: the one set by setPaneText, then the active
// view, and for the insert pane the input mode. The clock pane shows the status text instead of
// the time while the status runs.
void CMainFrame::refreshPanes()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    const QString clock = isStatusRunning() ? framework::loadQString(kStatusRunningText)
                                            : QString::fromLatin1(StatusPanes::ClockText(local).c_str());
    m_paneLabels[fc::kPaneClock]->setText(clock);
    const framework::View* view = m_workspace ? m_workspace->activeView() : nullptr;
    for (const PaneSpec& pane : kPanes) {
        if (pane.id == fc::kPaneClock || pane.id == fc::kPaneCapsLock || pane.id == fc::kPaneNumLock)
            continue;
        const auto it = m_viewPaneTexts.find(pane.id);
        QString text = it != m_viewPaneTexts.end() ? it->second : QString();
        if (it == m_viewPaneTexts.end() && view)
            text = view->statusPaneText(pane.id);
        // The test is for a null text, not an empty one: a view that wants the pane blank returns
        // an empty text and keeps the input mode out.
        if (text.isNull() && pane.id == fc::kPaneInsert)
            text = framework::loadQString(theSettings.inputMode ? kInsertText : kOverwriteText);
        m_paneLabels[pane.id]->setText(text);
    }
}

// Ids without a pane are ignored. The text stays until the active view changes, even when the view
// would give another one.
void CMainFrame::setPaneText(int paneId, const QString& text)
{
    if (!m_paneLabels.count(paneId))
        return;
    m_viewPaneTexts[paneId] = text;
    refreshPanes();
}

QString CMainFrame::paneText(int paneId) const
{
    const auto it = m_paneLabels.find(paneId);
    return it == m_paneLabels.end() ? QString() : it->second->text();
}

QString CMainFrame::statusText() const
{
    return m_pane0->text();
}

void CMainFrame::UpdateClock()
{
    m_panes.UpdateClock(std::time(nullptr));
}

void CMainFrame::SetStatusText(const QString& text)
{
    // A text cleared gives the line back to the idle text: an editor's
    // block status ended by its window's close button left it empty.
    if (text.isEmpty()) {
        m_pane0->setText(framework::loadQString(kIdleText));
        m_pane0->repaint();
        return;
    }
    UpdateClock();
    m_pane0->setText(text);
    // Painted at once and not left to the event loop, which a long job may not reach for a while.
    m_pane0->repaint();
}

void CMainFrame::ShowProgress(uint32_t stringId, uint32_t maximum, uint32_t position)
{
    ShowProgressText(framework::loadQString(stringId), int(maximum), int(position));
}

void CMainFrame::ShowProgressText(const QString& text, int maximum, int position)
{
    // Compared before the new text is set, as afterwards the two would be equal in any case.
    const bool newText = text != m_pane0->text();
    m_pane0->setText(text);
    // A new text shows at once, also where the bar is not drawn anew (a
    // short job's text went before the pane was painted).
    if (!ShowProgressBar(maximum, position) && newText)
        m_pane0->repaint();
}

bool CMainFrame::ShowProgressBar(int maximum, int position)
{
    const QRect inner = m_pane0->innerRect();
    const StatusPanes::ProgressStep step = m_panes.ShowProgressText(std::time(nullptr), inner.left(), inner.width(),
        uint32_t(std::max(maximum, 0)), uint32_t(std::max(position, 0)));
    if (step.draw) {
        m_pane0->showBar(step.fillRight);
        m_pane0->repaint();
    }
    // The flag makes sure the cursor is set once per progress display, so the single restore in
    // EndProgress is enough to undo it.
    if (step.startWaitCursor && !m_waitCursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_waitCursor = true;
    }
    return step.draw;
}

// Unlike ShowProgressBar this moves the bar only: it neither changes the text nor starts the wait
// cursor.
void CMainFrame::DrawProgressBar(uint32_t maximum, uint32_t position)
{
    const QRect inner = m_pane0->innerRect();
    const StatusPanes::ProgressStep step
        = m_panes.DrawProgressBar(std::time(nullptr), inner.left(), inner.width(), maximum, position);
    if (step.draw) {
        m_pane0->showBar(step.fillRight);
        m_pane0->repaint();
    }
}

void CMainFrame::EndProgress()
{
    // Without a progress display to end, the text line is left alone, so a message shown there is
    // not replaced by the idle text.
    if (!m_panes.EndProgress())
        return;
    if (m_waitCursor) {
        QApplication::restoreOverrideCursor();
        m_waitCursor = false;
    }
    m_pane0->hideBar();
    m_pane0->setText(framework::loadQString(kIdleText));
}

void CMainFrame::OnTimer()
{
    // An aged text gives way to the idle text, but not during a progress display, whose own text
    // has to stay.
    if (m_panes.CheckStatusTextAge(std::time(nullptr)) && !m_panes.inProgress())
        m_pane0->setText(framework::loadQString(kIdleText));
    // Asked on each tick because an editor can change its tool bar mode without a change of the
    // active view.
    UpdateBarMode();
    refreshPanes();
}

// ---- placement and closing ----

void CMainFrame::keepNormalPlace()
{
    // Only an ordinary visible window counts. The size of a maximized window stored here would
    // make it return from maximized at full size.
    if (isVisible() && windowState() == Qt::WindowNoState)
        m_normalPlace = geometry();
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    fitOnceFramed();
    keepNormalPlace();
}

// Acts only when a window that was maximized, minimized or full screen is none of these any more.
// Going from minimized to maximized keeps one of the states, so nothing is moved.
void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Back from maximized or minimized: to the place it had before (or was
    // given by the settings).
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const Qt::WindowStates away = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
    if ((change->oldState() & away) && !(windowState() & away) && m_normalPlace.isValid())
        setGeometry(m_normalPlace);
}

// The counterpart of setPlacement. The right and bottom edges lie outside the window: left 100
// with width 800 is stored as 100 and 900. For a maximized or minimized window the ordinary place
// is stored, not the present one.
WindowPlacement CMainFrame::placement() const
{
    WindowPlacement p;
    p.length = WindowPlacement::kLength;
    // A window can be minimized and maximized at the same time. The flag keeps the second fact,
    // while showCmd below puts minimized first.
    p.flags = isMaximized() ? WindowPlacement::kRestoreToMaximized : 0;
    p.showCmd = isMinimized() ? WindowPlacement::kShowMinimized
        : isMaximized()       ? WindowPlacement::kShowMaximized
                              : WindowPlacement::kShowNormal;
    p.minPosition = { -1, -1 };
    p.maxPosition = { -1, -1 };
    QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    if ((isMaximized() || isMinimized()) && m_normalPlace.isValid())
        normal = m_normalPlace;
    p.normalPosition = { normal.left(), normal.top(), normal.left() + normal.width(), normal.top() + normal.height() };
    return p;
}

void CMainFrame::setPlacement(const WindowPlacement& p)
{
    const RectL& r = p.normalPosition;
    // An empty or reversed rectangle is ignored and the window keeps its place. The normal place
    // is noted even if the window is shown maximized next, so that it can return to it.
    if (r.right > r.left && r.bottom > r.top) {
        m_normalPlace = QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        setGeometry(m_normalPlace);
    }
}

// The stored placement decides how the window appears, unless the caller asks for something other
// than the normal state. The place is set before showing, so the window comes up where it belongs.
void CMainFrame::ShowMainWindow(uint32_t showCommand)
{
    WindowPlacement p;
    if (!theSettings.ReadWindowPlacement(p)) {
        // No placement stored, or not a whole one: the show command alone,
        // the window fitted to the screen's free area (the first start).
        showWith(showCommand);
        fitToScreen();
        return;
    }
    if (showCommand != WindowPlacement::kShowNormal)
        p.showCmd = showCommand;
    setPlacement(p);
    showWith(p.showCmd);
}

void CMainFrame::fitToScreen()
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s || isMaximized() || isMinimized()) {
        // A maximized or minimized window needs no fitting. Clearing the flag also ends the
        // repeated looks for a frame.
        m_fitWhenFramed = false;
        return;
    }
    // The frame of the window (title bar and borders) stays on the screen
    // too.
    const QRect free = s->availableGeometry();
    // The margins are the distances between the window's content and its outer frame. With a title
    // bar of 30 and borders of 1, a free area of 1920 by 1040 leaves 1918 by 1009 for the content.
    const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
        frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    // A window manager puts its frame around the window only after it is
    // shown: until then the window is fitted without one, and once more
    // when the frame is there (it stood below the screen's edge by the
    // frame, the status line with it). The frame's size may come after the
    // window's last move, so it is also looked for a few times a second
    // for a while; a screen without a manager never frames it.
    m_fitWhenFramed = frame.isNull();
    // The flag above has to be settled first: setGeometry can lead to a resize or move event,
    // which calls fitOnceFramed. With the frame already there the flag is off, and the fitting
    // does not start itself again.
    setGeometry(free.marginsRemoved(frame));
    if (m_fitWhenFramed)
        lookForFrame(kFrameLooks);
}

// Called from move, resize and timer, whichever sees the frame first. As long as both rectangles
// are equal there is no frame, and nothing is done.
void CMainFrame::fitOnceFramed()
{
    if (m_fitWhenFramed && frameGeometry() != geometry())
        fitToScreen();
}

// Each look starts the next one, 100 ms apart, until the frame has come or the count runs out; 3
// looks take about 300 ms. With this window as the timer's context, no look runs after the window
// is gone.
void CMainFrame::lookForFrame(int looks)
{
    QTimer::singleShot(100, this, [this, looks] {
        fitOnceFramed();
        if (m_fitWhenFramed && looks > 1)
            lookForFrame(looks - 1);
    });
}

void CMainFrame::showWith(uint32_t showCommand)
{
    // Commands without a case of their own, the normal one among them, show the window in the
    // ordinary way.
    switch (showCommand) {
    case WindowPlacement::kShowMinimized:
    case 6: // minimised, another window active
    case 7:
        showMinimized();
        break;
    case WindowPlacement::kShowMaximized:
        showMaximized();
        break;
    default:
        show();
        break;
    }
}

// Two steps can keep the program open: the question about ending and the saving of changed
// documents. A restart skips the question but not the saving. A check set in m_saveCheck takes the
// place of the workspace's own.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    // "Programmende mit Nachfrage" asks first, unless the program ends for
    // its own restart.
    if (AsksBeforeClosing(theSettings.confirmExit, m_app ? m_app->m_bExitForRestart : 0)
        && framework::AskYesNoId(kExitQuestion) == 1) { // No
        event->ignore();
        return;
    }
    // A changed document that is neither saved nor to be discarded keeps
    // the program open.
    if (m_saveCheck ? !m_saveCheck() : !m_workspace->SaveAllModified()) {
        event->ignore();
        return;
    }
    // The placement and the visibility of the bars go into the settings
    // before the frame goes.
    StoreFrameSettings();
    event->accept();
}

// Has to run while the window is still visible, because isVisible() answers false for a bar whose
// window is hidden, and the bars would be stored as switched off. The function-key bar is taken
// from the core, the palette from its switch.
void CMainFrame::StoreFrameSettings()
{
    theSettings.WriteWindowPlacement(placement());
    theSettings.statusBar = statusBar()->isVisible() ? 1 : 0;
    theSettings.toolBar = m_toolBar->isVisible() ? 1 : 0;
    theSettings.SetFunctionKeyBarShown(m_core.IsFKeyBarVisible() ? 1 : 0);
    theSettings.paletteBar = m_bPaletteShown ? 1 : 0;
}

} // namespace tarlon::shell
