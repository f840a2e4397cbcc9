#pragma once

// The main program's frame window: the area of the document windows with
// its menus, the main tool bar, the function-key bar at the bottom (F1-F8,
// their captions from the level the active view chose) and the status bar
// with its ten panes: pane 0 holds messages and the progress bar, pane 1
// the date and time (or the running-status notice), then the lock
// indicators, the insert state and four panes the active view fills.
// The rules live in FrameCore and StatusPanes (shell/frame/core); this
// class shows them. The title shows the settings version; the window
// placement and the visibility of the bars are kept in the settings, which
// are saved when the frame is destroyed.

#include "framework/CommandTable.h"
#include "framework/ElementPalette.h"
#include "framework/FunctionKeys.h"
#include "settings/SettingsTypes.h"
#include "shell/frame/core/FrameCore.h"
#include "shell/frame/core/StatusPanes.h"

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <map>
#include <memory>

class QLabel;
class QMdiArea;
class QToolBar;
class QToolButton;

namespace tarlon::framework {
class Workspace;
}

namespace tarlon::shell {

class CMainToolBar;
class CPaletteBarWindow;
class PlcCommands;
class PlcWindows;
class InterfaceCommandHost;
class InterfaceCommands;
class SettingsCommandHost;
class SettingsCommands;
class StartWork;
class StartWorkHost;
class FrameChangeHost;
class ProgressPane;
class TarlonAppCore;

class CMainFrame : public QMainWindow, public FrameHost, public framework::ElementPalette
{
    Q_OBJECT
public:
    // Lays the tool bar out for its mode again (the add-on's buttons come
    // and go with the add-on).
    void layoutToolBar();
    // The idle text of the status bar's first pane.
    static constexpr uint32_t kIdleText = 57345;
    // The running-status notice of pane 1.
    static constexpr uint32_t kStatusRunningText = 15199;
    static constexpr int kTimerMs = 200;

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The application whose mode, status flag and help the frame uses;
    // none: S5 mode, no status job, no help.
    void setAppCore(TarlonAppCore* app);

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
    // The placement and the visibility of the bars into the live settings.
    void StoreFrameSettings();
    // The window takes the free area of its screen.
    void fitToScreen();
    void setPlacement(const WindowPlacement& placement);

    // ---- status bar ----
    void SetStatusText(const QString& text);
    // The status text with a progress bar filled position / maximum; no bar
    // when the maximum is 0 or the position has reached it. The first
    // progress starts the wait cursor, EndProgress restores it.
    void ShowProgress(uint32_t stringId, uint32_t maximum, uint32_t position);
    void ShowProgressText(const QString& text, int maximum, int position);
    // A progress step that keeps the text of pane 0; true when the bar was
    // drawn anew.
    bool ShowProgressBar(int maximum, int position);
    // The bar alone, with the present text; nothing for position 0.
    void DrawProgressBar(uint32_t maximum, uint32_t position);
    void EndProgress();
    bool IsShowingProgress() const { return m_panes.inProgress(); }
    // The status text was set now (held for 20 seconds).
    void UpdateClock();
    QString statusText() const;
    ProgressPane* progressPane() const { return m_pane0; }
    // The text of a pane by its indicator id (15199, 15197, 15261, ...).
    QString paneText(int paneId) const;
    // The active view's text for one of the panes 4-9; the frame's own
    // texts come back when the view changes.
    void setPaneText(int paneId, const QString& text);

    // ---- function-key bar and tool bar ----
    FrameCore& core() { return m_core; }
    QToolBar* fkeyBar() const { return m_fkeyBar; }
    QToolBar* toolBar() const { return m_toolBar; }
    CMainToolBar* buttonBar() const { return m_buttonBar; }
    QToolButton* fkeyButton(int key) const { return m_fkeyButtons[size_t(key)]; }
    bool IsFKeyBarVisible() const { return m_core.IsFKeyBarVisible(); }
    void ShowFKeyBar(bool show);
    void SetFKeyLevel(int level) { m_core.SetFKeyLevel(level); }
    int GetFKeyLevel() const { return m_core.GetFKeyLevel(); }
    // Lays the tool bar out for a mode (no editor 0, status 1, graphic 2,
    // statement list 4) when it differs from the present one.
    void SetBarMode(int mode);
    // Chooses the tool-bar mode from the active view.
    void UpdateBarMode();
    // One tick of the 200 ms timer: the status text's age, the tool-bar
    // mode and the clock pane.
    void OnTimer();

