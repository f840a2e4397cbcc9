// The application object's windows: the program documents and their
// kinds, the application's commands, the source choice, the About box, the
// window list, the recent programs, the statement engine and the reference
// program at start, the command line, and the restart at the end.

#include "shell/TarlonApp.h"
#include "demo/DemoSymbols.h"
#include "printing/FooterCommands.h"

#include "directory/ProgramTemplates.h"
#include "directory/core/ApplicationEnvironment.h"
#include "program/BlockCopy.h"
#include "directory/core/DirectoryCommands.h"
#include "program/ProgramDoc.h"
#include "program/ReferenceProgram.h"
#include "document/CS5Doc.h"
#include "framework/CommandIds.h"
#include "framework/DocTemplate.h"
#include "framework/FileDialogs.h"
#include "framework/MessageBoxes.h"
#include "framework/Texts.h"
#include "framework/View.h"
#include "framework/Workspace.h"
#include "graphic/editor/GfxDefinitions.h"
#include "lists/plans/PlanWindows.h"
#include "lists/xref/ShowWindows.h"
#include "lists/xref/XrefDialogs.h"
#include "lists/xref/core/XrefOrder.h"
#include "services/CrossReferenceOrder.h"
#include "services/NetworkTitleDialog.h"
#include "shell/NetworkTitleDlg.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "diagnostics/DiagnosisDialogs.h"
#include "moduleinfo/dialogs/MemoryWindows.h"
#include "moduleinfo/dialogs/ModuleInfoWindows.h"
#include "lists/compare/dialogs/WindowCompareHost.h"
#include "platform/ResourceStrings.h"
#include "platform/StoredPath.h"
#include "shell/EditorRegistry.h"
#include "shell/SymbolWindows.h"
#include "shell/MainFrame.h"
#include "shell/frame/core/SettingsCommands.h"
#include "settings/dialogs/ProjectSettingsDlg.h"
#include "status/StatusTables.h"
#include "shell/core/AppCommands.h"
#include "services/ControlBinding.h"
#include "services/DriverChoice.h"
#include "settings/OwnStrings.h"
#include "settings/ProfileSettings.h"
#include "services/ProjectPaths.h"
#include "services/RecentFiles.h"
#include "shell/frame/core/ModeSwitch.h"
#include "status/StatusVariable.h"
#include "stl/Engine.h"
#include "stl/InstrTable.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tarlon::shell {

namespace {

using namespace app_command;
namespace command = framework::command;


namespace msg {
constexpr uint32_t kAskToSave = 61711;
constexpr uint32_t kNoDocument = 61700;
constexpr uint32_t kInstructionTable = 5509;
constexpr uint32_t kInstructionSetMissing = 360; // + language
constexpr uint32_t kNoDefaultProgram = 5647;
constexpr uint32_t kS7FileInS7Mode = 5207;
constexpr uint32_t kEmulatorFilesMissing = 5162;
constexpr uint32_t kEmulatorFiles = 10153; // the files the emulated PLC needs
} // namespace msg

// Dialog ids of the packs.
constexpr uint32_t kAboutDialog = 100;
constexpr uint32_t kSourceDialog = 105;
constexpr uint32_t kWindowListDialog = 188;
constexpr int kWindowListBox = 2625;

// The access class of the print setup.
constexpr int kPrintSetupAccess = 132;

// Filters and default extensions of the program file dialogs.
constexpr uint32_t kFilterIds[3] = { 10096, 10099, 10102 };
const char* const kDefaultExtensions[3] = { "S5D", "S7P", "INI" };

// The program document of a program container; null when it is none.
directory::ProgramDoc* programDocOf(framework::Document* document)
{
    return dynamic_cast<directory::ProgramDoc*>(document);
}

// The source choice: its question (where the program comes from, or for a
// save where it goes), six buttons named by their ids, all of one width and
// always in their places (the disabled ones too), and Cancel at the foot.
class CSourceChoiceDlg : public QDialog
{
public:
    CSourceChoiceDlg(QWidget* parent, bool statusRunning, bool s7Mode, bool saving)
        : QDialog(parent)
    {
        setObjectName(QString::number(kSourceDialog));
        setWindowTitle(framework::dialogText(kSourceDialog, saving ? kTargetTitle : 0));
        auto* layout = new QVBoxLayout(this);
        auto* question = new QLabel(framework::dialogText(kSourceDialog, saving ? kTargetQuestion : kQuestion), this);
        question->setObjectName(QString::number(kQuestion));
        question->setWordWrap(true);
        layout->addWidget(question);
        std::vector<QPushButton*> sources;
        int width = 0;
        for (int id = kSourceFile; id <= kSourceProject; ++id) {
            auto* button = new QPushButton(framework::dialogText(kSourceDialog, uint32_t(id)), this);
            button->setObjectName(QString::number(id));
            const bool disabled = ((id == kSourcePlc || id == kSourceEprom) && statusRunning)
                || (id == kSourceSimulator && (statusRunning || s7Mode)) || (id == kSourceProject && s7Mode);
            button->setEnabled(!disabled);
            connect(button, &QPushButton::clicked, this, [this, id] { done(id); });
            layout->addWidget(button, 0, Qt::AlignHCenter);
            sources.push_back(button);
            width = std::max({ width, button->sizeHint().width(), roomFor(*button) });
        }
        for (QPushButton* button : sources)
            button->setFixedWidth(width);
        auto* buttons = new QDialogButtonBox(this);
        QPushButton* cancel = buttons->addButton(framework::buttonText(loadString(21502)), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("2"));
        connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
        layout->addWidget(buttons);
        question->setMinimumWidth(width);
    }

private:
    // The width a button needs for its text: the text, the style's margin
    // and frame on each side and a character's room beside them (the size
    // hint alone let the longest text touch both edges).
    static int roomFor(const QPushButton& button)
    {
        const QStyle* style = button.style();
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button)
            + style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
        QString text = button.text();
        text.remove(QLatin1Char('&'));
        const QFontMetrics metrics = button.fontMetrics();
        return metrics.horizontalAdvance(text) + 2 * (margin + metrics.averageCharWidth());
    }
    // The question above the buttons, and the title and question of a save.
    static constexpr uint32_t kQuestion = 65535;
    static constexpr uint32_t kTargetQuestion = 65534;
    static constexpr uint32_t kTargetTitle = 65533;
    static std::string loadString(uint32_t id) { return framework::loadString(id); }
};

