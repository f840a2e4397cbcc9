#pragma once

// Text forms of the time and date constants (S5TIME, TIME, DATE,
// TIME_OF_DAY, DATE_AND_TIME). The prefixes "S5T#", "T#", "D#", "TOD#" and
// "DT#" belong to the statement patterns and declarations, not to these
// texts.
//
//   S5TIME         16-bit word: bits 0-11 three BCD digits (0..999),
//                  bits 12-13 the time base 10 ms, 100 ms, 1 s, 10 s
//   TIME           32-bit milliseconds, unsigned
//   DATE           day number, day 0 = 1990-01-01
//   TIME_OF_DAY    32-bit milliseconds since midnight
//   DATE_AND_TIME  8 BCD bytes: year (2 digits), month, day, hour, minute,
//                  second, ms hundreds+tens, ms units and weekday (1 Sunday)

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarlon::stl {

// "1H2M3S400MS" style; -1 when the count does not fit 999 in the 10 s base.
int32_t ParseS5Time(std::string_view text);
std::string FormatS5Time(uint16_t word);

// "1D2H3M4S5MS" style; never fails, unknown characters are ignored.
uint32_t ParseTime(std::string_view text);
std::string FormatTime(uint32_t ms);

// "1992-12-31"; -1 for a month outside 1..12, a day the month does not have,
// or a date outside the day numbers 0..65535.
int32_t ParseDate(std::string_view text);
std::string FormatDate(uint32_t day);

// "12:34:56.789"; -1 when a part is out of its range (hour above 23, minute
// or second above 59, milliseconds above 999).
int64_t ParseTimeOfDay(std::string_view text);
std::string FormatTimeOfDay(uint32_t ms);

// "95-03-14-12:30:45.123" to the 8 BCD bytes, weekday computed.
void ParseDateAndTime(std::string_view text, uint8_t bytes[8]);
std::string FormatDateAndTime(const uint8_t bytes[8]);

constexpr uint8_t BcdToByte(uint8_t b)
{
    return uint8_t((b & 15) + (b >> 4) * 10);
}
constexpr uint8_t ByteToBcd(uint8_t v)
{
    return uint8_t(((v / 10) << 4) | (v % 10));
}

bool IsLeapYear(int year);
// Weekday of a date: 1 Sunday .. 7 Saturday.
int Weekday(int year, int month, int day);

} // namespace tarlon::stl
