/*
 * Keeps the buttons of a flat bar and turns mouse events into style changes, repaints and
 * commands, all through the host. Each button's look lives in its style word; m_hot and m_pressed
 * name the button that carries the hover or the press and have to move together with those bits.
 * SetButtonStyle is the common path for single-button style changes and decides whether a repaint
 * is due. A press runs from OnLButtonDown through OnMouseMove to OnLButtonUp or OnCancelMode, and
 * the host is asked for the command's state again at both ends.
 */
#include "shell/frame/core/FlatToolbar.h"

namespace tarlon::shell {

namespace fs = flat_style;

CFlatToolbar::CFlatToolbar(FlatToolbarHost& host)
    : m_host(host)
{
}

bool CFlatToolbar::SetButtons(const uint32_t* ids, int count)
{
    // The old indices would point into the new button set, so hover and press are dropped before
    // it is filled.
    m_hot = -1;
    m_pressed = -1;
    m_buttons.assign(size_t(count > 0 ? count : 0), FlatButton {});
    // No repaint of the whole bar here; the caller fills the blank entries through SetButtonInfo,
    // which repaints one at a time.
    if (!ids)
        return true;
    // Separators take no image: ids 100, 0, 101 give image 0, a gap of 8 and image 1.
    int image = 0;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        FlatButton& b = m_buttons[i];
        b.command = ids[i];
        if (b.command == 0) {
            b.style = fs::kSeparator;
            b.image = kDefaultGap;
        } else {
            b.image = image++;
        }
    }
    m_host.repaintBar();
    return true;
}

int CFlatToolbar::CommandToIndex(uint32_t command) const
{
    // Separators made by SetButtons have command 0, so searching for 0 finds the first of them.
    // With duplicate commands the lowest index is returned.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].command == command)
            return int(i);
    return -1;
}

uint32_t CFlatToolbar::GetButtonStyle(int index) const
{
    return index >= 0 && index < buttonCount() ? m_buttons[size_t(index)].style : 0;
}

void CFlatToolbar::SetButtonStyle(int index, uint32_t style)
{
    if (index < 0 || index >= buttonCount())
        return;
    const uint32_t old = m_buttons[size_t(index)].style;
    if (old == style)
        return;
    m_buttons[size_t(index)].style = style;
    if (!((old & fs::kPressed) && (style & fs::kPressed)))
        m_host.repaintButton(index);
}

FlatButton CFlatToolbar::GetButtonInfo(int index) const
{
    return index >= 0 && index < buttonCount() ? m_buttons[size_t(index)] : FlatButton {};
}

void CFlatToolbar::SetButtonInfo(int index, uint32_t command, uint32_t style, int32_t image)
{
    if (index < 0 || index >= buttonCount())
        return;
    m_buttons[size_t(index)] = { command, style, image };
    m_host.repaintButton(index);
}

void CFlatToolbar::SetSizes(BarSize button, BarSize image)
{
    m_buttonSize = button;
    m_imageSize = image;
    m_host.repaintBar();
}

void CFlatToolbar::UpdateButton(int index)
{
    if (index < 0 || index >= buttonCount() || (m_buttons[size_t(index)].style & fs::kSeparator))
        return;
    ApplyState(index, m_host.commandState(m_buttons[size_t(index)].command));
}

void CFlatToolbar::OnUpdateCmdUI()
{
    for (int i = 0; i < buttonCount(); ++i)
        UpdateButton(i);
}

void CFlatToolbar::ApplyState(int index, const framework::CommandState& state)
{
    uint32_t style = GetButtonStyle(index) & ~fs::kDisabled;
    if (!state.enabled)
        style |= fs::kDisabled;
    SetButtonStyle(index, style);
    // The disabled bit is stored first because SetCheck reads the style again. A state without a
    // check value leaves the check bits as they are.
    if (state.checked)
        SetCheck(index, *state.checked ? 1 : 0);
}