// The About box: the program's name and version on its face, with the
// hot-fix and password markers.
class CAppAboutDlg : public QDialog
{
public:
    explicit CAppAboutDlg(QWidget* parent)
        : QDialog(parent)
    {
        setObjectName(QString::number(kAboutDialog));
        setWindowTitle(framework::dialogText(kAboutDialog, 0));
        setFixedSize(454, 283);
        auto* ok = new QPushButton(framework::dialogText(kAboutDialog, 1, QStringLiteral("OK")), this);
        ok->setObjectName(QStringLiteral("1"));
        ok->move(152, 216);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xC0, 0xC0, 0xC0));
        const AboutFace face = AboutFaceOf(theSettings.versionText(), passwordInUse());
        QFont font(QStringLiteral("Times New Roman"));
        font.setPixelSize(21);
        font.setBold(true);
        p.setFont(font);
        outlined(p, QPoint(24, 60), framework::loadQString(2), Qt::white, Qt::black);
        outlined(p, QPoint(264, 115 + 21), framework::toQString(face.versionLine), Qt::white, Qt::black);
        if (!face.marker.empty())
            outlined(p, QPoint(256, 114 + 50), framework::toQString(face.marker), QColor(255, 255, 64),
                QColor(255, 64, 64));
    }

private:
    static bool passwordInUse() { return theSettings.usePassword == 1 || !theSettings.password.empty(); }
    static void outlined(QPainter& p, QPoint at, const QString& text, const QColor& outline, const QColor& fill)
    {
        p.setPen(outline);
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx || dy)
                    p.drawText(at + QPoint(dx, dy), text);
            }
        }
        p.setPen(fill);
        p.drawText(at, text);
    }
};

} // namespace

framework::Workspace* CTarlonApp::workspace() const
{
    return m_mainFrame ? &m_mainFrame->workspace() : nullptr;
}

// ---- the start ----

