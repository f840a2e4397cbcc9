/*
 * Wraps a flat button bar into rows for a given parent width. LayoutButtons stores that width,
 * works out the rows and the bar size and fills the buttons; GetItemRect then derives each place
 * from the stored width by walking over the buttons before it. Hit testing in the base class goes
 * through the same rectangles, so painting and clicking agree.
 */
#include "shell/frame/core/ButtonBar.h"

namespace tarlon::shell {

namespace fs = flat_style;

CButtonBar::CButtonBar(FlatToolbarHost& host)
    : CFlatToolbar(host)
{
}

bool CButtonBar::LayoutButtons(const uint32_t* ids, int count, BarSize parent)
{
    const int height = buttonSize().height;
    if (parent.width != 0) {
        m_parent = parent;
        if (borderTop < 0)
            borderTop = 0;
        // With 20 buttons of height 22 the length is 21 * 22 = 462; a parent 200 wide gives 2 full
        // rows and a remainder, so 3.
        const int length = (count + 1) * height;
        // A window wide enough for every button takes one row again.
        m_rows = parent.width < length ? length / parent.width + (length % parent.width ? 1 : 0) : 1;
        m_barSize = { borderLeft + parent.width + 1, m_rows * (height + 1) + borderTop + borderBottom };
    }
    if (!SetButtons(ids, count))
        return false;
    // Without ids nothing shows until the caller sets each button.
    if (!ids)
        for (int i = 0; i < buttonCount(); ++i)
            SetButtonInfo(i, 0, fs::kSeparator, i);
    return true;
}

BarRect CButtonBar::GetItemRect(int index) const
{
    const int height = buttonSize().height;
    const int limit = m_parent.width;
    const int start = borderLeft;
    int left = start;
    int top = borderTop;
    // Only a known parent width wraps.
    const auto wraps = [&](int edge) { return limit > 0 && edge >= limit; };
    // Neighbours overlap by one pixel. With the default sizes and a parent 60 wide, button 0
    // starts at 3 and button 1 at 25; the next start would be 47, and 47 + 21 reaches 60, so
    // button 2 opens the second row at left 3, top 26.
    for (int i = 0; i < index && i < buttonCount(); ++i) {
        if (wraps(left + height)) {
            top += height + 1;
            left = start;
        }
        const FlatButton& b = m_buttons[size_t(i)];
        left += ((b.style & fs::kSeparator) ? b.image : buttonSize().width) - 1;
        if (wraps(left + height - 1)) {
            top += height + 1;
            left = start;
        }
    }
    const FlatButton b = GetButtonInfo(index);
    const int width = (b.style & fs::kSeparator) ? b.image : buttonSize().width;
    return { left, top, left + width, top + height };
}

int CButtonBar::HitTest(int x, int y) const
{
    if (y < borderTop)
        return -1;
    return CFlatToolbar::HitTest(x, y);
}

} // namespace tarlon::shell
