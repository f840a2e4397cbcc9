#pragma once

// An editor window of a block as the find and replace across the blocks of
// a program reaches it: its lines, its caret and edit line, the match shown
// in it, one found text replaced through its own line check, and its
// window brought forward or closed.

#include "stl/TextLine.h"

#include <string_view>

namespace tarlon::directory {

class SearchedEditor
{
public:
    virtual ~SearchedEditor() = default;
    virtual stl::LineList* lines() = 0;
    // The window is the statement-list editor (a graphic view is not
    // searched).
    virtual bool isStatementList() const = 0;
    // Commits the edit line; false when its check refused it.
    virtual bool commitCaretLine() = 0;
    virtual int caretLine() const = 0;
    virtual void activate() = 0;
    // Caret to the match and the match highlighted; the match's screen
    // rectangle goes into the shared search state.
    virtual void showMatch(int line, int column, int length) = 0;
    virtual void hideMatch() = 0;
    // The found text of a line replaced and the line committed through the
    // editor's check (one undo step); false when the check refused it (the
    // line is then as it was).
    virtual bool replaceMatch(int line, int column, int length, std::string_view text) = 0;
    // Closes the window (the editor's own save question is not asked: its
    // changes stay in the program only when the user saves them).
    virtual void close() = 0;
};

} // namespace tarlon::directory
