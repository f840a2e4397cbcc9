#pragma once

// The function keys of the block directory: what key k (0 to 7) does at
// the bar's current level, from the key's entry of the function-key table
// and the directory's own actions. While the bar is hidden the frame's
// commands give F1 the help and the other keys nothing.

#include "framework/CommandIds.h"
#include "framework/FunctionKeys.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarlon::directory {

namespace cmd {
inline constexpr int kFunctionKey0 = 1803; // to 1810
} // namespace cmd

namespace msg {
inline constexpr int32_t kStatusNeedsPlc = 5192;
} // namespace msg

// What the directory does for a key.
struct FKeyOutcome
{
    std::optional<int> level; // the bar switches to this level
    bool closeWindow = false; // the directory window closes (the bar is at level 9 first)
    std::vector<int> posts; // commands posted to the main window, in this order
    std::optional<int> openByNameMode; // open or create a block by name
    bool codeBlockStatus = false; // the status of the current row's code block
    bool operator==(const FKeyOutcome&) const = default;
};

// Key k at level L of the shown bar, from the key's entry of the table
// (its action: a level to switch to from 0 on, -2 the end of the program,
// any other negative value the directory's own action for the pair).
FKeyOutcome DirectoryFunctionKey(int level, int key, const framework::FKeyEntry& entry, bool statusRunning);

// The level the bar starts at when the directory gets the focus: 53 in S7
// mode, else 1.
int DirectoryStartLevel(bool s7Mode);

} // namespace tarlon::directory
