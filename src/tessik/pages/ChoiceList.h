#pragma once

// Choice lists as the language pack holds them: one text of entries, each
// ended by a line feed (text after the last line feed is no entry).
// Positions count from 1. A page offers a list cut down for its module and
// stores a choice as the position of the same text in the setting's master
// list, so entries are matched by their text: the whole text first, and only
// when no entry has it, the first entry that begins with it (without regard
// to case), as the lists of the pack have always been searched.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::tessik {

// The entries of a list text.
std::vector<std::string> ChoiceItems(std::string_view text);
// The list text of that id in the current pack, cut into its entries.
std::vector<std::string> LoadChoiceItems(uint32_t id);

// The text without the entries at the given positions (counted in the text
// passed in; a position given twice is removed once, one beyond the last
// entry removes nothing). Each entry goes with its line feed.
std::string DeleteItemsFromList(std::span<const int> positions, std::string_view text);
std::string DeleteItemsFromList(std::initializer_list<int> positions, std::string_view text);

// The 1-based position of the entry with that text (see above); -1 when
// none matches or the text is empty.
int FindChoice(const std::vector<std::string>& items, std::string_view text);

// The entry at a 1-based position; empty when there is none.
std::string ChoiceAt(const std::vector<std::string>& items, int position);

// From a stored code (position in the master list) to the position of the
// same entry in the offered list, and back; -1 when either has no entry.
int CodeToPosition(const std::vector<std::string>& master, const std::vector<std::string>& offered, int code);
int PositionToCode(const std::vector<std::string>& master, const std::vector<std::string>& offered, int position);

} // namespace tarlon::tessik
