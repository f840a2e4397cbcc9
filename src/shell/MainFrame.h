#pragma once

// The main program's frame window: the area of the document windows with
// its menus, and the status bar. The title shows the settings version; the window
// placement and the visibility of the status bar are kept in the settings,
// which are saved when the frame is destroyed.

#include "framework/CommandTable.h"
#include "shell/core/SettingsTypes.h"

#include <QMainWindow>

class QLabel;
class QMdiArea;
class QProgressBar;

namespace tarlon::framework {
class Workspace;
}

namespace tarlon::shell {

class CMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    // The idle text of the status bar's first pane.
    static constexpr uint32_t kIdleText = 57345;

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    QMdiArea* mdiArea() const { return m_mdi; }
    // The document area with its templates, commands and menus.
    framework::Workspace& workspace() const { return *m_workspace; }
    // The frame's own commands (window arrangement, exit); after the active
    // view and its document in the chain.
    framework::CommandTable& frameCommands() { return m_commands; }
    // The question before the frame closes (the application's save check);
    // none: the documents of the workspace are asked.
    void setSaveCheck(std::function<bool()> check) { m_saveCheck = std::move(check); }

    // Shows the frame at the stored placement; a show command other than
    // "normal" (1) replaces the stored one.
    void ShowMainWindow(uint32_t showCommand);
    // The frame's placement in the stored form, and back.
    WindowPlacement placement() const;
    void setPlacement(const WindowPlacement& placement);

    void SetStatusText(const QString& text);
    // The status text with a progress bar filled position / maximum; no bar
    // when the maximum is 0.
    void ShowProgressText(const QString& text, int maximum, int position);
    void ShowProgressBar(int maximum, int position);
    void EndProgress();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Shows the frame as a stored show command says: minimised, maximised
    // or normal.
    void showWith(uint32_t showCommand);

    QMdiArea* m_mdi;
    framework::Workspace* m_workspace;
    framework::CommandTable m_commands;
    std::function<bool()> m_saveCheck;
    QLabel* m_pane0;
    QProgressBar* m_progress;
};

} // namespace tarlon::shell
