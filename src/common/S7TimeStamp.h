#pragma once

// The 6-byte time stamp of S7 blocks and of the STEP 7 tables that list
// them: milliseconds since midnight (32 bits) and days since 1 January 1984
// (day 0, 16 bits), both big-endian, in local time.

#include "platform/ByteOrder.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <sys/time.h>

namespace tarlon {

using S7Stamp = std::array<uint8_t, 6>;

inline S7Stamp S7StampOf(int year, int month, int day, int hour, int minute, int second, int ms)
{
    // Days from the civil date (proleptic Gregorian), relative to 1984-01-01.
    const auto daysFromCivil = [](int y, int m, int d) {
        y -= m <= 2 ? 1 : 0;
        const int era = (y >= 0 ? y : y - 399) / 400;
        const int yoe = y - era * 400;
        const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe - 719468;
    };
    const int days = daysFromCivil(year, month, day) - daysFromCivil(1984, 1, 1);
    S7Stamp stamp{};
    storeBe32(stamp.data(), uint32_t(ms + 1000 * second + 60000 * minute + 3600000 * hour));
    storeBe16(stamp.data() + 4, uint16_t(days));
    return stamp;
}

inline S7Stamp S7StampNow()
{
    timeval now{};
    ::gettimeofday(&now, nullptr);
    std::tm local{};
    const std::time_t seconds = now.tv_sec;
    ::localtime_r(&seconds, &local);
    return S7StampOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
        int(now.tv_usec / 1000));
}

} // namespace tarlon
