/*
 * Checks FormatText, a printf-like formatter over an argument list, against exact result strings.
 */
#include "blocks/TextFormat.h"

#include <gtest/gtest.h>

namespace tarlon {
namespace {

TEST(TextFormat, Conversions)
{
    EXPECT_EQ(FormatText("%s %3d", { "FB", 7 }), "FB   7");
    EXPECT_EQ(FormatText("FB %03d", { 7 }), "FB 007");
    EXPECT_EQ(FormatText("%04Xh", { 0xD0A1 }), "D0A1h");
    EXPECT_EQ(FormatText("%-4s|%5u|%x", { "ab", 42u, 255 }), "ab  |   42|ff");
    EXPECT_EQ(FormatText("%d %d", { -5 }), "-5 0"); // a missing argument counts as 0
    EXPECT_EQ(FormatText("100%% %q", { 1 }), "100% %q");
    // The h size cuts the value to 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(FormatText("%hd", { 70000 }), "4464");
    EXPECT_EQ(FormatText("%.2s%c", { "abc", 'Z' }), "abZ");
    // A format that ends inside a conversion gives a lone percent sign.
    EXPECT_EQ(FormatText("%5", {}), "%");
}

} // namespace
} // namespace tarlon
