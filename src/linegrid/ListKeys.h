#pragma once

// The function keys of the list windows (cross-reference list, assignment
// plan, program structure): the level the function-key bar takes when a
// list window gets the focus or is closed, and what F2 and F8 do at the
// list levels.

namespace tarlon::lists {

struct ListKeyOutcome
{
    enum Action { None, OpenReference, Close } action = None;
    int level = -1; // the bar's new level, -1 unchanged
};

// A key's own action (the entry's negative values other than -2) at a
// level.
ListKeyOutcome ListFunctionKeyAction(int level, int key);
// The level the bar takes when a list window gets the focus.
int ListFocusLevel(int level);
// The level after the window was closed with 15053; -1 unchanged.
int ListCloseLevel(int level);

} // namespace tarlon::lists
