#include "blocks/step7/ProjectTables.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

namespace tarlon::step7 {
namespace {

// The numeric fields of the tables are the texts printf makes of them:
// right-aligned in blanks, or filled with zeros behind the sign.
TEST(NumberFields, TextsAsPrintfMakesThem)
{
    for (const long long value : { 0LL, 7LL, -7LL, 42LL, -42LL, 123456789LL, -123456789LL, 99999999999LL, LLONG_MAX,
             LLONG_MIN }) {
        for (const int width : { -12, -1, 0, 1, 2, 5, 11, 20, 31, 32, 40 }) {
            SCOPED_TRACE(std::to_string(value) + " in " + std::to_string(width));
            char expected[32];
            std::snprintf(expected, sizeof expected, "%*lld", width, value);
            EXPECT_EQ(rightAligned(value, width), expected);
            std::snprintf(expected, sizeof expected, "%0*lld", width, value);
            EXPECT_EQ(zeroFilled(value, width), expected);
        }
    }
}

} // namespace
} // namespace tarlon::step7
