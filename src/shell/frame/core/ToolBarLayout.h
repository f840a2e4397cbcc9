#pragma once

// The buttons of the main tool bar per tool-bar mode: no editor (0),
// status table or logger chart (1), graphic editor (2), statement-list
// editor (4). The bar has 48 slots; the groups of a mode are placed from
// slot 0 on. Images index the tool-bar strip of our own (resources/images).

#include <vector>

namespace tarlon::shell {

namespace bar_mode {
inline constexpr int kNoEditor = 0;
inline constexpr int kStatus = 1;
inline constexpr int kGraphic = 2;
inline constexpr int kStl = 4;
} // namespace bar_mode

struct ToolButton
{
    int command = 0; // 0: a separator
    int image = -1;
    bool isSeparator() const { return command == 0; }
};

inline constexpr int kToolBarSlots = 48;
inline constexpr int kSeparatorWidth = 12;

// The buttons of a mode, separators included; the add-on's group only
// while the project-control add-on is loaded.
std::vector<ToolButton> ToolBarButtons(int mode, bool addOnLoaded);

} // namespace tarlon::shell