void CTarlonApp::CreateTemplates()
{
    framework::Workspace& ws = m_mainFrame->workspace();
    directory::InstallApplicationEnvironment();
    diagnostics::InstallDiagnosisCommand(*this, [this] { return m_commandLine.diagnose; });
    compare::InstallCompareCommand();
    // A program that needs its reference file now asks through the main
    // frame's choice of it.
    directory::directoryEnvironment().chooseReferenceFile = []() -> std::optional<std::string> {
        auto* app = dynamic_cast<CTarlonApp*>(tarlonApp());
        CMainFrame* frame = app ? app->mainFrame() : nullptr;
        SettingsCommands* settings = frame ? frame->settingsCommandsIfAny() : nullptr;
        return settings ? settings->ChooseReferenceFile() : std::nullopt;
    };
    // Transfers into the emulated PLC bind its driver for the job.
    directory::directoryEnvironment().loadEmulatorDriver = [this] {
        return plcAccess() ? plcAccess()->LoadEmulatorDriver() : -1;
    };
    directory::directoryEnvironment().loadDefaultDriver = [this] {
        return plcAccess() && plcAccess()->LoadDefaultDriver() != 0;
    };
    const directory::ProgramTemplates programs = directory::addProgramTemplates(ws);
    m_pS5Template = programs.s5;
    m_pS7Template = programs.s7;
    m_registry = std::make_unique<EditorRegistry>(ws);
    m_statusTables = std::make_unique<status::StatusTables>(
        *this, ws, [this](const CS5Doc& program) { return ProgramDocOf(program); },
        m_commandLine.dataLog ? std::optional<std::string>(m_commandLine.dataLogFile) : std::nullopt);
    m_showWindows = std::make_unique<lists::ShowWindows>(
        ws, [this] { return lists::XrefSettingsOf(theSettings, IsS7Mode() != 0, IsSymbolicDisplay() != 0); });
    m_showWindows->setOpenBlockAt([this](CS5Doc& program, const BlockKey& block, int line) {
        for (framework::Document* d : workspace()->documents()) {
            directory::ProgramDoc* doc = programDocOf(d);
            if (!doc || &doc->program() != &program)
                continue;
            directory::programEditors().editBlock(*doc, block);
            EditorKey key;
            MakeEditorKey(&program, block, key);
            m_registry->symbols().placeCaret(key, line, 0);
            return;
        }
    });
    m_showWindows->setOrderChanged([this](const lists::XrefSettings& order) {
        lists::StoreXrefOrder(order, theSettings);
        UpdateEngineSettings();
    });
    setListWindows(m_showWindows.get());
    // The symbol-table editor sorts its operands in the list's order, set
    // in the list's filter dialog first.
    crossReferenceOrderDialog() = [] {
        TarlonAppCore* app = tarlonApp();
        if (!app)
            return false;
        lists::XrefSettings settings = lists::XrefSettingsOf(theSettings, app->IsS7Mode() != 0, app->IsSymbolicDisplay() != 0);
        lists::XrefOrder order;
        order.load(settings);
        lists::CXrefFilterDlg dialog(order, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        order.store(settings);
        lists::StoreXrefOrder(settings, theSettings);
        app->UpdateEngineSettings();
        return true;
    };
    // The graphic editor's network title.
    networkTitleDialog() = [](std::string& title, int32_t& number, stl::TextLine& line) {
        CNetworkTitleDlg dialog(QApplication::activeWindow());
        dialog.m_titleLine = &line;
        dialog.m_title = title;
        if (dialog.DoModal() != 1)
            return false;
        title = dialog.m_title;
        number = dialog.m_number;
        return true;
    };
    m_planWindows = std::make_unique<lists::PlanWindows>(ws, [this] {
        lists::PlanWindowSettings s;
        s.plan.englishMnemonics = (modeWord() & 3) == 1;
        s.structure.s7Mode = IsS7Mode() != 0;
        return s;
    });
    setPlanWindows(m_planWindows.get());
    m_bTransferLoad = 0;
    m_bModemMode = 0;
}

void CTarlonApp::AddCommands()
{
    auto add = [this](int id, framework::CommandTable::Handler handler) {
        m_commands.add(id, std::move(handler), EnableRule(*this, id), CheckRule(*this, id));
    };
    add(command::kAppAbout, [this] { OnAppAbout(); });
    add(kDataLogger, [this] { m_statusTables->OnNewTable(status::kind::kLogger); });
    add(kNewStatusTable, [this] { m_statusTables->OnNewTable(status::kind::kForce); });
    add(kWindowList, [this] { OnWindowList(); });
    // The cross-reference list of the active program, or of the first one
    // open, where no window of a program is active.
    auto listedProgram = [this]() -> CS5Doc* {
        framework::Workspace* ws = workspace();
        if (!ws || !listWindows())
            return nullptr;
        if (directory::ProgramDoc* active = programDocOf(ws->activeDocument()))
            return &active->program();
        for (framework::Document* d : ws->documents())
            if (directory::ProgramDoc* doc = programDocOf(d))
                return &doc->program();
        return nullptr;
    };
    m_commands.add(
        lists::show_command::kOpenShowWindow,
        [listedProgram] {
            if (CS5Doc* program = listedProgram())
                listWindows()->OpenShowWindow(*program);
        },
        [listedProgram] { return listedProgram() != nullptr; });
    add(command::kFileNew, [this] { OnFileNew(); });
    add(command::kFileOpen, [this] { OnOpenProgram(0); });
    for (int id = kOpenFromFirst; id <= kOpenFromLast; ++id)
        add(id, [this, id] { OnOpenProgram(id); });
    add(command::kFilePrintSetup, [this] { OnFilePrintSetup(); });
    add(kPlcStatus, [this] { OnPlcStatus(); });
    add(kPlcControl, [this] {
        moduleinfo::WindowModuleInfoHost host(m_mainFrame);
        moduleinfo::OnModuleInfo(*this, host);
    });
    add(kMemoryAreas, [this] {
        moduleinfo::WindowMemoryHost host(m_mainFrame);
        moduleinfo::OnMemoryAreas(*this, host);
    });
    add(kMemoryContents, [this] {
        moduleinfo::WindowMemoryHost host(m_mainFrame);
        moduleinfo::OnMemoryContents(*this, host);
    });
    add(command::kFileSave, [this] {
        if (framework::Document* doc = workspace()->activeDocument())
            doc->DoFileSave();
    });
    add(command::kFileSaveAs, [this] {
        if (framework::Document* doc = workspace()->activeDocument())
            doc->DoSaveAs();
    });
    add(command::kFileClose, [this] {
        if (framework::ChildFrame* frame = workspace()->activeFrame())
            frame->close();
    });
    // The symbol options, switched on from a program's window, load that
    // program's symbols when they are not loaded yet (a program reopened
    // from the recent list while the options were off has its symbol file
    // named, not read); one without a symbol file asks for one. The open
    // editors show the change at once.
    auto activeProgram = [this] { return m_registry ? m_registry->symbols().currentProgram() : nullptr; };
    auto applied = [this] {
        UpdateEngineSettings();
        if (m_registry)
            m_registry->symbols().refreshAllEditors();
    };
    add(kSymbolicDisplay, [this, activeProgram, applied] {
        setSymbolicDisplay(ToggleSymbolOption(IsSymbolicDisplay(), activeProgram()) ? 1 : 0);
        applied();
    });
    add(kSymbolAbsOperand, [this, activeProgram, applied] {
        theSettings.symbolAbsOperand = ToggleSymbolOption(IsSymbolAbsOperand() != 0, activeProgram());
        applied();
    });
    add(kSymbolComment, [this, activeProgram, applied] {
        theSettings.symbolComment = ToggleSymbolOption(IsSymbolComment() != 0, activeProgram());
        applied();
    });
    const int firstRecent = recent_list::kFirstCommand[recent_list::kPrograms];
    for (int k = 0; k < recent_list::kEntries; ++k)
        add(firstRecent + k, [this, firstRecent, k] { OnRecentProgram(firstRecent + k); });
    framework::Workspace& ws = m_mainFrame->workspace();
    ws.setNumberedItems(firstRecent, recent_list::kEntries, [this] {
        return RecentMenuTexts(recentFiles()->programs, {});
    });
    const int firstFooter = recent_list::kFirstCommand[recent_list::kFooters];
    for (int k = 0; k < recent_list::kEntries; ++k)
        add(firstFooter + k, [this, k] { lists::OnRecentFooter(m_mainFrame, recentFiles()->footers[size_t(k)]); });
    ws.setNumberedItems(firstFooter, recent_list::kEntries, [this] {
        return RecentMenuTexts(recentFiles()->footers, {});
    });
    m_registry->symbols().addCommands(m_commands);
    AddArchiveCommands();
    ws.setTargets({ &m_mainFrame->frameCommands(), &m_commands });
    // The project-control add-on's menu shows only while it is bound.
    ws.setMenuFilter([](framework::MenuResource& menu) { RemoveControllerMenu(menu, IsControlLoaded()); });
    ws.rebuildMenus();
}

bool CTarlonApp::LoadInstructionSetLibrary()
{
    const int index = modeWord() & 7;
    const std::string name(ownString(own::kInstructionSetLibrary + uint32_t(index)));
    if (name.empty() || m_instrSetPack.load(name) != platform::ResourcePack::Status::Loaded) {
        m_mainFrame->EndProgress();
        framework::ShowMessageId(msg::kInstructionSetMissing + uint32_t(std::clamp(theSettings.language, 0, 2)));
        return false;
    }
    if (stl::LoadInstructionSet(m_instrSetPack) != 0) {
        m_mainFrame->EndProgress();
        framework::ShowMessageId(msg::kInstructionTable);
        return false;
    }
    // The boxes and keywords of the graphic editors belong to the set.
    graphic::LoadGfxDefinitions();
    return true;
}

bool CTarlonApp::PrepareInstructionSet(uint16_t mode)
{
    const std::string name(ownString(own::kInstructionSetLibrary + uint32_t(mode & 7)));
    if (name.empty() || m_stagedInstrSetPack.load(name) != platform::ResourcePack::Status::Loaded) {
        framework::ShowMessageId(msg::kInstructionSetMissing + uint32_t(std::clamp(theSettings.language, 0, 2)));
        return false;
    }
    // The table is read into one of its own: the engine keeps the current
    // one until the new one is known to be whole.
    const auto text = m_stagedInstrSetPack.text("ADEF.TXT");
    stl::InstrTable check;
    if (!text || text->empty() || check.loadText(*text) != 0) {
        framework::ShowMessageId(msg::kInstructionTable);
        return false;
    }
    return true;
}

void CTarlonApp::CommitInstructionSet()
{
    if (!LoadInstructionSetLibrary())
        return;
    UpdateEngineSettings();
}

void CTarlonApp::LoadReferenceProgram()
{
    if (IsS7Mode())
        theSettings.library = 1;
    if (!theSettings.library)
        return;
    const std::string name(ownString(own::kDefaultProgram + uint32_t(modeWord() & 7)));
    const std::filesystem::path file = platform::programFolder() / name;
    std::error_code ec;
    m_referenceProgram.Clear();
    m_referenceProgram.SetPath(file.string());
    if (name.empty() || !std::filesystem::is_regular_file(file, ec) || !m_referenceProgram.Load()) {
        m_referenceProgram.Clear();
        ReportError(int32_t(msg::kNoDefaultProgram));
        theSettings.library = 0;
    }
    if (m_mainFrame)
        m_mainFrame->EndProgress();
}

void CTarlonApp::RunCommandLine()
{
    if (m_commandLine.dataLog) {
        // The data logger takes its status table file from the command
        // line.
        m_mainFrame->workspace().router().post(kDataLogger);
        return;
    }
    if (m_commandLine.tessik) {
        std::string path = m_commandLine.tessikPath;
        if (!IsOnlinePath(path))
            path = MakeProjectFileName(path, file_kind::kS7Project);
        // The hardware configuration hands back an S7 project: an S5-mode
        // program switches to S7 mode first.
        if (!IsS7Mode())
            m_mainFrame->SwitchMode(ModeSwitch::S7ModeOf(modeWord()));
        if (!path.empty())
            OpenDocumentFile(path);
        return;
    }
    if (m_commandLine.documentPath.empty())
        return;
    // The demo's symbol file follows the instruction set the first start
    // chose (the run's set-up put it in place before the question, in the
    // mnemonics of the desktop's language).
    if (m_firstStart && !IsS7Mode()) {
        std::string why;
        demo::FollowInstructionSet(platform::programFolder() / "demo",
            CS5Doc::MatchingSymbolFileName(m_commandLine.documentPath), (modeWord() & 3) == 0, why);
        if (!why.empty())
            framework::ShowMessageText(why);
    }
    OpenDocumentFile(m_commandLine.documentPath);
}

std::optional<RestartCommand> CTarlonApp::restartCommand() const
{
    if (m_bRestart != 1)
        return std::nullopt;
    const std::string self = (platform::programFolder() / "tarlon").string();
    return MakeRestartCommand(m_restartKind, m_restartArg, self,
        FindHardwareConfiguration(theSettings.tessikPath, platform::programFolder()), theSettings.galdricPath);
}

// ---- the splash ----

namespace {
constexpr uint32_t kSplashProgressText = 5087;
constexpr int kSplashMilliseconds = 2000;
} // namespace

void CTarlonApp::ShowSplash()
{
    auto* splash = new CAppAboutDlg(m_mainFrame);
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->setModal(false);
    // It shows over the frame without taking the keyboard from it.
    splash->setAttribute(Qt::WA_ShowWithoutActivating);
    splash->show();
    splash->repaint();
    m_splash = splash;
    ShowProgress(kSplashProgressText, 100, 0);
    m_splashTimer = std::make_unique<QTimer>();
    m_splashTimer->setSingleShot(true);
    QObject::connect(m_splashTimer.get(), &QTimer::timeout, [this] { EndSplash(); });
    m_splashTimer->start(kSplashMilliseconds);
}

QDialog* CTarlonApp::splash() const
{
    return m_splash.data();
}

void CTarlonApp::EndSplash()
{
    if (m_splashTimer)
        m_splashTimer->stop();
    if (m_splash)
        m_splash->close();
    m_splash = nullptr;
}

void CTarlonApp::Restart()
{
    const std::optional<RestartCommand> restart = restartCommand();
    if (!restart)
        return;
    // Started without a shell; its result is not checked. The program's own
    // path goes first in its argument vector by itself, so that the started
    // program sees only the restart's arguments.
    const platform::SpawnResult started = platform::startDetachedProgram(restart->program, restart->arguments);
    m_restartPid = started.ok ? started.pid : -1;
}

// ---- commands ----

void CTarlonApp::OnAppAbout()
{
    CAppAboutDlg dialog(m_mainFrame);
    dialog.exec();
}

bool CTarlonApp::ShowProjectSettings(const ProjectSettingsRecord& record)
{
    CProjectSettingsDlg dialog(m_mainFrame);
    dialog.SetRecord(record);
    return dialog.DoModal() == 1;
}

void CTarlonApp::OnFilePrintSetup()
{
    if (IsAccessLocked(kPrintSetupAccess) != 0)
        return;
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    QPageSetupDialog dialog(m_printer.get(), m_mainFrame);
    dialog.setObjectName(QStringLiteral("printsetup"));
    dialog.exec();
}

void CTarlonApp::OnWindowList()
{
    framework::Workspace* ws = workspace();
    if (!ws)
        return;
    QDialog dialog(m_mainFrame);
    dialog.setObjectName(QString::number(kWindowListDialog));
    dialog.setWindowTitle(framework::dialogText(kWindowListDialog, 0));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QString::number(kWindowListBox));
    // The programs of both kinds, then the editors (not the lists, tables
    // and charts). No line is chosen until the person picks one.
    auto windows = [this](bool editorsFirst) {
        std::vector<framework::Document*> out;
        for (framework::DocTemplate* kind : { m_pS5Template, m_pS7Template }) {
            if (kind) {
                const std::vector<framework::Document*> programs = kind->documents();
                out.insert(out.end(), programs.begin(), programs.end());
            }
        }
        const std::vector<EditorDocument*> editors = m_registry->editors();
        out.insert(editorsFirst ? out.begin() : out.end(), editors.begin(), editors.end());
        return out;
    };
    for (framework::Document* doc : windows(false))
        list->addItem(framework::toQString(doc->GetTitle()));
    // Wide enough for the longest title, up to half the screen.
    const int widest = list->sizeHintForColumn(0) + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(std::min(widest, m_mainFrame->screen()->availableGeometry().width() / 2));
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted || list->selectedItems().isEmpty())
        return;
    const std::string title = framework::fromQString(list->selectedItems().front()->text());
    // Every editor, then every program, of that title comes forward.
    for (framework::Document* doc : windows(true)) {
        if (doc->GetTitle() == title)
            ws->activateDocument(doc);
    }
}

