#pragma once

// The main tool bar's buttons as a window: one tool button per command,
// each placed where CButtonBar says, so that the buttons wrap into rows
// when the frame is too narrow for one. The buttons show and trigger the
// router's actions (their state, check mark and tip follow the action).

#include "shell/frame/core/ButtonBar.h"
#include "shell/frame/core/ToolBarLayout.h"

#include <QWidget>

#include <functional>
#include <vector>

class QAction;
class QToolButton;

namespace tarlon::shell {

class CMainToolBar : public QWidget, public FlatToolbarHost
{
public:
    explicit CMainToolBar(QWidget* parent);

    // The buttons of a mode; actionFor gives each command's action.
    void setButtons(const std::vector<ToolButton>& buttons, const std::function<QAction*(int)>& actionFor);
    // Whether a button's tip may show now (the tips setting on and no
    // online status job running); without a rule they always may.
    void setTipRule(std::function<bool()> allowed) { m_tipsAllowed = std::move(allowed); }
    const CButtonBar& core() const { return m_core; }
    const std::vector<QToolButton*>& toolButtons() const { return m_toolButtons; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // ---- FlatToolbarHost: the tool buttons keep their own look ----
    framework::CommandState commandState(uint32_t command) override;
    void sendCommand(uint32_t command) override;
    void setMessageString(uint32_t) override {}
    void repaintButton(int) override {}
    void repaintBar() override { update(); }
    void setCapture(bool) override {}
    bool hasCapture() const override { return false; }
    bool mainWindowInForeground() const override { return true; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Wraps the buttons to the bar's width and places them.
    void relayout();
    QAction* actionOf(uint32_t command) const;

    CButtonBar m_core;
    std::vector<ToolButton> m_buttons;
    std::vector<QToolButton*> m_toolButtons; // nullptr for a separator
    int m_height = 0;
    std::function<bool()> m_tipsAllowed;
};

} // namespace tarlon::shell
