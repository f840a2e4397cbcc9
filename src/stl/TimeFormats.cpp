/*
 * Converts the time and date constants between their text and binary forms. S5TIME and TIME share
 * one pass that collects numbers by unit letter, while dates and clock times are read with a
 * TextScanner whose fields start at 0 and keep that value after a mismatch. Day numbers and
 * calendar dates are worked out from the same cumulative month tables and leap day terms, so the
 * parsing and formatting sides have to change together.
 */
#include "stl/TimeFormats.h"

#include "stl/TextScan.h"

#include <cmath>

namespace tarlon::stl {

namespace {

// Entry m - 1 holds the days before month m, and entry 12 the length of the year. The difference
// of two neighbours is a month's length: 59 - 31 = 28 for a common February.
constexpr int kCumulativeCommon[13] = { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365 };
constexpr int kCumulativeLeap[13] = { 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366 };

const int* cumulative(int year)
{
    return IsLeapYear(year) ? kCumulativeLeap : kCumulativeCommon;
}

struct TimeParts
{
    uint64_t days = 0;
    uint64_t hours = 0;
    uint64_t minutes = 0;
    uint64_t seconds = 0;
    uint64_t ms = 0;
};

// One pass over the text with a running number; letters end a part. 'D'
// counts only for TIME; for S5TIME it is an ignored character like any other.
TimeParts readTimeParts(std::string_view text, bool withDays)
{
    TimeParts parts;
    uint64_t number = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            // Caps the running number; further digits are dropped so that it cannot overflow.
            if (number < (uint64_t(1) << 40))
                number = number * 10 + uint64_t(c - '0');
            continue;
        }
        const char u = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
        if (u == 'D' && withDays) {
            parts.days = number;
        } else if (u == 'H') {
            parts.hours = number;
        } else if (u == 'M') {
            // "5M" is minutes but "5MS" milliseconds, so M looks one character ahead. The S is
            // skipped too, or it would store a 0 as seconds.
            const char next = i + 1 < text.size() ? text[i + 1] : '\0';
            if (next == 'S' || next == 's') {
                parts.ms = number;
                ++i;
            } else {
                parts.minutes = number;
            }
        } else if (u == 'S') {
            parts.seconds = number;
        } else {
            // An ignored character does not end the number: "1_000MS" reads as 1000 ms.
            continue;
        }
        // The next unit starts from 0; when a unit appears twice, the later value replaces the
        // earlier one.
        number = 0;
    }
    return parts;
}

void appendPart(std::string& out, uint64_t value, int width, const char* unit)
{
    // Parts that are 0 are left out, so a duration of 0 gives an empty text, which the parsers
    // read back as 0.
    if (value == 0)
        return;
    out += formatDecimal(int64_t(value), false, 1, width);
    out += unit;
}

} // namespace

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int Weekday(int year, int month, int day)
{
    // Zeller-like count from a Sunday: days since 1900-01-07 (a Sunday).
    static const int t[12] = { 0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4 };
    int y = year;
    // January and February count as the end of the previous year, so a leap day comes last in its
    // counting year. 1990-01-01 gives 2472 % 7 = 1, returned as 2, a Monday. The month must be
    // 1..12, as it indexes the table.
    if (month < 3)
        y -= 1;
    const int w = (y + y / 4 - y / 100 + y / 400 + t[month - 1] + day) % 7; // 0 = Sunday
    return w + 1;
}

int32_t ParseS5Time(std::string_view text)
{
    const TimeParts p = readTimeParts(text, false);
    const uint64_t total = p.ms + (p.seconds + (p.minutes + p.hours * 60) * 60) * 1000;
    uint64_t count = 0;
    int base = 0;
    // Takes the finest base whose count still fits three digits and cuts off the rest: 12345 ms
    // becomes count 123 in base 1, the word 0x1123, which formats as "12S300MS".
    if (total < 10000) {
        count = total / 10;
        base = 0;
    } else if (total < 100000) {
        count = total / 100;
        base = 1;
    } else if (total < 1000000) {
        count = total / 1000;
        base = 2;
    } else {
        count = total / 10000;
        base = 3;
    }
    // Only the 10 s base can get here with too large a count; the longest time is 9990 s, or
    // 2H46M30S.
    if (count > 999)
        return -1;
    const uint32_t bcd = uint32_t(((count / 100) << 8) | (((count / 10) % 10) << 4) | (count % 10));
    return int32_t((uint32_t(base) << 12) | bcd);
}