void CTarlonApp::OnFileNew()
{
    if (IsAccessLocked(129))
        return;
    framework::DocTemplate* kind = programTemplate(IsS7Mode() != 0);
    if (!kind) {
        ReportError(int32_t(msg::kNoDocument));
        return;
    }
    kind->OpenDocumentFile({});
}

int CTarlonApp::OnRecentProgram(int id)
{
    const int k = id - recent_list::kFirstCommand[recent_list::kPrograms];
    RecentFileLists& lists = *recentFiles();
    if (k < 0 || k >= recent_list::kEntries || lists.programs[size_t(k)].empty())
        return 1;
    const std::string path = lists.programs[size_t(k)];
    std::string symbols = lists.symbols[size_t(k)];
    const bool s7 = IsS7Mode() != 0;
    const bool simulator = IsSimulatorPath(path);
    if (simulator) {
        const int loaded = plcAccess() ? plcAccess()->LoadEmulatorDriver() : -1;
        if (loaded < 0) {
            ReportError(int32_t(msg::kEmulatorFilesMissing), ReportArg::forText(platform::LoadResString(msg::kEmulatorFiles)));
            return 0;
        }
        if (loaded == 0)
            return 0;
    }
    if (!OtherModeOpenAllowed(path)) {
        ReportError(int32_t(msg::kS7FileInS7Mode));
        return 1;
    }
    // A program file that is gone (removed or renamed) leaves the lists
    // with its companions, after the open has said why it failed.
    std::error_code ec;
    const bool gone = !IsOnlinePath(path) && !std::filesystem::exists(platform::resolveStoredPath(path), ec);
    const int32_t keepSeq = theSettings.loadMatchingSeq;
    theSettings.loadMatchingSeq = 0;
    RecentAdvanceFlag = 1;
    CS5Doc* doc = OpenDocumentFile(path);
    RecentAdvanceFlag = 0;
    theSettings.loadMatchingSeq = keepSeq;
    if (simulator && plcAccess() && !plcAccess()->LoadDefaultDriver())
        return 0;
    if (!doc && gone) {
        for (int i = 0; i < recent_list::kEntries; ++i) {
            if (lists.programs[size_t(i)] == path) {
                RemoveRecentProgram(lists, i);
                break;
            }
        }
    }
    // A program that came onto the list without a companion (opened from
    // the command line, or before a symbol file was chosen) takes its own
    // symbol file while "zugehoerige SEQ laden" is on and the file is there,
    // as it does when it opens in any other way.
    if ((symbols.empty() || symbols == " ") && theSettings.loadMatchingSeq == 1 && !gone && !IsOnlinePath(path)) {
        const std::string own = ProgramSymbolFile(path);
        if (std::filesystem::exists(platform::resolveStoredPath(own), ec))
            symbols = own;
    }
    if (doc && !doc->IsOnline() && !doc->IsSimulator() && !s7 && !symbols.empty() && symbols != " ") {
        // A companion that is not there (kept by an earlier version under
        // another name, or removed): the program's own symbol file.
        if (theSettings.loadMatchingSeq == 1 && !std::filesystem::exists(platform::resolveStoredPath(symbols), ec)) {
            symbols = ProgramSymbolFile(path);
            if (!std::filesystem::exists(platform::resolveStoredPath(symbols), ec))
                framework::ShowMessageIdStr(uint32_t(directory::msg::kSymbolFileMissing), symbols);
        }
        doc->SetSymbolFileName(symbols);
        LoadSymbolTable(*doc, false);
        if (directory::ProgramDoc* shown = ProgramDocOf(*doc))
            shown->UpdateAllViews(nullptr);
    }
    return 1;
}

