#include "emulator/frontend/app/MainFrame.h"

#include "emulator/frontend/app/FrameTexts.h"
#include "emulator/frontend/app/core/QuorlAppCore.h"
#include "emulator/frontend/app/core/QuorlCommands.h"

#include "framework/CommandIds.h"
#include "framework/MessageBoxes.h"
#include "framework/Texts.h"
#include "framework/View.h"
#include "framework/Workspace.h"
#include "platform/Ticks.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMessageBox>
#include <QMimeData>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QWhatsThis>

#include <filesystem>

namespace tarlon::quorl {

namespace {

// Between two passes of the run loop while the PLC stands in STOP: the
// steps then only look at its state, and the loop need not keep a processor
// busy for that.
constexpr int kStoppedPassMs = 10;
constexpr int kPaneUpdateMs = 250;
// The command states are asked again at most this often while the loop
// runs (the document refreshes at most ten times a second).
constexpr int kLoopIdleMs = 100;

// The tool bar: 0 stands for a gap.
struct ToolButton
{
    int command;
    QStyle::StandardPixmap icon;
};
constexpr ToolButton kToolBar[] = {
    { framework::command::kFileNew, QStyle::SP_FileIcon },
    { framework::command::kFileOpen, QStyle::SP_DialogOpenButton },
    { framework::command::kFileSave, QStyle::SP_DialogSaveButton },
    { 0, {} },
    { command::kSimulatorRun, QStyle::SP_MediaPlay },
    { command::kSimulatorOneCycle, QStyle::SP_MediaSkipForward },
    { command::kSimulatorStop, QStyle::SP_MediaStop },
    { 0, {} },
    { framework::command::kFilePrint, QStyle::SP_FileDialogDetailedView },
    { 0, {} },
    { framework::command::kAppAbout, QStyle::SP_MessageBoxInformation },
    { command::kContextHelp, QStyle::SP_TitleBarContextHelpButton },
};

} // namespace

CMainFrame::CMainFrame(QuorlAppCore& app, const emulator::QuorlApi* api, QWidget* parent)
    : QMainWindow(parent)
    , m_central(new QStackedWidget(this))
    , m_area(new QMdiArea(m_central))
    , m_workspace(new framework::Workspace(this, m_area))
    , m_run(api, app, *this)
{
    setObjectName(QStringLiteral("QuorlMainFrame"));
    m_area->setObjectName(QStringLiteral("DocumentArea"));
    m_central->addWidget(m_area);
    setCentralWidget(m_central);
    setAcceptDrops(true);
    updateTitle();

    addFrameCommands();
    m_workspace->setMainMenuId(kFrameResource);
    m_workspace->setTargets({ &m_run.commands(), &m_commands });
    m_workspace->rebuildMenus();
    createToolBar();
    createStatusBar();

    connect(&m_loop, &QTimer::timeout, this, [this] { onLoopPass(); });
    connect(&m_clock, &QTimer::timeout, this, [this] { m_run.clockTick(); });
    // The main program may change the PLC while the front end's loop stands
    // still (it writes operands and blocks, starts and stops the PLC): the
    // state and the sheet follow it.
    connect(&m_panes, &QTimer::timeout, this, [this] {
        if (m_run.running())
            updatePanes();
        else
            sendRefresh();
    });

    // The front end attaches as client 1 of the one emulated PLC; without an
    // engine the window shows and the PLC commands do nothing.
    if (m_run.attach())
        m_clock.start(int(platform::kTickMs));
    else
        statusBar()->showMessage(framework::loadQString(text::kNoEngine).arg(QStringLiteral("quorldll32.so")));
    m_panes.start(kPaneUpdateMs);
    updatePanes();
    resize(720, 520);
}

CMainFrame::~CMainFrame()
{
    m_loop.stop();
    m_clock.stop();
    m_panes.stop();
    // The windows of the document go first, then the frame leaves the PLC.
    if (m_document)
        m_document->removeObserver(this);
    delete m_view;
    m_view = nullptr;
    delete m_workspace;
    m_workspace = nullptr;
    m_run.detach();
}

void CMainFrame::setAppCommands(framework::CommandTarget* commands)
{
    m_appCommands = commands;
    updateTargets();
}

void CMainFrame::setFileCommands(framework::CommandTarget* commands)
{
    m_fileCommands = commands;
    updateTargets();
}

void CMainFrame::setDocument(framework::Document* document, framework::View* view)
{
    if (m_document)
        m_document->removeObserver(this);
    m_document = document;
    if (m_document)
        m_document->addObserver(this);
    if (view != m_view) {
        delete m_view;
        m_view = view;
        if (m_view) {
            m_central->addWidget(m_view);
            m_central->setCurrentWidget(m_view);
        }
    }
    updateTargets();
    updateTitle();
}

void CMainFrame::updateTargets()
{
    // The one view and its document come first, wherever the focus is.
    std::vector<framework::CommandTarget*> targets;
    if (m_view)
        targets.push_back(m_view);
    if (m_document)
        targets.push_back(m_document);
    if (m_fileCommands)
        targets.push_back(m_fileCommands);
    targets.push_back(&m_run.commands());
    targets.push_back(&m_commands);
    if (m_appCommands)
        targets.push_back(m_appCommands);
    m_workspace->setTargets(std::move(targets));
}

void CMainFrame::updateTitle()
{
    // "SHEET.sim - Quorl", from the document's title (its path once it has
    // one).
    const QString program = framework::loadQString(kFrameResource).section(QLatin1Char('\n'), 0, 0);
    if (!m_document || m_document->GetTitle().empty()) {
        setWindowTitle(program);
        return;
    }
    const std::string name = std::filesystem::path(m_document->GetTitle()).filename().string();
    setWindowTitle(framework::toQString(name) + QStringLiteral(" - ") + program);
}

void CMainFrame::addFrameCommands()
{
    // The frame prints nothing.
    m_commands.addRule(framework::command::kFilePrint, [] { return false; });
    m_commands.addRule(command::kFilePrintPreview, [] { return false; });
    m_commands.add(command::kContextHelp, [] { QWhatsThis::enterWhatsThisMode(); });
    m_commands.add(framework::command::kAppExit, [this] { close(); });
}

void CMainFrame::createToolBar()
{
    m_toolBar = addToolBar(QString());
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(true);
    framework::CommandRouter& router = m_workspace->router();
    for (const ToolButton& button : kToolBar) {
        if (button.command == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = router.actionFor(button.command);
        action->setIcon(style()->standardIcon(button.icon));
        framework::setCommandPrompt(action, button.command);
        m_toolBar->addAction(action);
    }
    // The prompts of the menu's commands too.
    for (int id : m_workspace->currentMenu().commands())
        framework::setCommandPrompt(router.actionFor(id), id);
    m_workspace->updateCommandStates();
}

void CMainFrame::createStatusBar()
{
    auto pane = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setFrameShape(QFrame::StyledPanel);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("MMMMMM")));
        statusBar()->addPermanentWidget(label);
        return label;
    };
    m_plcPane = pane("PlcPane");
    m_loopPane = pane("LoopPane");
    m_pgPane = pane("PgPane");
    statusBar()->showMessage(framework::loadQString(text::kReady));
}

