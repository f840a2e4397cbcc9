/*
 * Checks that CodePW and DecodePW are inverse to each other for eight-character passwords, with
 * short texts padded by blanks and long ones cut. The expected bytes come from a separate formula
 * in expanded.
 */
#include "tessik/model/Password.h"

#include <gtest/gtest.h>

namespace tarlon::tessik {
namespace {

// The coded bytes written out as sums of the padded characters.
CodedPassword expanded(std::string text)
{
    text.resize(8, ' ');
    const auto p = [&](int i) { return uint8_t(text[size_t(i)]); };
    const uint8_t k = 0x55;
    // From the third byte on, each one equals the coded byte two places before, XORed with its own
    // character and k; two k cancel out. For "abc", byte 0 is 0x61 ^ 0x55 = 0x34 and byte 2 is
    // 0x61 ^ 0x63 = 0x02.
    return {uint8_t(p(0) ^ k), uint8_t(p(1) ^ k), uint8_t(p(0) ^ p(2)), uint8_t(p(1) ^ p(3)),
            uint8_t(p(0) ^ p(2) ^ p(4) ^ k), uint8_t(p(1) ^ p(3) ^ p(5) ^ k),
            uint8_t(p(0) ^ p(2) ^ p(4) ^ p(6)), uint8_t(p(1) ^ p(3) ^ p(5) ^ p(7))};
}

TEST(Password, EmptyTextIsEightZeroBytes)
{
    // Empty text is not padded; eight blanks would start with 0x20 ^ 0x55 = 0x75.
    EXPECT_EQ(CodePW(""), CodedPassword{});
    const CodedPassword none{};
    EXPECT_EQ(DecodePW(none.data()), "");
}

TEST(Password, CodesAndDecodesPaddedTexts)
{
    for (const std::string text : {"abc", "GEHEIM12", "x", "Pa55 w0r"}) {
        SCOPED_TRACE(text);
        const CodedPassword coded = CodePW(text);
        EXPECT_EQ(coded, expanded(text));
        std::string padded = text;
        padded.resize(8, ' ');
        EXPECT_EQ(DecodePW(coded.data()), padded);
        EXPECT_EQ(CodePW(padded), coded);
    }
}

TEST(Password, AnyCodedBytesComeBack)
{
    for (uint32_t seed = 1; seed < 200; ++seed) {
        CodedPassword coded;
        for (size_t i = 0; i < coded.size(); ++i)
            coded[i] = uint8_t((seed * 2654435761u) >> (i * 3));
        const std::string text = DecodePW(coded.data());
        // DecodePW can return a shorter text, as for eight zero bytes, and such results are not
        // compared.
        if (text.size() == 8) {
            EXPECT_EQ(CodePW(text), coded) << seed;
        }
    }
}

TEST(Password, LongerTextIsCutToEight)
{
    EXPECT_EQ(CodePW("123456789"), CodePW("12345678"));
}

TEST(Password, ClearedBufferHoldsNothing)
{
    std::string plain = "secret";
    ClearPlainText(plain);
    EXPECT_TRUE(plain.empty());
}

} // namespace
} // namespace tarlon::tessik
