#pragma once

// The access password of the installation: the lock every guarded command
// asks, and the scrambled form in which the password is kept in the
// settings ("Einstellungen", "Password"). Protection is on while "Passwort
// benützen" is set or a password is stored. An operation class is a kind
// bit (1 files, 2 PLC, 4 settings, 8 editing, 16 blocks), with 128 added
// when the operation is carried out; 128 alone is the program settings,
// the only class that asks for the password.

#include <functional>
#include <string>

namespace tarlon::shell {

namespace access_class {
inline constexpr int kFiles = 1;
inline constexpr int kPlc = 2;
inline constexpr int kSettings = 4;
inline constexpr int kEdit = 8;
inline constexpr int kBlocks = 16;
inline constexpr int kPerform = 128;
} // namespace access_class

// The scrambled form: three printable characters for each byte.
std::string PasswortSecure(const std::string& plain);
// The plain form of a scrambled text; a trailing incomplete group is left
// out.
std::string PasswortDechiffre(const std::string& scrambled);

// 0 when the operation may run, 1 when it is refused. ask shows the
// password entry and gives the entered text, false when it was cancelled.
int IsAccessLocked(int accessClass, bool usePassword, const std::string& storedPassword,
    const std::function<bool(std::string&)>& ask);

} // namespace tarlon::shell
