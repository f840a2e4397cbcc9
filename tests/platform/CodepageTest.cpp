/*
 * Pins the conversions between Windows-1252, UTF-8 and the DOS character set, and the case
 * mapping, by literal bytes. Input that cannot be converted yields '?' instead of an error, so the
 * length of the result matters as much as its text.
 */
#include "platform/Codepage.h"

#include <gtest/gtest.h>

using namespace tarlon::platform;

TEST(Codepage, Cp1252RoundTripsEveryByte)
{
    std::string all;
    // Zero is left out; bytes without an assigned character, such as 0x81, must still come back.
    for (int b = 1; b < 256; ++b)
        all.push_back(char(b));
    const std::string utf8 = cp1252ToUtf8(all);
    EXPECT_TRUE(isValidUtf8(utf8));
    EXPECT_EQ(utf8ToCp1252(utf8), all);
}

TEST(Codepage, KnownCharacters)
{
    EXPECT_EQ(cp1252ToUtf8("\x80"), "\xE2\x82\xAC"); // euro sign
    EXPECT_EQ(cp1252ToUtf8("Gr\xFC\xDF"), "Gr\xC3\xBC\xC3\x9F");
    EXPECT_EQ(utf8ToCp1252("\xE2\x82\xAC \xC3\x84"), "\x80 \xC4");
}

TEST(Codepage, UnrepresentableAndMalformedBecomeReplacement)
{
    // One valid character of three bytes gives one '?'. The literal is split because "\x83b" would
    // be read as one longer escape.
    EXPECT_EQ(utf8ToCp1252("a\xE2\x98\x83" "b"), "a?b"); // snowman
    EXPECT_EQ(utf8ToCp1252("a\xC3"), "a?"); // truncated sequence
    EXPECT_EQ(utf8ToCp1252("\xC0\x80"), "??"); // overlong NUL
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80")); // surrogate
}

TEST(Codepage, DosUmlautTable)
{
    const std::string windows = "\xC4\xD6\xDC\xE4\xF6\xFC\xDF\xA7 plain";
    const std::string dos = windowsToDos(windows);
    EXPECT_EQ(dos, "\x8E\x99\x9A\x84\x94\x81\xE1\x15 plain");
    EXPECT_EQ(dosToWindows(dos), windows);
}

TEST(Codepage, CaseWithoutLocale)
{
    EXPECT_EQ(cp1252ToUpper("abc\xE4\xF6\xFC"), "ABC\xC4\xD6\xDC");
    EXPECT_EQ(cp1252ToLower("ABC\xC4\xD6\xDC"), "abc\xE4\xF6\xFC");
    // 0xF7 sits among the lower-case letters, so a plain subtraction of 0x20 would turn it into
    // the multiplication sign 0xD7.
    EXPECT_EQ(cp1252ToUpper("\xDF\xF7"), "\xDF\xF7"); // sharp s and division sign stay
    EXPECT_TRUE(equalsNoCase("Passwort ben\xFCtzen", "PASSWORT BEN\xDCTZEN"));
    EXPECT_FALSE(equalsNoCase("ab", "abc"));
}