void CFlatToolbar::SetCheck(int index, int check)
{
    // Sets the check box bit as well, so a button that once received a check state toggles on
    // later clicks.
    uint32_t style = (GetButtonStyle(index) & ~(fs::kChecked | fs::kIndeterminate)) | fs::kCheckBox;
    if (check == 1)
        style |= fs::kChecked;
    else if (check == 2)
        style |= fs::kIndeterminate;
    SetButtonStyle(index, style);
}

BarRect CFlatToolbar::GetItemRect(int index) const
{
    int pos = m_vertical ? borderTop : borderLeft;
    for (int i = 0; i < index && i < buttonCount(); ++i) {
        const FlatButton& b = m_buttons[size_t(i)];
        pos += (b.style & fs::kSeparator) ? b.image : (m_vertical ? m_buttonSize.height : m_buttonSize.width);
    }
    // An index past the end yields a blank entry, which counts as a normal button: with two
    // default buttons, index 2 gives 49 to 72, the place just after them.
    const FlatButton b = GetButtonInfo(index);
    const bool separator = (b.style & fs::kSeparator) != 0;
    if (m_vertical)
        return { borderLeft, pos, borderLeft + m_buttonSize.width, pos + (separator ? b.image : m_buttonSize.height) };
    return { pos, borderTop, pos + (separator ? b.image : m_buttonSize.width), borderTop + m_buttonSize.height };
}

int CFlatToolbar::HitTest(int x, int y) const
{
    for (int i = 0; i < buttonCount(); ++i)
        if (!(m_buttons[size_t(i)].style & fs::kSeparator) && GetItemRect(i).contains(x, y))
            return i;
    return -1;
}

BarSize CFlatToolbar::CalcFixedLayout() const
{
    int length = 0;
    for (int i = 0; i < buttonCount(); ++i) {
        const BarRect r = GetItemRect(i);
        length = m_vertical ? r.bottom : r.right;
    }
    // The max matters for an empty bar, where length stays 0: the default horizontal bar is then 6
    // wide and 28 high, its borders plus one button height.
    if (m_vertical)
        return { borderLeft + m_buttonSize.width + borderRight, std::max(length, borderTop) + borderBottom };
    return { std::max(length, borderLeft) + borderRight, borderTop + m_buttonSize.height + borderBottom };
}

bool CFlatToolbar::OnLButtonDown(int x, int y)
{
    const int index = HitTest(x, y);
    m_pressed = index;
    if (index < 0)
        return false;
    // The host may have disabled the command since the last update, so the state is fetched before
    // the press is decided.
    UpdateButton(index);
    const uint32_t style = GetButtonStyle(index);
    // The click is still reported as handled, but no press starts and no capture is taken.
    if (style & fs::kDisabled) {
        m_pressed = -1;
        return true;
    }
    // The hot bit goes with the style write below, so m_hot is reset directly and the button
    // changes its look in one step.
    if (m_hot == index)
        m_hot = -1;
    SetButtonStyle(index, (style & ~fs::kHot) | fs::kPressed);
    m_host.setCapture(true);
    m_host.setMessageString(m_buttons[size_t(index)].command);
    return true;
}

void CFlatToolbar::OnMouseMove(int x, int y)
{
    if (m_pressed >= 0) {
        // Capture lost during a press means that the release may never arrive, so the press ends
        // here without sending a command.
        if (!m_host.hasCapture()) {
            SetButtonStyle(m_pressed, GetButtonStyle(m_pressed) & ~fs::kPressed);
            m_pressed = -1;
            m_host.setMessageString(kIdlePrompt);
            return;
        }
        const uint32_t style = GetButtonStyle(m_pressed);
        // Only the bit follows the mouse; m_pressed stays, so coming back over the button sinks it
        // again.
        if (HitTest(x, y) == m_pressed)
            SetButtonStyle(m_pressed, style | fs::kPressed);
        else
            SetButtonStyle(m_pressed, style & ~fs::kPressed);
        return;
    }
    if (!m_host.mainWindowInForeground())
        return;
    const int index = HitTest(x, y);
    // Capture while over a button, so that the bar learns when the mouse
    // leaves it.
    if (index >= 0 && !m_host.hasCapture())
        m_host.setCapture(true);
    else if (index < 0 && m_host.hasCapture())
        m_host.setCapture(false);
    // Also covers moving over empty space with nothing hot, as both are -1.
    if (index == m_hot)
        return;
    if (index < 0) {
        setHot(-1);
        return;
    }
    if (GetButtonStyle(index) & fs::kDisabled)
        return;
    setHot(index);
}

