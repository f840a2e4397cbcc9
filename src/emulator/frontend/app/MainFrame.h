#pragma once

// Quorl32's one main window: the view of its one status sheet, the tool
// bar, the status bar with the PLC's state, and the run control of the
// emulated PLC (emulator/frontend/app/core/RunControl.h), whose run loop and
// engine clock run from timers of this window's thread. The engine's
// messages show in a box of this window and in its status bar.
//
// Commands go to the sheet's view, its document (the refresh command 4000
// among them), the run control, the frame and the application, whichever
// window has the focus.

#include "emulator/frontend/app/core/RunControl.h"

#include "framework/CommandTable.h"
#include "framework/Document.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QMdiArea;
class QStackedWidget;
class QToolBar;

namespace tarlon::framework {
class View;
class Workspace;
}

namespace tarlon::quorl {

class QuorlAppCore;

class CMainFrame : public QMainWindow, private RunHost, private framework::DocumentObserver
{
    Q_OBJECT
public:
    // api: the engine's bound exports, null without an engine. The frame
    // attaches to the PLC as it is made and detaches as it goes.
    CMainFrame(QuorlAppCore& app, const emulator::QuorlApi* api, QWidget* parent = nullptr);
    ~CMainFrame() override;

    framework::Workspace& workspace() { return *m_workspace; }
    RunControl& runControl() { return m_run; }
    QToolBar* toolBar() const { return m_toolBar; }
    // The commands of the application after the frame's own in the chain.
    void setAppCommands(framework::CommandTarget* commands);
    // The file commands of the one document, after the document's own.
    void setFileCommands(framework::CommandTarget* commands);
    // The one document and its view, which fills the window; the title
    // follows the document's.
    void setDocument(framework::Document* document, framework::View* view);
    framework::View* view() const { return m_view; }
    // Asked before the window closes (the document's question); false keeps
    // it open.
    void setCloseCheck(std::function<bool()> check) { m_closeCheck = std::move(check); }
    // A file dropped on the window.
    void setDropHandler(std::function<void(const std::string&)> open) { m_dropped = std::move(open); }
    // The engine's messages shown so far, title and text.
    const std::vector<std::pair<QString, QString>>& engineMessages() const { return m_shown; }

    // The PLC's state in the status bar, read again.
    void updatePanes();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // RunHost
    void sendRefresh() override;
    void postRefresh() override;
    void updateCommandStates() override;
    void loopStarted() override;
    void languageChanged() override;
    void engineMessage(const std::string& title, const std::string& text) override;
    uint32_t tickMs() override;

    // DocumentObserver
    void documentUpdated(framework::DocumentObserver*, int) override { }
    void documentTitleChanged() override { updateTitle(); }

    void updateTitle();
    void updateTargets();
    void addFrameCommands();
    void createToolBar();
    void createStatusBar();
    void onLoopPass();
    void showEngineMessages();

    QStackedWidget* m_central;
    QMdiArea* m_area; // the workspace's; the view takes its place
    framework::Workspace* m_workspace;
    framework::Document* m_document = nullptr;
    framework::View* m_view = nullptr;
    std::function<bool()> m_closeCheck;
    std::function<void(const std::string&)> m_dropped;
    RunControl m_run;
    framework::CommandTable m_commands;
    framework::CommandTarget* m_appCommands = nullptr;
    framework::CommandTarget* m_fileCommands = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_plcPane = nullptr;
    QLabel* m_loopPane = nullptr;
    QLabel* m_pgPane = nullptr;

    QTimer m_loop; // the run loop's passes
    QTimer m_clock; // the engine's 55 ms timer procedure
    QTimer m_panes; // the PLC's state, which the other side may change
    bool m_refreshPosted = false;
    std::vector<std::pair<QString, QString>> m_waiting; // engine messages not shown yet
    std::vector<std::pair<QString, QString>> m_shown;
};

} // namespace tarlon::quorl
