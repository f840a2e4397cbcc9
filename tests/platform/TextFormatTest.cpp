/*
 * Checks the scanning of numbers at the start of a text and the filling of printf-like formats
 * with one argument. A scanner gives no value when no number is found, and ignores what follows
 * one. Formatting replaces the first conversion that suits the argument and copies the others as
 * they stand.
 */
#include "platform/TextFormat.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace tarlon::platform;

TEST(TextFormat, Scanners)
{
    EXPECT_EQ(scanLong(" 5000"), 5000);
    EXPECT_EQ(scanLong("-12abc"), -12);
    EXPECT_EQ(scanLong("+7"), 7);
    // Values beyond 32 bits stop at the nearest limit instead of wrapping.
    EXPECT_EQ(scanLong("99999999999"), 2147483647);
    EXPECT_EQ(scanLong("-99999999999"), -2147483647 - 1);
    EXPECT_FALSE(scanLong("lang"));
    EXPECT_FALSE(scanLong(""));
    EXPECT_FALSE(scanLong("- 1"));

    EXPECT_EQ(scanULong("7807"), 7807u);
    // A minus sign is accepted and wraps, so -1 becomes the largest value.
    EXPECT_EQ(scanULong("-1"), 0xFFFFFFFFu);
    EXPECT_FALSE(scanULong("x"));

    EXPECT_EQ(scanHex("C0A80001"), 0xC0A80001u);
    EXPECT_EQ(scanHex("0xff"), 0xFFu);
    EXPECT_EQ(scanHex(" a0001 rest"), 0xA0001u);
    EXPECT_EQ(scanHex("123456789"), 0xFFFFFFFFu);
    EXPECT_FALSE(scanHex("zz"));

    EXPECT_FLOAT_EQ(*scanFloat("1.5"), 1.5f);
    EXPECT_FLOAT_EQ(*scanFloat(" 1.50cm"), 1.5f);
    EXPECT_FLOAT_EQ(*scanFloat("100"), 100.0f);
    EXPECT_FLOAT_EQ(*scanFloat("-.5"), -0.5f);
    EXPECT_FALSE(scanFloat("breit"));
    EXPECT_FALSE(scanFloat("nan"));
    // A float out of range gives no value, unlike the integers, which are clamped.
    EXPECT_FALSE(scanFloat("1e99"));
}

// Numbers never take the desktop's decimal comma.
TEST(TextFormat, FixedAndHexFormats)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the returned text, so it is copied before the locale
    // changes.
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(formatFixed(1.5, 5, 2), " 1.50");
    EXPECT_EQ(formatFixed(100.0, 5, 1), "100.0");
    // The width is a minimum: 123.46 takes six characters although five were asked for.
    EXPECT_EQ(formatFixed(123.456, 5, 2), "123.46");
    // The comma ends the number even under the German locale, leaving 2.
    EXPECT_EQ(*scanFloat("2,5"), 2.0f);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(formatHex(0xA0001, 8), "000A0001");
    EXPECT_EQ(formatHex(0xC0A80001, 8), "C0A80001");
}

// Formats come from editable packs: only a conversion that fits the one
// argument is filled in, the rest stays as written, nothing runs away.
TEST(TextFormat, FormatsWithOneArgument)
{
    // The value 42 is 2A in hex and the character * in ASCII. Once it has been used, later
    // conversions stay as text, while %% still becomes a single percent sign.
    const std::pair<const char*, const char*> intCases[] = {
        { "Farbe %d", "Farbe 42" },
        { "%5d|%-5d|%05d", "   42|%-5d|%05d" },
        { "%04X h", "002A h" },
        { "%#x %o", "0x2a %o" },
        { "%c", "*" },
        { "100%% %d", "100% 42" },
        { "%s und %n", "%s und %n" },
        { "%*d", "%*d" },
        { "%999999999d", "%999999999d" },
        { "%.3d", "042" },
        { "%ld", "42" },
        { "ende %", "ende %" },
    };
    for (const auto& [format, expected] : intCases)
        EXPECT_EQ(formatWithInt(format, 42), expected) << format;
    EXPECT_EQ(formatWithInt("%d", -5), "-5");
    EXPECT_EQ(formatWithInt("%u", -1), "4294967295");
    EXPECT_EQ(formatWithInt("%+d", 5), "+5");
    // The result is cut at 255 characters, so here the number is never reached.
    EXPECT_EQ(formatWithInt(std::string(300, 'a') + "%d", 1).size(), 255u);

    EXPECT_EQ(formatWithString("Lese %s ...", "OB"), "Lese OB ...");
    EXPECT_EQ(formatWithString("[%-4s][%4s][%.1s]", "ab"), "[ab  ][%4s][%.1s]");
    // A conversion that does not suit the argument does not use it up, so the %s behind it is
    // still filled.
    EXPECT_EQ(formatWithString("%d %s", "x"), "%d x");
}
