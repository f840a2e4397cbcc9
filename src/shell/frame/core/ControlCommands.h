#pragma once

// The main frame's commands of the project-control add-on: the three
// working modes with their check marks, the user switch with the current
// user in its menu text, and the add-on's settings. They are enabled while
// the add-on is bound and the access lock leaves the settings open; the
// block directory's add-on commands (32771-32773, 32777) are never the
// frame's.

#include <string>
#include <string_view>

namespace tarlon::shell {

namespace control_command {
inline constexpr int kFirstMode = 32774; // mode 1
inline constexpr int kThirdMode = 32776; // mode 3
inline constexpr int kSwitchUser = 32778;
inline constexpr int kSettings = 32779;
inline constexpr int kSecondMode = 32780; // mode 2
// The menu text of the user switch; "%s" stands for the user.
inline constexpr int kUserTextFormat = 32781;
inline constexpr int kFrameCommands[] = { kFirstMode, kSecondMode, kThirdMode, kSwitchUser, kSettings };
} // namespace control_command

// The working mode a command chooses (1, 2 or 3); 0 for the others.
int ControlModeOf(int id);
// Whether id is one of the five commands the frame carries out.
bool IsFrameControlCommand(int id);
// Calls the add-on for the command.
void RunControlCommand(int id);
// The check mark: the mode the add-on answers is the command's.
bool IsControlCommandChecked(int id);
// The user switch's menu text: the format with the user between two
// blanks, or a single blank without a user or for a user text that opens
// with "(".
std::string ControlUserMenuText(std::string_view format, const char* user);

} // namespace tarlon::shell
