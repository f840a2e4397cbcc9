#pragma once

// Quorl32's one main window: the document area of its one status sheet,
// the tool bar, the status bar with the PLC's state, and the run control of
// the emulated PLC (emulator/frontend/app/core/RunControl.h), whose run loop
// and engine clock run from timers of this window's thread. The engine's
// messages show in a box of this window and in its status bar.

#include "emulator/frontend/app/core/RunControl.h"

#include "framework/CommandTable.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <utility>
#include <vector>

class QLabel;
class QMdiArea;
class QMessageBox;
class QToolBar;

namespace tarlon::framework {
class Workspace;
}

namespace tarlon::quorl {

class QuorlAppCore;

class CMainFrame : public QMainWindow, private RunHost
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
    // The engine's messages shown so far, title and text.
    const std::vector<std::pair<QString, QString>>& engineMessages() const { return m_shown; }

    // The PLC's state in the status bar, read again.
    void updatePanes();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // RunHost
    void sendRefresh() override;
    void postRefresh() override;
    void updateCommandStates() override;
    void loopStarted() override;
    void languageChanged() override;
    void engineMessage(const std::string& title, const std::string& text) override;
    uint32_t tickMs() override;

    void addFrameCommands();
    void createToolBar();
    void createStatusBar();
    void onLoopPass();
    void showEngineMessages();

    QMdiArea* m_area;
    framework::Workspace* m_workspace;
    RunControl m_run;
    framework::CommandTable m_commands;
    framework::CommandTarget* m_appCommands = nullptr;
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
