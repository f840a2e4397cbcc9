#pragma once

// The rules of the program's own flat bars, without windows: a row of
// buttons, each a command id, a style word and an image index, whose look
// follows the mouse (a raised edge only while the mouse is over a button, a
// sunken edge while it is pressed or checked, an embossed glyph while it is
// disabled). The element palette and its group bars are made of it; the
// window that shows a bar forwards the mouse in client coordinates and
// paints each button as LookOf(style) says.
//
// Press tracking: a left button going down on an enabled button presses it
// and captures the mouse; the button stays pressed only while the mouse is
// over it; releasing over it sends its command (a check box toggles first),
// releasing anywhere else sends nothing. A disabled button never becomes
// hot or pressed.

#include "framework/CommandTable.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tarlon::shell {

namespace flat_style {
inline constexpr uint32_t kSeparator = 0x00000001; // no glyph, never hit
inline constexpr uint32_t kCheckBox = 0x00000002; // a click toggles the checked bit
inline constexpr uint32_t kGroup = 0x00000004; // a palette's group button
inline constexpr uint32_t kChecked = 0x00010000;
inline constexpr uint32_t kPressed = 0x00020000;
inline constexpr uint32_t kDisabled = 0x00040000;
inline constexpr uint32_t kIndeterminate = 0x00100000;
inline constexpr uint32_t kHot = 0x00800000;
} // namespace flat_style

// The status-bar prompt ids a bar sends its owner while a button is
// pressed: the command's own id, or the idle prompt when it is let go.
inline constexpr uint32_t kIdlePrompt = 0xE001;

struct FlatButton
{
    uint32_t command = 0;
    uint32_t style = 0;
    // The glyph's index in the bar's image well; a separator's width.
    int32_t image = 0;
};

struct BarRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const BarRect&) const = default;
};

struct BarSize
{
    int width = 0;
    int height = 0;
    bool operator==(const BarSize&) const = default;
};

// How a button of a style is painted.
struct ButtonLook
{
    bool sunken = false; // pressed or checked
    bool raised = false; // hot (drawn over a sunken edge)
    int glyphShift = 0; // 1: the glyph moves one pixel right and down
    bool glyph = true; // the glyph in its own colours
    bool embossed = false; // the highlight copy one pixel right and down (disabled)
    bool shadowed = false; // the glyph's shape in the shadow colour
    bool dithered = false; // the face in the checkerboard of face and highlight
    bool operator==(const ButtonLook&) const = default;
};

// What a bar asks of the window that shows it and of its owner.
class FlatToolbarHost
{
public:
    virtual ~FlatToolbarHost() = default;
    // The command's state as the owner's chain decides it now.
    virtual framework::CommandState commandState(uint32_t command) = 0;
    // The command sent to the owner.
    virtual void sendCommand(uint32_t command) = 0;
    // The prompt of a command (or kIdlePrompt) for the status bar.
    virtual void setMessageString(uint32_t id) = 0;
    virtual void repaintButton(int index) = 0;
    virtual void repaintBar() = 0;
    virtual void setCapture(bool capture) = 0;
    virtual bool hasCapture() const = 0;
    // The program's main window is the foreground window (hover only then).
    virtual bool mainWindowInForeground() const = 0;
};

class CFlatToolbar
{
public:
    explicit CFlatToolbar(FlatToolbarHost& host);
    virtual ~CFlatToolbar() = default;
    CFlatToolbar(const CFlatToolbar&) = delete;
    CFlatToolbar& operator=(const CFlatToolbar&) = delete;

    static constexpr int kDefaultGap = 8;

    // count entries; with ids every non-zero id is a button whose image
    // index counts the buttons so far and every zero a separator; without
    // ids every entry stays zero.
    bool SetButtons(const uint32_t* ids, int count);
    int buttonCount() const { return int(m_buttons.size()); }
    int CommandToIndex(uint32_t command) const;
    uint32_t GetButtonStyle(int index) const;
    // A changed style repaints the button, unless it stays pressed and the
    // change lies elsewhere.
    void SetButtonStyle(int index, uint32_t style);
    FlatButton GetButtonInfo(int index) const;
    void SetButtonInfo(int index, uint32_t command, uint32_t style, int32_t image);
    const std::vector<FlatButton>& buttons() const { return m_buttons; }

    void SetSizes(BarSize button, BarSize image);
    BarSize buttonSize() const { return m_buttonSize; }
    BarSize imageSize() const { return m_imageSize; }

    // Asks the owner for the button's state now and shows it.
    void UpdateButton(int index);
    // Every button's state from the owner.
    virtual void OnUpdateCmdUI();
    // A state as the command-state update shows it: enabling clears the
    // disabled bit; a check state makes the button a check box, 1 checked,
    // 2 indeterminate, 0 neither.
    void ApplyState(int index, const framework::CommandState& state);
    void SetCheck(int index, int check);

    // Layout: a row of buttons (a vertical bar a column), each advancing by
    // its width, a separator by its own width.
    virtual BarRect GetItemRect(int index) const;
    // The non-separator button at a client point, or -1.
    virtual int HitTest(int x, int y) const;
    void setVertical(bool vertical) { m_vertical = vertical; }
    // The bar's size for its buttons plus the borders.
    BarSize CalcFixedLayout() const;

    // The mouse, in client coordinates. OnLButtonDown answers false when no
    // button is under the point (the window's own handling follows).
    bool OnLButtonDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnLButtonUp(int x, int y);
    void OnCancelMode();
    // The mouse left the bar's window.
    void OnMouseLeave();

    int hotIndex() const { return m_hot; }
    int pressedIndex() const { return m_pressed; }

    static ButtonLook LookOf(uint32_t style);

    // Borders of the inside rectangle.
    int borderLeft = 3;
    int borderTop = 3;
    int borderRight = 3;
    int borderBottom = 3;

protected:
    FlatToolbarHost& host() { return m_host; }
    std::vector<FlatButton> m_buttons;

private:
    void setHot(int index);

    FlatToolbarHost& m_host;
    BarSize m_buttonSize { 23, 22 };
    BarSize m_imageSize { 16, 15 };
    int m_hot = -1;
    int m_pressed = -1;
    bool m_vertical = false;
};

} // namespace tarlon::shell
