/*
 * Pins the text forms of 16-bit and 32-bit constants, durations, clock times and dates against
 * hand-worked words, in both directions. Values of 32 bits travel as two words, the low word first
 * in the argument lists. Refusal shows as false from the constant parsers and as -1 from the S5
 * time, time-of-day and date parsers. Where a sweep needs expected values, they come from a
 * separate calculation: kgValue for KG numbers, std::chrono for dates.
 */
#include "stl/ConstantFormats.h"
#include "stl/TimeFormats.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <clocale>

using namespace tarlon::stl;

TEST(ConstantFormats, FormatTexts)
{
    EXPECT_EQ(FormatKM(0x0F0F), "00001111 00001111");
    EXPECT_EQ(FormatKH(0x00AB), "00AB");
    EXPECT_EQ(FormatDH(0xABCD, 0x1234), "1234ABCD");
    EXPECT_EQ(FormatKY(0x0CFF), "012,255");
    EXPECT_EQ(FormatKC("AB", 1, true), "'AB'");
    EXPECT_EQ(FormatKF(0x8000), "-32768");
    EXPECT_EQ(FormatKF(0x000C), "+00012");
    EXPECT_EQ(FormatDecimal32(0x1170, 0x0001), "+70000");
    // The top digit is the time base and the lower three are the BCD count, so 0x2123 is count 123
    // in base 2.
    EXPECT_EQ(FormatKT(0x2123), "123.2");
    EXPECT_EQ(FormatKZ(0x0045), "045");
}

TEST(ConstantFormats, ParseAcceptsAndRefuses)
{
    uint16_t w = 0x5555;
    EXPECT_TRUE(ParseKM("0000 1111", w, 16));
    EXPECT_EQ(w, 0x000F);
    w = 0x5555;
    // Seventeen digits overflow a word, an empty text has no digits, and 2 is not binary.
    for (const char* bad : { "10101010101010101", "", "0012" })
        EXPECT_FALSE(ParseKM(bad, w, 32)) << bad;
    EXPECT_EQ(w, 0x5555) << "a refused text leaves the word alone";

    EXPECT_FALSE(ParseKF("32768", w, 6));
    EXPECT_TRUE(ParseKF("-32768", w, 6));
    EXPECT_EQ(w, 0x8000);
    EXPECT_FALSE(ParseKY("12,256", w));
    EXPECT_FALSE(ParseKY("12", w));
    EXPECT_TRUE(ParseKY("12,255", w));
    EXPECT_EQ(w, 0x0CFF);

    EXPECT_TRUE(ParseKT("123.2", w));
    EXPECT_EQ(w, 0x2123);
    // Refused for a letter in the count, a base above 3, and a count of four digits.
    for (const char* bad : { "12A.2", "123.4", "1234.1" })
        EXPECT_FALSE(ParseKT(bad, w)) << bad;
    EXPECT_FALSE(ParseKZ("09A", w, 3));
    EXPECT_TRUE(ParseKZ("045", w, 3));
    EXPECT_EQ(w, 0x0045);

    // A hexadecimal text beyond one word is refused, not cut to its low word.
    EXPECT_FALSE(ParseHex("12345", w, 5));
    EXPECT_TRUE(ParseHex("FFFF", w, 4));
    EXPECT_EQ(w, 0xFFFF);
    uint16_t low = 0;
    uint16_t high = 0;
    EXPECT_TRUE(ParseDH("1234 ABCD", low, high, 9));
    EXPECT_EQ(high, 0x1234);
    EXPECT_EQ(low, 0xABCD);

    std::string chars;
    uint8_t words = 0;
    // Quotes and semicolon are dropped, and the odd third character is padded with a blank to fill
    // the second word.
    EXPECT_TRUE(ParseKC("'ABC';", true, chars, words, 10));
    EXPECT_EQ(chars, "ABC ");
    EXPECT_EQ(words, 2);
}