void CMainFrame::updatePanes()
{
    m_plcPane->setText(framework::loadQString(m_run.plcStatus() == 0 ? text::kPlcRun : text::kPlcStop));
    m_loopPane->setText(framework::loadQString(m_run.running() ? text::kLoopRunning : text::kLoopIdle));
    m_pgPane->setText(framework::loadQString(
        (m_run.clients() & kQuorlClientProgrammingDevice) ? text::kPgAttached : text::kPgNone));
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_closeCheck && !m_closeCheck()) {
        event->ignore();
        return;
    }
    // The loop does not outlive the frame.
    m_loop.stop();
    m_run.OnSimulatorStop();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_dropped && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    // Each file dropped opens as the document; the last one stays.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile() && m_dropped)
            m_dropped(framework::fromQString(url.toLocalFile()));
    }
    event->acceptProposedAction();
}

// ---- the run loop ----

void CMainFrame::loopStarted()
{
    m_loop.start(0);
    updatePanes();
}

void CMainFrame::onLoopPass()
{
    switch (m_run.runPass()) {
    case RunControl::Pass::Ended:
        m_loop.stop();
        updatePanes();
        m_workspace->updateCommandStates();
        break;
    case RunControl::Pass::Stopped:
        m_loop.setInterval(kStoppedPassMs);
        break;
    case RunControl::Pass::Stepped:
        m_loop.setInterval(0);
        break;
    }
}

void CMainFrame::sendRefresh()
{
    m_refreshPosted = false;
    m_workspace->router().execute(command::kRefresh);
    updatePanes();
}

void CMainFrame::postRefresh()
{
    if (m_refreshPosted)
        return;
    m_refreshPosted = true;
    QTimer::singleShot(0, this, [this] {
        if (m_refreshPosted)
            sendRefresh();
    });
}

void CMainFrame::updateCommandStates()
{
    static uint32_t last = 0;
    const uint32_t now = platform::tickCountMs();
    if (now - last < uint32_t(kLoopIdleMs))
        return;
    last = now;
    m_workspace->updateCommandStates();
}

void CMainFrame::languageChanged()
{
    m_workspace->updateCommandStates();
    framework::ShowMessageId(text::kRestartForLanguage);
}

uint32_t CMainFrame::tickMs()
{
    return platform::tickCountMs();
}

// ---- the engine's messages ----

void CMainFrame::engineMessage(const std::string& title, const std::string& text)
{
    // Called inside an engine call: the box comes up once it has returned.
    m_waiting.emplace_back(framework::toQString(title), framework::toQString(text));
    if (m_waiting.size() == 1)
        QMetaObject::invokeMethod(this, [this] { showEngineMessages(); }, Qt::QueuedConnection);
}

void CMainFrame::showEngineMessages()
{
    std::vector<std::pair<QString, QString>> waiting;
    waiting.swap(m_waiting);
    for (auto& [title, text] : waiting) {
        statusBar()->showMessage(QString(text).replace(QLatin1Char('\n'), QStringLiteral("  ")).trimmed());
        // The PLC stands in STOP after such a message; the box waits for the
        // user without holding the window.
        auto* box = new QMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("EngineMessage"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        box->show();
        m_shown.emplace_back(std::move(title), std::move(text));
    }
    updatePanes();
}

} // namespace tarlon::quorl
