#pragma once

// The undo and redo commands of the block directory: the directory undoes
// nothing itself; it opens the place of the newest change of the editors'
// shared undo (or redo) list, so that the user undoes it there. A block's
// change opens that block in its editor (its program's directory entry when
// the program is this one), or opens the other program it belongs to; a
// symbol table's change opens that symbol file for the program.

#include "common/SharedTypes.h"

#include <optional>
#include <string>

namespace tarlon {
class CS5Doc;
}

namespace tarlon::directory {

class ProgramDoc;

namespace cmd {
inline constexpr int kUndo = 57643;
inline constexpr int kRedo = 57644;
} // namespace cmd

// Where the newest change of a list was made.
struct ChangePlace
{
    char kind = 'A'; // 'A', '1', '2' a block editor, 'S' a symbol table
    std::string file; // the program's path, or the symbol file
    BlockKey block {};
};

// The editors' lists and the application's opening of files, as the
// directory needs them.
class ChangeJumpHost
{
public:
    virtual ~ChangeJumpHost() = default;
    // The newest entry of the undo list (of the redo list with redo); none
    // when the list is empty.
    virtual std::optional<ChangePlace> newestChange(bool redo) = 0;
    // The symbol file of a symbol table's change, for the program.
    virtual void openSymbolFile(CS5Doc& program, const std::string& file) = 0;
    // Another program document by its path (an open one comes forward).
    virtual void openProgram(const std::string& path) = 0;
};

// Commands 57643 (redo false) and 57644 (redo true).
void JumpToNewestChange(ProgramDoc& document, bool redo, ChangeJumpHost& host);

} // namespace tarlon::directory