int CTarlonApp::LoadSymbolTable(CS5Doc& document, bool force)
{
    return directory::LoadSymbolTable(document, force, theSettings.loadMatchingSeq == 1);
}

void CTarlonApp::SymbolEntryStored(CS5Doc& document, const symbols::SymbolEntry& entry, bool added)
{
    if (!m_registry)
        return;
    SymbolWindows& windows = m_registry->symbols();
    EditorKey key;
    windows.commands().MakeSymbolEditorKey(key, &document);
    if (EditorDocument* table = m_registry->FindEditorView(key)) {
        if (added)
            table->AddSymbolLine(entry);
        else
            table->UpdateSymbolLine(entry);
    }
    windows.setDocumentModified(&document);
    windows.refreshEditors(&document);
}

bool CTarlonApp::SaveAllModified()
{
    framework::Workspace* ws = workspace();
    return !ws || ws->SaveAllModified();
}

// ---- opening and saving: the windows' part ----

CS5Doc* CTarlonApp::OpenDocumentFile(const std::string& path)
{
    framework::Workspace* ws = workspace();
    if (!ws || path.empty())
        return nullptr;
    LoadProjectInterface(path);
    const bool s7Path = IsS7Path(path, IsS7Mode() != 0);
    const std::string wanted = programTemplate(s7Path)->GetDocString(framework::DocKind::RegFileTypeId);
    // The kind that fits best and whose file type is the path's mode's;
    // a document that has the path open already ends the search.
    framework::DocTemplate* best = nullptr;
    int bestLevel = 0;
    for (framework::DocTemplate* kind : ws->templates()) {
        if (kind != m_pS5Template && kind != m_pS7Template)
            continue;
        framework::Document* open = nullptr;
        const int level = int(kind->MatchDocType(path, open));
        if (level == int(framework::MatchLevel::AlreadyOpen) && open) {
            ws->activateDocument(open);
            directory::ProgramDoc* doc = programDocOf(open);
            return doc ? &doc->program() : nullptr;
        }
        if (level > bestLevel && kind->GetDocString(framework::DocKind::RegFileTypeId) == wanted) {
            best = kind;
            bestLevel = level;
        }
    }
    if (!best)
        return nullptr;
    directory::ProgramDoc* opened = programDocOf(best->OpenDocumentFile(path));
    if (!opened)
        return nullptr;
    CS5Doc& doc = opened->program();
    doc.s7Mode = IsS7Mode() != 0;
    doc.SetDefaultProgram(theSettings.library ? &m_referenceProgram : nullptr);
    AddToRecentFileList(*recentFiles(), doc.GetPathName(), IsS7Mode() != 0);
    return &doc;
}

