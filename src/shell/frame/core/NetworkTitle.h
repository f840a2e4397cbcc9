#pragma once

// The rules of the network title dialog: the title (at most 32 characters)
// and the optional number (0 to 999999) of a network of a block. The
// network's title line says whether it carries a number: bit 0x02 of its
// library flags, the number big-endian in its three library number bytes,
// and its network number, which must be 1 (the first network's line
// carries the block's number) for the number to be offered. Without a
// title line (a new folder's name) there is neither the check box nor the
// number.

#include "stl/TextLine.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tarlon::shell::network_title {

inline constexpr uint8_t kNumberFlag = 0x02;
inline constexpr int32_t kMaxNumber = 999999;
inline constexpr size_t kMaxTitle = 32;

// The 24-bit number of a title line.
int32_t LineNumber(const stl::TextLine& line);
// The line is the first network's, which carries the number.
bool NumberOffered(const stl::TextLine& line);

struct Shown
{
    bool checkBoxShown = false;
    bool checked = false;
    bool numberShown = false;
    int32_t number = 0;
};

// What the dialog shows at its start.
Shown Initial(const stl::TextLine* line, int32_t number);
// The check box clicked: the number from the line and its flag set, or the
// number hidden and the flag cleared. The line changes at once, even when
// the dialog is then cancelled.
Shown Toggle(stl::TextLine* line, bool checked, int32_t number);
// The number typed: nullopt for a text that is no integer of 0 to 999999.
std::optional<int32_t> ParseNumber(const std::string& text);

} // namespace tarlon::shell::network_title
