#pragma once

// The search of the whole program: the last search and replacement texts,
// their options and where the running search stands. The editors' find and
// replace, the find across the blocks of a program and the find dialog all
// read and write this one state, so that the next search starts with what
// the user typed last.

#include "common/Geometry.h"

#include <string>

namespace tarlon::stl {

struct SearchState
{
    std::string searchText;
    std::string replaceText;
    // The dialog's checks: option 1 case sensitive, option 2 the operand
    // search (blanks ignored), option 3 a further field option; options 4
    // (replace all) and 5 (confirm each replacement) only in replacing.
    int option1 = 0;
    int option2 = 1;
    int option3 = 0;
    int option4 = 0;
    int option5 = 1;
    // Where the next search starts: 0 forwards from the current line, 1
    // backwards, 2 from the first line, 3 within a range (SearchMode).
    int startMode = 0;
    int replaceMode = 0; // 1 while the last dialog was the replace dialog
    int searchRunning = 0; // 1 while a search across blocks steps through a block
    int matchShown = 0; // 1 while a match is highlighted for a question
    bool silent = false; // replacing asks no "not found" question
    int currentLine = 0;
    int matchColumn = 0;
    int matchLength = 0;
    // The screen area of the shown match: a question box keeps clear of it.
    RectL placeRect;

    // The search options as the line search takes them (SearchOption).
    unsigned flags() const { return unsigned(option1 + 2 * option2 + 4 * option3); }
};

SearchState& searchState();

} // namespace tarlon::stl