TEST(ConstantFormats, KgInS5Mode)
{
    struct Row
    {
        uint32_t bits;
        const char* text;
    };
    // The top byte is a signed exponent e, the low 24 bits a signed mantissa m, and the value is m
    // * 2^(e-23). For 0x07640000, 0x640000 * 2^-16 = 100. The text reads as 0.1000000 * 10^3.
    const Row rows[] = {
        { 0x01400000, "+1000000+01" }, // 1.0
        { 0x00800000, "-1000000+01" }, // -1.0
        { 0x00400000, "+5000000+00" }, // 0.5
        { 0x07640000, "+1000000+03" }, // 100.0
        { 0x80000000, "+0000000+00" }, // zero
    };
    for (const Row& r : rows) {
        EXPECT_EQ(FormatKG(uint16_t(r.bits), uint16_t(r.bits >> 16), false), r.text);
        uint16_t low = 0;
        uint16_t high = 0;
        ASSERT_TRUE(ParseKG(r.text, low, high, 16, false)) << r.text;
        EXPECT_EQ((uint32_t(high) << 16) | low, r.bits) << r.text;
    }
    uint16_t low = 1;
    uint16_t high = 1;
    EXPECT_FALSE(ParseKG("+2000000+39", low, high, 16, false));
    // The largest value shows at the clamp and reads back as that value.
    EXPECT_EQ(FormatKG(0xFFFF, 0x7F7F, false), "+1701412+39");
    // Seven digits round the largest value, about 1.7014116e38, up to 1.701412e38, so the parser
    // has to accept a text slightly above its range.
    ASSERT_TRUE(ParseKG("+1701412+39", low, high, 16, false));
    EXPECT_EQ(high, 0x7F7F);
    EXPECT_EQ(low, 0xFFFF);
    // Unlike a refused KM text, a blank KG text clears both words.
    EXPECT_FALSE(ParseKG("   ", low, high, 3, false));
    EXPECT_EQ(low | high, 0);
}

namespace {

double kgValue(uint32_t bits)
{
    const int e = int8_t(bits >> 24);
    int32_t m = int32_t(bits & 0xFFFFFF);
    // Sign-extends the 24-bit mantissa: 0x800000 becomes -8388608, which with e = 0 gives -1.0.
    if (m & 0x800000)
        m -= 0x1000000;
    return std::ldexp(double(m), e - 23);
}

} // namespace

TEST(ConstantFormats, KgReadsBackTheValueItShows)
{
    // Every mantissa shape at a spread of exponents: the seven digits of the
    // text give the value back to within the last bits of the mantissa (the
    // text cannot hold all 24 bits; a value next to a power of two may come
    // back as that power with the next exponent).
    for (int e = -127; e <= 126; e += 7) {
        for (uint32_t m : { 0x400000u, 0x400001u, 0x555555u, 0x7FFFFFu, 0x800000u, 0xBFFFFFu, 0xA00000u }) {
            const uint32_t bits = (uint32_t(uint8_t(int8_t(e))) << 24) | m;
            const std::string text = FormatKG(uint16_t(bits), uint16_t(bits >> 16), false);
            uint16_t low = 0;
            uint16_t high = 0;
            ASSERT_TRUE(ParseKG(text, low, high, 16, false)) << text;
            const uint32_t back = (uint32_t(high) << 16) | low;
            const double v = kgValue(bits);
            // Rounding to seven digits costs up to 5e-7 of the value and one mantissa step up to
            // 2.4e-7, together just under the 8e-7 allowed.
            EXPECT_NEAR(kgValue(back), v, std::fabs(v) * 8e-7) << text;
            const uint32_t mb = back & 0xFFFFFF;
            EXPECT_NE((mb >> 23) & 1, (mb >> 22) & 1) << text << ": mantissa not normalised";
        }
    }
}

