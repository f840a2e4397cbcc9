/*
 * Puts the main window together and routes its commands. The constructor creates the document
 * area, the workspace and the catalogue bar, fills the frame's command table, and then has the
 * workspace build the menus before the tool bar takes its actions from the same router. The
 * application's commands join later through setAppCommands. Menu exit and window close both end in
 * closeEvent, where the owner's hook can refuse.
 */
#include "tessik/window/TessikMainFrame.h"

#include "tessik/app/TessikIds.h"
#include "tessik/window/CatalogueBar.h"
#include "tessik/window/StationView.h"

#include "framework/CommandIds.h"
#include "framework/Texts.h"
#include "framework/ToolIcons.h"
#include "framework/Workspace.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QStatusBar>
#include <QToolBar>

namespace tarlon::tessik {

namespace {

struct ToolButton
{
    int command;
    int image;
};
// 0 stands for a gap.
constexpr ToolButton kToolBar[] = {
    { framework::command::kFileNew, framework::tool_image::kNew },
    { framework::command::kFileOpen, framework::tool_image::kOpen },
    { framework::command::kFileSave, framework::tool_image::kSave },
    { 0, 0 },
    { framework::command::kEditCut, framework::tool_image::kCut },
    { framework::command::kEditCopy, framework::tool_image::kCopy },
    { framework::command::kEditPaste, framework::tool_image::kPaste },
    { 0, 0 },
    { framework::command::kFilePrint, framework::tool_image::kPrint },
    { 0, 0 },
    { command::kLoadIntoPg, framework::tool_image::kFromPlc },
    { command::kLoadIntoModule, framework::tool_image::kIntoPlc },
    { 0, 0 },
    { framework::command::kAppAbout, framework::tool_image::kHelp },
    { command::kContextHelp, framework::tool_image::kContextHelp },
};

} // namespace

// The bar's callbacks are copied from m_hooks, not from the parameter, which is already moved
// from. This relies on m_hooks being declared before m_bar in the class.
TessikMainFrame::TessikMainFrame(Hooks hooks, QWidget* parent)
    : QMainWindow(parent)
    , m_hooks(std::move(hooks))
    , m_area(new QMdiArea(this))
    , m_workspace(new framework::Workspace(this, m_area))
    , m_bar(new CatalogueBar(this, { m_hooks.select, m_hooks.insert }))
{
    setObjectName(QStringLiteral("TessikMainFrame"));
    m_area->setObjectName(QStringLiteral("DocumentArea"));
    setCentralWidget(m_area);
    setWindowTitle(QStringLiteral("Tessik"));
    addDockWidget(Qt::LeftDockWidgetArea, m_bar);
    resizeDocks({ m_bar }, { 280 }, Qt::Horizontal);

    m_commands.add(command::kShowCatalogue, [this] { m_bar->setVisible(!m_bar->isVisible()); }, {},
        [this] { return m_bar->isVisible(); });
    // The hook may be empty, and calling an empty std::function throws, so it is tested first.
    m_commands.add(command::kInsertEntry, [this] {
        if (m_hooks.insert)
            m_hooks.insert();
    });
    m_commands.add(framework::command::kAppExit, [this] { close(); });
    m_workspace->setMainMenuId(kMainFrameResource);
    m_workspace->setTargets({ &m_commands });
    m_workspace->rebuildMenus();
    createToolBar();
    statusBar()->showMessage(QString());
    resize(1100, 640);
}

TessikMainFrame::~TessikMainFrame()
{
    // The workspace was given the address of m_commands, which is destroyed right after this body,
    // and the document area goes later still with the base class. Deleting the workspace here lets
    // it end while both exist.
    delete m_workspace;
    m_workspace = nullptr;
}

void TessikMainFrame::setAppCommands(framework::CommandTarget* commands)
{
    m_workspace->setTargets({ &m_commands, commands });
}

StationView* TessikMainFrame::activeStation() const
{
    // The cast gives null both when no view is active and when the active view is of another
    // class.
    return dynamic_cast<StationView*>(m_workspace->activeView());
}

void TessikMainFrame::createToolBar()
{
    m_toolBar = addToolBar(framework::loadQString(text::kToolBarTitle));
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    framework::CommandRouter& router = m_workspace->router();
    for (const ToolButton& button : kToolBar) {
        if (button.command == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        // The router is asked by command number here and again in retranslate, so icon and prompt
        // meet on the same action.
        QAction* action = router.actionFor(button.command);
        action->setIcon(framework::toolBarIcon(button.image));
        m_toolBar->addAction(action);
    }
    // Sets the prompts of the new actions; it needs m_toolBar and m_bar, so it comes last.
    retranslate();
}

void TessikMainFrame::retranslate()
{
    framework::CommandRouter& router = m_workspace->router();
    for (const ToolButton& button : kToolBar) {
        if (button.command != 0)
            framework::setCommandPrompt(router.actionFor(button.command), button.command);
    }
    m_toolBar->setWindowTitle(framework::loadQString(text::kToolBarTitle));
    m_bar->retranslate();
    m_workspace->updateCommandStates();
}

void TessikMainFrame::closeEvent(QCloseEvent* event)
{
    // Without a hook the window closes unasked. An ignored event keeps it open.
    if (m_hooks.closeCheck && !m_hooks.closeCheck()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace tarlon::tessik
