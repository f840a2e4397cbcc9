/*
 * Shows a list of ToolButton entries as child QToolButtons, while m_core works out where each one
 * goes. m_buttons, m_toolButtons and the items of m_core run in step by index; a separator has a
 * null button and is painted by the bar itself. setButtons() rebuilds the lists and calls
 * relayout(), which also runs at each resize and sets both the button geometry and the bar's
 * height. Commands from m_core reach the QAction of the matching button.
 */
#include "shell/frame/MainToolBar.h"

#include <QAction>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>

namespace tarlon::shell {

namespace {

constexpr int kIconSize = 16;

} // namespace

CMainToolBar::CMainToolBar(QWidget* parent)
    : QWidget(parent)
    , m_core(*this)
{
    setObjectName(QStringLiteral("MainToolBarButtons"));
    m_core.borderLeft = 0;
    m_core.borderTop = 0;
    m_core.borderRight = 0;
    m_core.borderBottom = 0;
    // The size every button takes, as the style draws a tool button.
    QToolButton probe;
    // The probe is never shown; it is set up like the real buttons so that its size hint, which
    // depends on the style, fits them.
    probe.setAutoRaise(true);
    probe.setIconSize(QSize(kIconSize, kIconSize));
    probe.setToolButtonStyle(Qt::ToolButtonIconOnly);
    probe.setIcon(QIcon(QPixmap(kIconSize, kIconSize)));
    // Square: the bar's rows measure every button by its height.
    const QSize hint = probe.sizeHint().expandedTo(QSize(kIconSize + 6, kIconSize + 6));
    // At least 22 by the floor above; a hint of 24 by 22 makes every button 24 by 24.
    const int side = std::max(hint.width(), hint.height());
    m_core.SetSizes({ side, side }, { kIconSize, kIconSize - 1 });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CMainToolBar::setButtons(const std::vector<ToolButton>& buttons, const std::function<QAction*(int)>& actionFor)
{
    // The button whose click changed the active window and so the bar is
    // still in its click: the old buttons leave the bar now and go once
    // their events have returned.
    for (QToolButton* old : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        // Without a parent the old buttons are no longer found as children by the next call, even
        // if their deletion is still pending.
        old->setParent(nullptr);
        old->deleteLater();
    }
    m_toolButtons.clear();
    m_buttons = buttons;
    for (const ToolButton& b : m_buttons) {
        if (b.isSeparator()) {
            // The null keeps the indexes of both lists equal, which relayout() and actionOf() rely
            // on.
            m_toolButtons.push_back(nullptr);
            continue;
        }
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIconSize(QSize(kIconSize, kIconSize));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setDefaultAction(actionFor(b.command));
        button->installEventFilter(this);
        // A child added to a parent that is already visible stays hidden until it is shown.
        button->show();
        m_toolButtons.push_back(button);
    }
    relayout();
}

void CMainToolBar::relayout()
{
    std::vector<uint32_t> ids;
    ids.reserve(m_buttons.size());
    for (const ToolButton& b : m_buttons)
        ids.push_back(uint32_t(b.command));
    m_core.LayoutButtons(ids.data(), int(ids.size()), { width(), window() ? window()->height() : 0 });
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        // Done before the rectangles are read below, so that the positions are taken with the
        // separators' own style and width in place.
        if (m_buttons[i].isSeparator())
            m_core.SetButtonInfo(int(i), 0, flat_style::kSeparator, kSeparatorWidth);
    }
    int bottom = 0;
    for (size_t i = 0; i < m_toolButtons.size(); ++i) {
        const BarRect r = m_core.GetItemRect(int(i));
        bottom = std::max(bottom, r.bottom);
        if (QToolButton* button = m_toolButtons[i])
            button->setGeometry(r.left, r.top, r.width(), r.height());
    }
    // The rows the layout counted, or more where wide buttons need them:
    // no button is ever cut off.
    const int height = std::max({ m_core.barSize().height, bottom + m_core.borderBottom, m_core.buttonSize().height });
    if (height != m_height) {
        // Stored before setFixedHeight(), whose resize event calls relayout() again: the nested
        // call then finds the same height and stops there.
        m_height = height;
        setFixedHeight(height);
        updateGeometry();
    }
    update();
}

QSize CMainToolBar::sizeHint() const
{
    // One row of every button.
    int length = 0;
    // Neighbours share one pixel, so each adds its width less 1 and the last pixel is added at the
    // end: three buttons of 22 take 3 * 21 + 1 = 64.
    for (const ToolButton& b : m_buttons)
        length += (b.isSeparator() ? kSeparatorWidth : m_core.buttonSize().width) - 1;
    return { std::max(length + 1, m_core.buttonSize().width), std::max(m_height, m_core.buttonSize().height) };
}

QSize CMainToolBar::minimumSizeHint() const
{
    // One button wide, so the bar may become narrower than its single row and relayout() can use
    // more rows.
    return { m_core.buttonSize().width, std::max(m_height, m_core.buttonSize().height) };
}

framework::CommandState CMainToolBar::commandState(uint32_t command)
{
    framework::CommandState state;
    if (QAction* action = actionOf(command)) {
        state.enabled = action->isEnabled();
        // An action that cannot be checked, or a command without a button, leaves the default
        // state as it is.
        if (action->isCheckable())
            state.checked = action->isChecked();
    }
    return state;
}

void CMainToolBar::sendCommand(uint32_t command)
{
    if (QAction* action = actionOf(command))
        action->trigger();
}

QAction* CMainToolBar::actionOf(uint32_t command) const
{
    // The first button with the command wins if it occurs twice; separators are passed over
    // because their entry is null.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (uint32_t(m_buttons[i].command) == command && m_toolButtons[i])
            return m_toolButtons[i]->defaultAction();
    return nullptr;
}

bool CMainToolBar::eventFilter(QObject* watched, QEvent* event)
{
    // The tips showed with the setting off and while a status job ran.
    if (event->type() == QEvent::ToolTip && m_tipsAllowed && !m_tipsAllowed()) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CMainToolBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width can change the number of rows and with it the height.
    relayout();
}

void CMainToolBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (!m_buttons[i].isSeparator())
            continue;
        const BarRect r = m_core.GetItemRect(int(i));
        QStyleOption option;
        option.initFrom(this);
        option.rect = QRect(r.left, r.top, r.width(), r.height());
        // Tells the style that the bar runs horizontally, so it draws the separator as an upright
        // line.
        option.state |= QStyle::State_Horizontal;
        style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &painter, this);
    }
}

} // namespace tarlon::shell
