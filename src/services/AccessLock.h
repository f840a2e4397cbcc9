#pragma once

// The access password of the installation: the lock every guarded command
// asks, and the form in which the password is kept in the settings
// ("Einstellungen", "Password"). Protection is on while "Passwort benützen"
// is set or a password is stored. An operation class is a kind bit (1 files,
// 2 PLC, 4 settings, 8 editing, 16 blocks), with 128 added when the
// operation is carried out; 128 alone is the program settings, the only
// class that asks for the password.
//
// The stored form is a salted one-way hash (PBKDF2-HMAC-SHA-256 with a work
// factor): "$pbkdf2-sha256$i=ROUNDS$SALT$HASH", salt and hash in base64. Two
// stores of one password differ, and nothing turns the text back into the
// password. Settings files of earlier versions hold a reversible scrambled
// form (three characters "a", "A".."K", "0"..":" a byte); such an entry is
// replaced on reading by a hash of the scrambled text itself (marked
// "$pbkdf2-sha256-scrambled$"), which the same password still opens.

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

// The stored form of a password: a new salt each call; an empty password
// stays empty (no password).
std::string PasswortSecure(const std::string& plain);

// Whether entered is the password of stored (either hashed form, compared in
// constant time). An empty stored text matches only an empty entry; a text
// of no known form matches nothing.
bool PasswordMatches(const std::string& entered, const std::string& stored);

// A stored text as it is kept from now on: the scrambled form of earlier
// versions becomes its hash; a hash or an empty text stays as it is.
std::string UpgradeStoredPassword(const std::string& stored);

// The scrambled form of earlier versions, for reading their settings.
std::string ScrambledPassword(const std::string& plain);
bool IsScrambledPassword(const std::string& stored);

// 0 when the operation may run, 1 when it is refused. ask shows the
// password entry and gives the entered text, false when it was cancelled.
int IsAccessLocked(int accessClass, bool usePassword, const std::string& storedPassword,
    const std::function<bool(std::string&)>& ask);

} // namespace tarlon::shell
