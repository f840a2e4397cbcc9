// The directory's rules of the commands carried out elsewhere.

#include "directory/core/DirectoryRules.h"

#include "directory/core/BlockOrder.h"
#include "directory/core/ChangeJump.h"

namespace tarlon::directory {

namespace {

// Decides from a gathered state whether a command is enabled. RuledDirectoryCommands lists the ids
// and DirectoryCommandEnabled holds a case for each, so a new command needs both.
bool locked(const DirectoryRuleState& state, int accessClass)
{
    // Without a lock function nothing counts as locked.
    return state.locked && state.locked(accessClass);
}

} // namespace

std::span<const int> RuledDirectoryCommands()
{
    // The array must be static, because the returned span only points to it.
    static constexpr int kIds[]
        = { cmd::kSave, cmd::kClose, cmd::kChooseReference, cmd::kUndo, cmd::kRedo, cmd::kBlockOrder };
    return kIds;
}

std::optional<bool> DirectoryCommandEnabled(int id, const DirectoryRuleState& s)
{
    switch (id) {
    case cmd::kSave:
        // Only the lowest bit of the save slot counts.
        return (s.saveSlot & 1) && !s.statusRunning && !s.jobRunning && !locked(s, 1) && !s.busy;
    case cmd::kClose:
        return !s.busy;
    case cmd::kChooseReference:
        return s.online && !s.onlineEditorOpen && !locked(s, 4);
    case cmd::kUndo:
        return !s.undoEmpty && !locked(s, 8) && !s.busy;
    case cmd::kRedo:
        return !s.redoEmpty && !locked(s, 8) && !s.busy;
    case cmd::kBlockOrder:
        return true;
    default:
        return std::nullopt;
    }
}

} // namespace tarlon::directory