int CTarlonApp::ChooseSource(bool saving)
{
    CSourceChoiceDlg dialog(m_mainFrame, IsStatusRunning() != 0, IsS7Mode() != 0, saving);
    return dialog.exec();
}

std::optional<std::string> CTarlonApp::ChooseProgramPath(int kind, bool saving)
{
    if (kind < 0 || kind > 2)
        return std::nullopt;
    framework::FileDialogRequest request;
    request.saving = saving;
    request.filter = platform::LoadResString(kFilterIds[kind]);
    request.defaultExtension = kDefaultExtensions[kind];
    request.folder = WorkDirectory().string();
    return framework::chooseFile(m_mainFrame, request);
}

std::vector<CS5Doc*> CTarlonApp::ProgramDocuments(bool s7Kind) const
{
    std::vector<CS5Doc*> out;
    if (framework::DocTemplate* kind = programTemplate(s7Kind)) {
        for (framework::Document* d : kind->documents()) {
            if (directory::ProgramDoc* doc = programDocOf(d))
                out.push_back(&doc->program());
        }
    }
    return out;
}

void CTarlonApp::PostExit()
{
    // The frame's exit command, from the event queue.
    if (m_mainFrame)
        m_mainFrame->workspace().router().post(command::kAppExit);
}

// ---- the documents' questions ----