std::string FormatS5Time(uint16_t word)
{
    const uint64_t count = (word & 15) + ((word >> 4) & 15) * 10 + ((word >> 8) & 15) * 100;
    static const uint64_t factor[4] = { 10, 100, 1000, 10000 };
    const uint64_t ms = count * factor[(word >> 12) & 3];
    std::string out;
    appendPart(out, ms / 3600000, 1, "H");
    appendPart(out, ms / 60000 % 60, 1, "M");
    appendPart(out, ms / 1000 % 60, 1, "S");
    appendPart(out, ms % 1000, 1, "MS");
    return out;
}

uint32_t ParseTime(std::string_view text)
{
    const TimeParts p = readTimeParts(text, true);
    // The cast keeps the low 32 bits of the total, so the largest time without wrapping is
    // 49D17H2M47S295MS.
    return uint32_t(p.ms + (p.seconds + p.hours * 3600 + p.days * 86400 + p.minutes * 60) * 1000);
}

std::string FormatTime(uint32_t ms)
{
    std::string out;
    appendPart(out, ms / 86400000u, 1, "D");
    appendPart(out, ms / 3600000u % 24, 2, "H");
    appendPart(out, ms / 60000u % 60, 2, "M");
    appendPart(out, ms / 1000u % 60, 2, "S");
    appendPart(out, ms % 1000u, 2, "MS");
    return out;
}

int32_t ParseDate(std::string_view text)
{
    TextScanner scan(text);
    int64_t year = 0;
    int64_t month = 0;
    int64_t day = 0;
    // A text that breaks off leaves the later parts at 0, and a month or day of 0 is refused
    // below: "1992-12" gives -1.
    if (scan.decimal(year) && scan.literal('-') && scan.decimal(month) && scan.literal('-'))
        scan.decimal(day);
    if (month < 1 || month > 12)
        return -1;
    if (year < 1990 || year > 2200)
        return -1;
    const int y = int(year);
    const int* cum = cumulative(y);
    const int daysInMonth = cum[month] - cum[month - 1];
    if (day < 1 || day > daysInMonth)
        return -1;
    // Whole years, then days before the month, then the day counted from 0. The next terms add the
    // leap days of finished years from 1992 on and take away the one 2100 does not have.
    // 1993-01-01 is 3 * 365 + 1 = 1096.
    int64_t n = (year - 1990) * 365 + cum[month - 1] + day - 1;
    if (year > 1992)
        n += (year - 1989) / 4;
    if (year > 2100)
        n -= (year - 2001) / 100;
    // This is the real upper limit, reached on 2169-06-06; the year check above is wider.
    if (n < 0 || n > 65535)
        return -1;
    return int32_t(n);
}

std::string FormatDate(uint32_t day)
{
    const int64_t n = day;
    // A first guess at the years passed, which can be one year off either way; the two corrections
    // below settle it.
    const int64_t y = int64_t(std::trunc(double(n + 1) / 365.25));
    int64_t year = 1990 + y;
    int64_t d = n - y * 365;
    if (year > 1992)
        d -= (y + 1) / 4;
    if (year > 2100)
        d += (y - 11) / 100;
    // The guess was a year too far. Day 1095 gives y = 3 and d = -1, so the year goes back to 1992
    // and d becomes 365, which is December 31.
    if (d < 0) {
        year = 1989 + y;
        d += IsLeapYear(int(year)) ? 366 : 365;
    }
    const int64_t length = IsLeapYear(int(year)) ? 366 : 365;
    const int* cum = cumulative(int(year));
    // The guess was a year short, which happens after 2100 because that year has no leap day. Day
    // 41272 gives 2102 with d = 365, which becomes 2103-01-01.
    if (d >= length) {
        d -= length;
        year += 1;
        cum = cumulative(int(year));
    }
    int month = 1;
    // The last month starting on or before day d wins; d is at least 0 here, so January always
    // matches.
    for (int m = 0; m < 12; ++m)
        if (cum[m] <= d)
            month = m + 1;
    const int64_t dom = d - cum[month - 1] + 1;
    return formatDecimal(year, false, 4) + "-" + formatDecimal(month, false, 2) + "-" + formatDecimal(dom, false, 2);
}

