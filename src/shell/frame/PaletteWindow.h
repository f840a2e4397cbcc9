#pragma once

// The windows of the element palette and of its group bar: small floating
// windows of the main frame that never take the activation (the keyboard
// stays in the editor). They show CPaletteBar and CPaletteGroupBar and
// forward the mouse; a click's command goes to the frame's command router,
// which routes it to the active view. The buttons' states follow the
// router's actions of their commands.

#include "shell/frame/core/PaletteBar.h"

#include <QWidget>

#include <functional>
#include <set>

namespace tarlon::framework {
class CommandRouter;
}

namespace tarlon::shell {

class CPaletteGroupWindow;

// What the palette needs of the frame.
struct PaletteEnvironment
{
    QWidget* mainWindow = nullptr;
    framework::CommandRouter* router = nullptr;
    // The frame's palette switch.
    std::function<bool()> paletteSwitch;
    // The setting "Sprechblasenhilfe" is on and no status or force job runs.
    std::function<bool()> tipsOn;
    // The status-bar prompt of a command, or the idle text (kIdlePrompt).
    std::function<void(uint32_t)> prompt;
    // Places the palette beside the frame and shows it (PlacePaletteBar).
    std::function<void()> place;
};

class CPaletteBarWindow : public QWidget, public PaletteHost
{
public:
    explicit CPaletteBarWindow(PaletteEnvironment environment);
    ~CPaletteBarWindow() override;

    CPaletteBar& core() { return m_core; }
    CPaletteGroupWindow* groupWindow() const { return m_group; }
    // Closes an open group bar, unless the input is for the group bar.
    void CloseGroupBarUnless(const QObject* target);
    void HideTip();
    // The buttons' states from the router, now.
    void updateStates();
    // Repaints the palette from freshly drawn pictures.
    void refreshPictures();

    // ---- PaletteHost ----
    framework::CommandState commandState(uint32_t command) override;
    void sendCommand(uint32_t command) override;
    void setMessageString(uint32_t id) override;
    void repaintButton(int index) override;
    void repaintBar() override;
    void setCapture(bool capture) override { m_capture = capture; }
    bool hasCapture() const override { return m_capture; }
    bool mainWindowInForeground() const override;
    bool paletteSwitch() const override;
    void resizeWindow(BarSize size) override;
    void showWindow(bool show) override;
    void placePalette() override;
    BarRect windowRect() const override;
    BarRect screenRect() const override;
    void moveWindow(BarPoint topLeft) override;
    void hideTip() override { HideTip(); }
    FlatToolbarHost& groupHost() override;
    bool openGroupWindow(CPaletteGroupBar& bar, BarPoint at) override;
    void closeGroupWindow() override;

    // The tip of a bar's button at a point; empty while tips are not to
    // be shown.
    QString tipFor(const CFlatToolbar& bar, const QPoint& pos) const;
    bool showTip(const CFlatToolbar& bar, QWidget* window, const QPoint& pos, const QPoint& globalPos);
    // Follows the states of the commands of a bar's buttons.
    void followCommands(const CFlatToolbar& bar);
    int sizeClass() const { return m_core.sizeClass(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    class GroupHost;

    void scheduleUpdate();

    PaletteEnvironment m_env;
    CPaletteBar m_core;
    std::unique_ptr<GroupHost> m_groupHost;
    CPaletteGroupWindow* m_group = nullptr;
    std::set<uint32_t> m_followed;
    bool m_capture = false;
    bool m_updatePending = false;
};

// The pop-up group bar beside the palette.
class CPaletteGroupWindow : public QWidget
{
public:
    CPaletteGroupWindow(CPaletteBarWindow& palette, CPaletteGroupBar& bar);
    CPaletteGroupBar* bar() const { return m_bar; }
    // The core is gone; the window goes when the event loop lets it.
    void detach() { m_bar = nullptr; }
    bool capture = false;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    CPaletteBarWindow& m_palette;
    CPaletteGroupBar* m_bar;
};

} // namespace tarlon::shell