    // ---- the element palette ----
    CPaletteBarWindow* paletteBar() const { return m_palette; }
    // The palette's button size from the settings ("Toolbar Unifarben",
    // "kleine Werkzeugleiste", "Toolbar Groesse"), then refilled for its
    // mode: at creation and after the general settings changed them.
    void ApplyPaletteLook();
    void SetPaletteMode(int mode) override;
    int GetPaletteMode() const override;
    bool IsPaletteShown() const override;
    bool PaletteSwitch() const override { return m_bPaletteShown; }
    void SetPaletteSwitch(bool on) override { m_bPaletteShown = on; }
    void PlacePaletteBar() override;

    // ---- the mode ----
    // Switches the program to a mode word (S5/S7 and mnemonics); true when
    // it is in that mode afterwards. A failed switch leaves the old mode.
    bool SwitchMode(uint16_t mode);
    // The S7 and S5 commands: refused (message 5655) while a program is
    // open.
    void OnSwitchToS7();
    // The interface settings (15155; the bus settings 15515 beside it) and
    // the S-flag area address (15001).
    void OnInterfaceSettings();
    void OnSFlagAddress();
    void OnShowVersionFile();
    // Starting work: the start dialog (15103), a program with or without
    // its presentation (15021, 15118), a symbol table (15196).
    StartWork& startWork() { return *m_startWork; }
    // The general settings (15095) and the reference program (40011,
    // 15096).
    SettingsCommands& settingsCommands() { return *m_settings; }
    SettingsCommands* settingsCommandsIfAny() { return m_settings.get(); }
    void OnSwitchToS5();
    void OnLanguage();

    // ---- FrameHost ----
    bool isS7Mode() const override;
    bool isStatusRunning() const override;
    void showHelp(uint32_t context, int command) override;
    void swallowHelpRequest() override;
    void postCommand(int id) override;
    void fkeyBarChanged() override;
    void commandStatesChanged() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Shows the frame as a stored show command says: minimised, maximised
    // or normal.
    void showWith(uint32_t showCommand);
    void createStatusBar();
    void createFKeyBar();
    void createPalette();
    // The palette's mode for the active view.
    void updatePaletteMode();
    void addFrameCommands();
    void addPlcCommands();
    void addModeCommands();
    void addStartCommands();
    void addSettingsCommands();
    void addInterfaceCommands();
    void addFrameRules();
    // The rule of a frame command over the present state.
    std::function<bool()> frameRule(int id);
    void onActiveViewChanged();
    void refreshPanes();

    QMdiArea* m_mdi;
    framework::Workspace* m_workspace;
    framework::CommandTable m_commands;
    std::function<bool()> m_saveCheck;
    // Where the window stands when it is neither maximized nor minimized:
    // kept here, since a window shown maximized at once has no normal
    // geometry of its own to go back to.
    QRect m_normalPlace;
    void keepNormalPlace();
    TarlonAppCore* m_app = nullptr;
    std::unique_ptr<PlcWindows> m_plcWindows;
    std::unique_ptr<PlcCommands> m_plc;
    std::unique_ptr<StartWorkHost> m_startHost;
    std::unique_ptr<FrameChangeHost> m_changeHost;
    std::unique_ptr<StartWork> m_startWork;
    std::unique_ptr<SettingsCommandHost> m_settingsHost;
    std::unique_ptr<InterfaceCommandHost> m_interfaceHost;
    std::unique_ptr<InterfaceCommands> m_interface;
    std::unique_ptr<SettingsCommands> m_settings;
    FrameCore m_core;
    framework::ScopedFunctionKeyBar m_barScope;
    StatusPanes m_panes;
    ProgressPane* m_pane0 = nullptr;
    std::map<int, QLabel*> m_paneLabels;
    std::map<int, QString> m_viewPaneTexts;
    QToolBar* m_toolBar = nullptr;
    CMainToolBar* m_buttonBar = nullptr;
    QToolBar* m_fkeyBar = nullptr;
    std::array<QToolButton*, framework::FunctionKeyTable::kKeys> m_fkeyButtons {};
    CPaletteBarWindow* m_palette = nullptr;
    bool m_bPaletteShown = true;
    framework::ScopedElementPalette m_paletteScope;
    int m_inputObserver = 0;
    QTimer m_timer;
    bool m_waitCursor = false;
    // Fitted to the screen before the window manager's frame was there.
    bool m_fitWhenFramed = false;
    void fitOnceFramed();
    // Looks for the frame every 100 ms, so many times.
    void lookForFrame(int looks);
    static constexpr int kFrameLooks = 50;
};

} // namespace tarlon::shell
