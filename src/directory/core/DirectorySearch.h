#pragma once

// The search bar of the block directory without a window: the row of a
// typed block name (type to find), the total length of the selected rows,
// and the length panes of the directory.

#include "common/SharedTypes.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarlon::directory {

class DirectoryRows;

namespace cmd {
inline constexpr int kGoToSearch = 15140;
inline constexpr int kFindTyped = 15144;
inline constexpr int kSelectionLength = 15145;
inline constexpr int kPaneAllLength = 15046;
inline constexpr int kPanePlcLength = 15044;
inline constexpr int kPaneSelectedLength = 15043;
inline constexpr int kPaneInsert = 15197;
inline constexpr int kPaneLine = 15261;
inline constexpr int kPaneColumn = 15174;
} // namespace cmd

// The typed text as the search compares it: its first 8 characters, every
// blank removed, upper case.
std::string NormalizeTypedName(std::string_view text);
// The first row whose block name (in either of its two widths, blanks
// removed) begins with the typed text; an empty text gives the first row.
// None when no row matches.
std::optional<size_t> FindTypedRow(const DirectoryRows& rows, std::string_view typed);

// The length of the marked rows, for the status line: how many and their
// words, as the directory counts (text 5897), or that none is marked (5110).
std::string SelectionLengthText(const DirectoryRows& rows);

// The text of a length pane over a program's whole key list: " " when the
// sum is 0, the sum in words ("%ldW") up to 999999 (all keys) or 99999 (PLC
// types, selected keys), else in kilowords ("%ldkW").
std::string LengthPaneText(int paneId, std::span<const BlockKey> keys, bool s7Mode);

// The status bar's panes while the directory is the active window: the
// insert pane shows the insert text, the line and column panes are empty,
// the length panes as above; none for the frame's own panes.
std::optional<std::string> DirectoryPaneText(
    int paneId, std::span<const BlockKey> keys, bool s7Mode, const std::string& insertText);

} // namespace tarlon::directory
