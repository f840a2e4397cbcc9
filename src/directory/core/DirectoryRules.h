#pragma once

// When the directory enables the commands it does not carry out itself
// (save, close and the choice of the reference file go to the frame and
// the application) and its undo and redo, in one table: what the commands
// look at is gathered into a state a test can set.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace tarlon::directory {

namespace cmd {
inline constexpr int kSave = 57603;
inline constexpr int kClose = 57602;
inline constexpr int kChooseReference = 15096;
} // namespace cmd

struct DirectoryRuleState
{
    bool busy = false; // a job holds the connection
    bool statusRunning = false; // an online status or force job runs
    bool jobRunning = false; // a list or another long job works on the program
    bool online = false; // the program is the PLC's or the emulator's
    bool onlineEditorOpen = false; // an editor of an online program is open
    uint8_t saveSlot = 0; // the frame's command state of the save (row 0, slot 2)
    bool undoEmpty = true;
    bool redoEmpty = true;
    std::function<bool(int accessClass)> locked;
};

// The frame's command-state slot the save looks at.
inline constexpr int kSaveStateSlot = 2;

// The commands of the table.
std::span<const int> RuledDirectoryCommands();
// Whether the command is enabled; none for a command of no rule here.
std::optional<bool> DirectoryCommandEnabled(int id, const DirectoryRuleState& state);

} // namespace tarlon::directory