TEST(ConstantFormats, KgInS7ModeAndWithoutTheLocale)
{
    // A German locale prints a decimal comma; the texts must not follow it.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string the pointer refers to.
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // 0x3FC00000 is 1.5 as an IEEE single. In this mode the point follows the first digit, so the
    // exponent is +00 where S5 mode would show +01.
    EXPECT_EQ(FormatKG(0x0000, 0x3FC0, true), "+1500000+00");
    EXPECT_EQ(FormatKG(0x0000, 0xBFC0, true), "-1500000+00");
    EXPECT_EQ(FormatKG(0x0000, 0x0000, true), "+0000000+00");
    uint16_t low = 1;
    uint16_t high = 1;
    EXPECT_TRUE(ParseKG("+1500000+00", low, high, 16, true));
    EXPECT_EQ(high, 0x3FC0);
    EXPECT_EQ(low, 0);
    // The locale is process-wide; the checks above use EXPECT, so a failure still reaches this
    // restore.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(TimeFormats, S5Time)
{
    EXPECT_EQ(ParseS5Time("1S500MS"), 0x0150);
    EXPECT_EQ(FormatS5Time(0x0150), "1S500MS");
    EXPECT_EQ(FormatS5Time(0x2015), "15S");
    // Excess milliseconds are cut: 999 steps of 10 ms. The next line needs 1000 such steps, so it
    // moves to base 1, 100 steps of 100 ms.
    EXPECT_EQ(ParseS5Time("9999MS"), 0x0999);
    EXPECT_EQ(ParseS5Time("10S"), 0x1100);
    EXPECT_EQ(ParseS5Time("15ms"), 0x0001);
    EXPECT_EQ(ParseS5Time("2H46M30S"), 0x3999);
    // The limit is 999 steps of 10 s, or 9990 s; this is 10020 s.
    EXPECT_EQ(ParseS5Time("2H47M"), -1);
    EXPECT_EQ(FormatS5Time(0), "");
}

TEST(TimeFormats, TimeAndTimeOfDay)
{
    EXPECT_EQ(FormatTime(90061001u), "1D 1H 1M 1S 1MS");
    EXPECT_EQ(FormatTime(0), "");
    EXPECT_EQ(ParseTime("2M30S"), 150000u);
    EXPECT_EQ(ParseTime("1S500MS"), 1500u);
    EXPECT_EQ(FormatTimeOfDay(45296789u), "12:34:56.789");
    EXPECT_EQ(ParseTimeOfDay("12:34:56.789"), 45296789);
    EXPECT_EQ(ParseTimeOfDay("25:00:00.000"), -1);
    EXPECT_EQ(ParseTimeOfDay("23:60:00.000"), -1);
}

TEST(TimeFormats, DatesAgreeWithTheCalendarOverTheWholeRange)
{
    using namespace std::chrono;
    const sys_days epoch = year { 1990 } / January / 1;
    for (uint32_t n = 0; n <= 65535; ++n) {
        const year_month_day ymd { epoch + days { n } };
        char expected[16];
        std::snprintf(expected, sizeof expected, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()),
            unsigned(ymd.day()));
        const std::string text = FormatDate(n);
        // ASSERT ends the sweep at the first wrong day instead of reporting thousands.
        ASSERT_EQ(text, expected) << n;
        ASSERT_EQ(ParseDate(text), int32_t(n)) << text;
    }
    EXPECT_EQ(ParseDate("1990-13-01"), -1);
    EXPECT_EQ(ParseDate("1993-02-31"), -1) << "a day the month does not have";
    EXPECT_EQ(ParseDate("1989-12-31"), -1);
}

TEST(TimeFormats, DateAndTime)
{
    uint8_t bytes[8] = {};
    ParseDateAndTime("95-03-14-12:30:45.123", bytes);
    // BCD bytes; the last holds the final millisecond digit above the weekday, counted from Sunday
    // as 1, so 0x33 is digit 3 and a Tuesday.
    const uint8_t expected[8] = { 0x95, 0x03, 0x14, 0x12, 0x30, 0x45, 0x12, 0x33 };
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), std::vector<uint8_t>(expected, expected + 8));
    EXPECT_EQ(FormatDateAndTime(bytes), "95-03-14-12:30:45.123");
    // Two-digit years below 90 are 20yy: 2024-02-29 was a Thursday (5).
    ParseDateAndTime("24-02-29-00:00:00.000", bytes);
    EXPECT_EQ(bytes[7] & 15, 5);
}
