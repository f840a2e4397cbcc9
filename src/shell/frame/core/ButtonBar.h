#pragma once

// The main tool bar's rules: a flat bar whose buttons wrap into as many
// rows as the width of its parent window needs. The frame lays it out
// again whenever its button set or its own width changes; the window that
// shows the bar places each button at GetItemRect and takes the bar's
// height from barSize().

#include "shell/frame/core/FlatToolbar.h"

namespace tarlon::shell {

class CButtonBar : public CFlatToolbar
{
public:
    explicit CButtonBar(FlatToolbarHost& host);

    // Lays the bar out for count buttons in a parent of the size and
    // answers SetButtons' result. A parent narrower than (count + 1)
    // button heights takes as many rows as that length needs; a parent of
    // width 0 (not shown yet) keeps the bar's size.
    bool LayoutButtons(const uint32_t* ids, int count, BarSize parent);

    // The buttons placed row by row: a button that would reach the
    // parent's width starts the next row. The button height serves as the
    // width test for every button.
    BarRect GetItemRect(int index) const override;
    int HitTest(int x, int y) const override;

    BarSize barSize() const { return m_barSize; }
    int rows() const { return m_rows; }
    BarSize parentSize() const { return m_parent; }

private:
    BarSize m_parent;
    BarSize m_barSize;
    int m_rows = 1;
};

} // namespace tarlon::shell
