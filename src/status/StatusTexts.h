#pragma once

// The texts of the language pack that the status tables parse and show:
// the 25 operand keywords (string 20359) and the 10 display-format names
// (string 20354), both separated by LF. The parser relies on their shape:
// bit keywords are one character, the select keywords two, a keyword that
// begins another stands after it, and the data-block select keyword is the
// two letters that begin the S7 forms "DBW", "DBB", "DBD" and "DBI".

#include <array>
#include <cstdint>
#include <string>

namespace tarlon::status {

namespace text {
inline constexpr uint32_t kFormatNames = 20354;
inline constexpr uint32_t kOperandKeywords = 20359;
} // namespace text

inline constexpr int kKeywordCount = 25;
inline constexpr int kFormatNameCount = 10;

// Keyword indices that the parser and the writers name.
namespace keyword {
inline constexpr int kDataBlock = 19;
inline constexpr int kDxBlock = 20;
} // namespace keyword

struct StatusTexts
{
    std::array<std::string, kKeywordCount> keywords;
    std::array<std::string, kFormatNameCount> formatNames;
};

// The texts of the current resource pack, read again when the pack
// changed.
const StatusTexts& statusTexts();

} // namespace tarlon::status