void CFlatToolbar::OnMouseLeave()
{
    if (m_pressed < 0)
        setHot(-1);
}

void CFlatToolbar::setHot(int index)
{
    // The old button loses its hot bit before the new one gets it, so at most one is raised
    // through this path. Passing -1 just clears.
    if (m_hot >= 0)
        SetButtonStyle(m_hot, GetButtonStyle(m_hot) & ~fs::kHot);
    m_hot = index;
    if (m_hot >= 0)
        SetButtonStyle(m_hot, GetButtonStyle(m_hot) | fs::kHot);
}

void CFlatToolbar::OnLButtonUp(int x, int y)
{
    if (m_pressed < 0)
        return;
    if (m_host.hasCapture())
        m_host.setCapture(false);
    const int index = m_pressed;
    // Stays 0, meaning that nothing is sent, if the mouse is released elsewhere or the button
    // turns out to be disabled.
    uint32_t command = 0;
    uint32_t style = GetButtonStyle(index);
    if (HitTest(x, y) == index) {
        UpdateButton(index);
        style = GetButtonStyle(index);
        if (!(style & fs::kDisabled)) {
            command = m_buttons[size_t(index)].command;
            if (style & fs::kCheckBox) {
                // SetCheck leaves the checked bit clear for the indeterminate state, so a click
                // there leads to checked and the next one to unchecked.
                if (style & fs::kIndeterminate)
                    style &= ~fs::kIndeterminate;
                style ^= fs::kChecked;
            }
        }
    }
    m_host.setMessageString(kIdlePrompt);
    // Cleared before the command is sent, so mouse events that arrive while it runs find no press
    // in progress.
    m_pressed = -1;
    // The new look first: the command may refill the bar.
    SetButtonStyle(index, style & ~fs::kPressed);
    if (command != 0)
        m_host.sendCommand(command);
    // The command may have left fewer buttons, so the index is tested again. UpdateButton then
    // replaces the local toggle with the owner's state wherever the owner reports one.
    if (index < buttonCount()) {
        UpdateButton(index);
        m_host.repaintButton(index);
    }
}

void CFlatToolbar::OnCancelMode()
{
    if (m_pressed >= 0)
        SetButtonStyle(m_pressed, GetButtonStyle(m_pressed) & ~fs::kPressed);
    if (m_host.hasCapture())
        m_host.setCapture(false);
    // A later OnLButtonUp finds no press and returns at once, so a cancelled click sends no
    // command.
    m_pressed = -1;
}

ButtonLook CFlatToolbar::LookOf(uint32_t style)
{
    const bool pressed = (style & fs::kPressed) != 0;
    const bool checked = (style & fs::kChecked) != 0;
    const bool disabled = (style & fs::kDisabled) != 0;
    const bool indeterminate = (style & fs::kIndeterminate) != 0;
    ButtonLook look;
    look.sunken = pressed || checked;
    look.raised = (style & fs::kHot) != 0;
    look.glyphShift = look.sunken ? 1 : 0;
    look.glyph = pressed || !disabled;
    // A pressed button keeps its coloured glyph even when disabled and skips the effects below.
    // Checked and disabled without a press gives a sunken, dithered face with the embossed and
    // shadowed glyph shifted by 1.
    if (pressed)
        return look;
    look.embossed = disabled;
    look.shadowed = disabled || indeterminate;
    look.dithered = checked || indeterminate;
    return look;
}

} // namespace tarlon::shell