int64_t ParseTimeOfDay(std::string_view text)
{
    TextScanner scan(text);
    int64_t h = 0;
    int64_t m = 0;
    int64_t s = 0;
    int64_t ms = 0;
    // Missing parts stay 0, so "12:30" is 12:30:00.000. The part behind the point is a count of
    // milliseconds, not a fraction: ".5" is 5 ms.
    if (scan.decimal(h) && scan.literal(':') && scan.decimal(m) && scan.literal(':') && scan.decimal(s)
        && scan.literal('.'))
        scan.decimal(ms);
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59 || ms < 0 || ms > 999)
        return -1;
    return ms + m * 60000 + h * 3600000 + s * 1000;
}

std::string FormatTimeOfDay(uint32_t ms)
{
    // The remainder by 24 wraps values of a day or more back into the clock range.
    return formatDecimal(ms / 3600000u % 24, false, 2) + ":" + formatDecimal(ms / 60000u % 60, false, 2) + ":"
        + formatDecimal(ms / 1000u % 60, false, 2) + "." + formatDecimal(ms % 1000u, false, 3);
}

void ParseDateAndTime(std::string_view text, uint8_t bytes[8])
{
    TextScanner scan(text);
    int64_t v[7] = { 0, 0, 0, 0, 0, 0, 0 };
    const char separators[6] = { '-', '-', '-', ':', ':', '.' };
    for (int i = 0; i < 7; ++i) {
        if (!scan.decimal(v[i]))
            break;
        if (i < 6 && !scan.literal(separators[i]))
            break;
    }
    // A remainder that is never negative, so each value fits its BCD byte: year 1995 gives 95, -1
    // gives 99 and month 13 gives 0.
    auto mod = [](int64_t a, int64_t m) { return uint8_t(((a % m) + m) % m); };
    bytes[0] = ByteToBcd(mod(v[0], 100));
    bytes[1] = ByteToBcd(mod(v[1], 13));
    bytes[2] = ByteToBcd(mod(v[2], 32));
    bytes[3] = ByteToBcd(mod(v[3], 24));
    bytes[4] = ByteToBcd(mod(v[4], 60));
    bytes[5] = ByteToBcd(mod(v[5], 60));
    bytes[6] = ByteToBcd(mod(v[6] / 10, 100));
    const int yy = mod(v[0], 100);
    // Two-digit years cover 1990 to 2089; the weekday depends on this choice of century.
    const int year = yy < 90 ? 2000 + yy : 1900 + yy;
    int month = mod(v[1], 13);
    int day = mod(v[2], 32);
    int weekday = 0;
    // A month of 0 would index in front of the table in Weekday, so the weekday stays 0 for an
    // incomplete date.
    if (month >= 1 && day >= 1)
        weekday = Weekday(year, month, day);
    bytes[7] = uint8_t((mod(v[6], 10) << 4) | weekday);
}

std::string FormatDateAndTime(const uint8_t bytes[8])
{
    // Byte 6 holds hundreds and tens, the high half of byte 7 the units: 0x12 and 0x33 give 123
    // ms. The weekday in the low half is not printed.
    const int ms = BcdToByte(bytes[6]) * 10 + (bytes[7] >> 4);
    return formatDecimal(BcdToByte(bytes[0]), false, 2) + "-" + formatDecimal(BcdToByte(bytes[1]), false, 2) + "-"
        + formatDecimal(BcdToByte(bytes[2]), false, 2) + "-" + formatDecimal(BcdToByte(bytes[3]), false, 2) + ":"
        + formatDecimal(BcdToByte(bytes[4]), false, 2) + ":" + formatDecimal(BcdToByte(bytes[5]), false, 2) + "."
        + formatDecimal(ms, false, 3);
}

} // namespace tarlon::stl
