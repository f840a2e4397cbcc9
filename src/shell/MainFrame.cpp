#include "shell/MainFrame.h"

#include "framework/CommandIds.h"
#include "framework/Texts.h"
#include "framework/Workspace.h"
#include "shell/core/ProfileSettings.h"

#include <QCloseEvent>
#include <algorithm>
#include <QLabel>
#include <QMdiArea>
#include <QProgressBar>
#include <QStatusBar>

namespace tarlon::shell {

namespace {
// The window title comes from string 2, followed by the settings version.
constexpr uint32_t kMainTitle = 2;
} // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent)
    , m_mdi(new QMdiArea(this))
    , m_workspace(new framework::Workspace(this, m_mdi))
    , m_pane0(new QLabel(this))
    , m_progress(new QProgressBar(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(framework::loadQString(kMainTitle) + QStringLiteral(" V ")
        + QString::fromLatin1(theSettings.versionText().c_str()));
    setCentralWidget(m_mdi);
    namespace command = framework::command;
    m_commands.add(command::kWindowCascade, [this] { m_mdi->cascadeSubWindows(); });
    m_commands.add(command::kWindowTile, [this] { m_mdi->tileSubWindows(); });
    m_commands.add(command::kAppExit, [this] { close(); });
    m_workspace->setTargets({ &m_commands });
    m_workspace->rebuildMenus();
    statusBar()->addWidget(m_pane0, 1);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(200);
    statusBar()->addWidget(m_progress);
    statusBar()->setVisible(theSettings.statusBar != 0);
    EndProgress();
}

CMainFrame::~CMainFrame()
{
    // The document windows and their templates go while the document area
    // is still there.
    delete m_workspace;
    m_workspace = nullptr;
    theSettings.SaveSettings();
}

void CMainFrame::SetStatusText(const QString& text)
{
    m_pane0->setText(text);
}

void CMainFrame::ShowProgressText(const QString& text, int maximum, int position)
{
    m_pane0->setText(text);
    ShowProgressBar(maximum, position);
}

void CMainFrame::ShowProgressBar(int maximum, int position)
{
    if (maximum <= 0) {
        m_progress->hide();
        return;
    }
    m_progress->setRange(0, maximum);
    m_progress->setValue(std::clamp(position, 0, maximum));
    m_progress->show();
}

void CMainFrame::EndProgress()
{
    m_pane0->setText(framework::loadQString(kIdleText));
    m_progress->hide();
}

WindowPlacement CMainFrame::placement() const
{
    WindowPlacement p;
    p.length = WindowPlacement::kLength;
    p.flags = isMaximized() ? WindowPlacement::kRestoreToMaximized : 0;
    p.showCmd = isMinimized() ? WindowPlacement::kShowMinimized
        : isMaximized()       ? WindowPlacement::kShowMaximized
                              : WindowPlacement::kShowNormal;
    p.minPosition = { -1, -1 };
    p.maxPosition = { -1, -1 };
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    p.normalPosition = { normal.left(), normal.top(), normal.left() + normal.width(), normal.top() + normal.height() };
    return p;
}

void CMainFrame::setPlacement(const WindowPlacement& p)
{
    const RectL& r = p.normalPosition;
    if (r.right > r.left && r.bottom > r.top)
        setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void CMainFrame::ShowMainWindow(uint32_t showCommand)
{
    WindowPlacement p;
    if (!theSettings.ReadWindowPlacement(p)) {
        // No placement stored, or not a whole one: the show command alone.
        showWith(showCommand);
        return;
    }
    if (showCommand != WindowPlacement::kShowNormal)
        p.showCmd = showCommand;
    setPlacement(p);
    showWith(p.showCmd);
}

void CMainFrame::showWith(uint32_t showCommand)
{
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

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // A changed document that is neither saved nor to be discarded keeps
    // the program open.
    if (m_saveCheck ? !m_saveCheck() : !m_workspace->SaveAllModified()) {
        event->ignore();
        return;
    }
    // The placement and the visibility of the status bar go into the
    // settings before the frame goes.
    theSettings.WriteWindowPlacement(placement());
    theSettings.statusBar = statusBar()->isVisible() ? 1 : 0;
    event->accept();
}

} // namespace tarlon::shell
