#include "shell/MainFrame.h"

#include "framework/Texts.h"
#include "shell/ProfileSettings.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

namespace tarlon::shell {

namespace {
// The window title comes from string 2, followed by the settings version.
constexpr uint32_t kMainTitle = 2;
} // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent)
    , m_mdi(new QMdiArea(this))
    , m_pane0(new QLabel(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(framework::loadQString(kMainTitle) + QStringLiteral(" V ")
        + QString::fromLatin1(theSettings.versionText().c_str()));
    setCentralWidget(m_mdi);
    statusBar()->addWidget(m_pane0, 1);
    statusBar()->setVisible(theSettings.statusBar != 0);
    EndProgress();
}

CMainFrame::~CMainFrame()
{
    theSettings.SaveSettings();
}

void CMainFrame::SetStatusText(const QString& text)
{
    m_pane0->setText(text);
}

void CMainFrame::EndProgress()
{
    m_pane0->setText(framework::loadQString(kIdleText));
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
    // The placement and the visibility of the status bar go into the
    // settings before the frame goes.
    theSettings.WriteWindowPlacement(placement());
    theSettings.statusBar = statusBar()->isVisible() ? 1 : 0;
    event->accept();
}

} // namespace tarlon::shell
