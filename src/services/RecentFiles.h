#pragma once

// The three lists of recently used files: programs (the PLC "AG" and the
// emulator "SIMUL" too), and beside each program its symbol file and its
// footer file, entry k of the companion lists belonging to program k. A
// companion that is not there is kept as a single blank, so that the lists
// stay in step. The menus show each list as up to ten numbered entries.

#include "settings/SettingsTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarlon::shell {

// 1 while adding a path moves the other entries down; 0 while it only
// replaces the first entry (a companion of the newest program). The open
// and save-as commands set it before they hand a path over.
extern int RecentAdvanceFlag;

namespace recent_list {
inline constexpr int kPrograms = 0;
inline constexpr int kSymbols = 1;
inline constexpr int kFooters = 2;
// The command id of each list's first entry; the others follow.
inline constexpr int kFirstCommand[3] = { 16201, 16101, 16001 };
inline constexpr int kEntries = RecentFileLists::kEntries;
} // namespace recent_list

std::array<std::string, RecentFileLists::kEntries>& recentList(RecentFileLists& lists, int list);
const std::array<std::string, RecentFileLists::kEntries>& recentList(const RecentFileLists& lists, int list);

// Puts the path first in a list (by RecentAdvanceFlag); its former index,
// or -1 when it was not in the list.
int AddToRecentList(RecentFileLists& lists, std::string_view path, int list, bool s7Mode);
// A program that was opened or saved: first in the program list, with its
// companions (those it had, else its conventional symbol file and no
// footer).
void AddToRecentFileList(RecentFileLists& lists, std::string_view path, bool s7Mode);
// Takes a program out of the lists with its companions (its file is gone);
// the entries behind it move up.
void RemoveRecentProgram(RecentFileLists& lists, int index);

// The menu texts of a list: "&1 " to "&9 ", then "1&0 ", and the entry
// without the program's folder prefix; the PLC and the emulator by their
// names alone.
std::vector<std::string> RecentMenuTexts(
    const std::array<std::string, RecentFileLists::kEntries>& list, std::string_view prefix);

} // namespace tarlon::shell
