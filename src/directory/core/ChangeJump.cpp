// The undo and redo commands of the block directory.

#include "directory/core/ChangeJump.h"

#include "program/ProgramDoc.h"

namespace tarlon::directory {

void JumpToNewestChange(ProgramDoc& document, bool redo, ChangeJumpHost& host)
{
    const std::optional<ChangePlace> place = host.newestChange(redo);
    if (!place)
        return;
    CS5Doc& program = document.program();
    switch (place->kind) {
    case 'S':
        host.openSymbolFile(program, place->file);
        return;
    case 'A':
    case '1':
    case '2':
        break;
    default:
        return;
    }
    if (place->file != program.GetPathName()) {
        host.openProgram(place->file);
        return;
    }
    // The program's own entry names the block as the directory lists it.
    BlockKey key = place->block;
    if (const BlockKey* listed = program.FindKey(key))
        key = *listed;
    programEditors().editBlock(document, key);
}

} // namespace tarlon::directory
