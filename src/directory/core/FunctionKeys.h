#pragma once

// The function keys of the block directory: what key k (0 to 7) does at
// the bar's current level, from the key's entry of the function-key table
// and the directory's own actions.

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

// One key of one level of the table.
struct FKeyEntry
{
    uint8_t kind = 0; // 0: no function at this level
    uint8_t next = 0; // below 0x80 the level to switch to, else the directory's action
    int32_t flags = 0; // bit 0: not while an online status job runs; bit 1: disabled
    std::string label;
};

// What the directory does for a key.
struct FKeyOutcome
{
    std::optional<int> level; // the bar switches to this level
    bool closeWindow = false; // the directory window closes (the bar is at level 9 first)
    std::vector<int> posts; // commands posted to the main window, in this order
    std::optional<int> openByNameMode; // open or create a block by name
    bool codeBlockStatus = false; // the status of the current row's code block
    bool help = false; // the program's help
    bool operator==(const FKeyOutcome&) const = default;
};

FKeyOutcome DirectoryFunctionKey(int level, int key, const FKeyEntry& entry, bool barVisible, bool statusRunning);

// The level the bar starts at when the directory gets the focus: 53 in S7
// mode, else 1.
int DirectoryStartLevel(bool s7Mode);

} // namespace tarlon::directory
