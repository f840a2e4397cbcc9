#pragma once

// Strings of the current resource pack (the user-interface language pack,
// or the pack a caller points the current one at for a while) and the
// helpers for strings that hold a list of entries separated by one
// character, such as the block-type names of string 20400. Entries count
// from 0. Texts are Windows-1252.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarlon::platform {

// The string of that id in the current resource pack; empty when there is
// none (or no pack).
std::string LoadResString(uint32_t id);
// The same, telling a missing string from an empty one.
std::optional<std::string> FindResString(uint32_t id);

// Entry n of a text whose entries are separated by the separator; empty
// when the text has no entry n. A text ending in the separator has an empty
// last entry.
std::string ExtractSubString(std::string_view text, int n, char separator);
// True when the text has an entry n.
bool HasSubString(std::string_view text, int n, char separator);
// Entry n of the string of that id.
std::string LoadSubString(uint32_t id, int n, char separator);

// The index of the entry of the list that is the longest prefix of the text,
// compared without regard to case; -1 when none is. Ties keep the earlier
// entry. FindLongestPrefix skips empty entries; FindLongestPrefixRes counts
// an empty entry as a match of length 0, and answers -1 for a missing
// string.
int FindLongestPrefix(std::string_view list, std::string_view text, char separator);
int FindLongestPrefixRes(uint32_t id, std::string_view text, char separator);

// A string used as a format with one argument, filled in without trusting
// the format (see platform/TextFormat.h).
std::string FormatResString(uint32_t id, long long value);
std::string FormatResString(uint32_t id, std::string_view value);

// The "%1" of a text replaced by the argument, every time it occurs.
std::string FormatString1(std::string_view text, std::string_view argument);

} // namespace tarlon::platform