int CTarlonApp::askSaveChanges(const framework::Document& document)
{
    return framework::AskYesNoCancelIdStr(msg::kAskToSave, document.GetTitle());
}

std::optional<std::string> CTarlonApp::choosePathToSave(const framework::Document& document)
{
    // A program gets its target by source; the choice gives it its path.
    if (directory::ProgramDoc* program = programDocOf(const_cast<framework::Document*>(&document))) {
        if (ChooseSaveTarget(program->program(), 0) == 2)
            return std::nullopt;
        return program->GetPathName();
    }
    return ChooseProgramPath(IsS7Mode() ? 1 : 0, true);
}

directory::ProgramDoc* CTarlonApp::ProgramDocOf(const CS5Doc& program) const
{
    for (framework::DocTemplate* kind : { m_pS5Template, m_pS7Template }) {
        if (!kind)
            continue;
        for (framework::Document* d : kind->documents()) {
            directory::ProgramDoc* doc = programDocOf(d);
            if (doc && &doc->program() == &program)
                return doc;
        }
    }
    return nullptr;
}

void CTarlonApp::SetDocumentPath(CS5Doc& document, const std::string& path)
{
    if (directory::ProgramDoc* doc = ProgramDocOf(document))
        doc->SetPathName(path);
    else
        document.SetPathName(path);
    AddToRecentFileList(*recentFiles(), path, IsS7Mode() != 0);
}

std::string CTarlonApp::DocumentTitle(CS5Doc& document)
{
    const directory::ProgramDoc* doc = ProgramDocOf(document);
    return doc ? doc->GetTitle() : document.GetTitle();
}

void CTarlonApp::RestoreDocumentPath(CS5Doc& document, const std::string& path, const std::string& title)
{
    directory::ProgramDoc* doc = ProgramDocOf(document);
    if (!doc) {
        TarlonAppCore::RestoreDocumentPath(document, path, title);
        return;
    }
    doc->SetPathName(path);
    doc->SetTitle(title);
}

bool CTarlonApp::IsActiveDocSimulator() const
{
    framework::Workspace* ws = workspace();
    framework::Document* active = ws ? ws->activeDocument() : nullptr;
    if (auto* program = dynamic_cast<directory::ProgramDoc*>(active))
        return program->program().IsSimulator();
    if (auto* editor = dynamic_cast<EditorDocument*>(active))
        return editor->GetEditorKey().document && editor->GetEditorKey().document->IsSimulator();
    return false;
}

int CTarlonApp::SaveBlock(CS5Doc& document, const EditorKey&, int)
{
    directory::ProgramDoc* doc = ProgramDocOf(document);
    return doc && doc->SaveBlock(true) == framework::SaveResult::Saved ? 1 : 0;
}

int CTarlonApp::OpenBlockDocumentation(const EditorKey& key, int network)
{
    return m_registry ? m_registry->OpenBlockDocumentation(key, network) : 0;
}

int CTarlonApp::TransferBlockToPlc(const EditorKey& key)
{
    return key.document && directory::TransferBlockToPlc(*key.document, key.block) ? 1 : 0;
}

void CTarlonApp::reportFileError(
    const framework::Document&, const std::string& path, bool saving, const std::string& reason)
{
    ReportSaveLoadError(path, 0, saving, saving ? 61698 : 61697, reason);
}

} // namespace tarlon::shell
