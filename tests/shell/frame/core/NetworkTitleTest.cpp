// The network title dialog's rules: the number offered only by a title line
// that carries one, the check box that sets and clears the line's flag at
// once, and the range of the number.

#include "shell/frame/core/NetworkTitle.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tarlon;
using namespace tarlon::shell;
namespace nt = tarlon::shell::network_title;

namespace {

stl::TextLine titleLine(uint32_t number, uint16_t field, bool flagged)
{
    stl::TextLine line;
    std::memset(&line, 0, sizeof line);
    line.libFlags = flagged ? nt::kNumberFlag : 0;
    line.libNumber[0] = uint8_t(number >> 16);
    line.libNumber[1] = uint8_t(number >> 8);
    line.libNumber[2] = uint8_t(number);
    line.network = field;
    return line;
}

} // namespace

TEST(NetworkTitle, NumberOfTheTitleLine)
{
    const stl::TextLine numbered = titleLine(123456, 1, true);
    EXPECT_EQ(nt::LineNumber(numbered), 123456);
    const nt::Shown shown = nt::Initial(&numbered, 7);
    EXPECT_TRUE(shown.checkBoxShown && shown.checked && shown.numberShown);
    EXPECT_EQ(shown.number, 123456);

    // The line must be the first network's; the flag must be set.
    for (const stl::TextLine& line : { titleLine(5, 2, true), titleLine(5, 1, false) }) {
        const nt::Shown s = nt::Initial(&line, 7);
        EXPECT_TRUE(s.checkBoxShown);
        EXPECT_FALSE(s.checked || s.numberShown);
        EXPECT_EQ(s.number, 7);
    }
    // A folder name: neither the check box nor the number.
    const nt::Shown folder = nt::Initial(nullptr, 0);
    EXPECT_FALSE(folder.checkBoxShown || folder.numberShown);
}

TEST(NetworkTitle, CheckBoxChangesTheLineAtOnce)
{
    stl::TextLine line = titleLine(42, 0, false);
    line.libFlags |= 0x80;
    nt::Shown s = nt::Toggle(&line, true, 0);
    EXPECT_TRUE(s.numberShown);
    EXPECT_EQ(s.number, 42);
    EXPECT_EQ(line.libFlags, 0x82);
    EXPECT_EQ(line.flags, 0) << "the statement flags stay";
    s = nt::Toggle(&line, false, 42);
    EXPECT_FALSE(s.numberShown);
    EXPECT_EQ(line.libFlags, 0x80);
}

TEST(NetworkTitle, NumberRange)
{
    EXPECT_EQ(nt::ParseNumber("0"), 0);
    EXPECT_EQ(nt::ParseNumber(" 999999 "), 999999);
    EXPECT_FALSE(nt::ParseNumber("1000000"));
    EXPECT_FALSE(nt::ParseNumber("-1"));
    EXPECT_FALSE(nt::ParseNumber("12a"));
    EXPECT_FALSE(nt::ParseNumber(""));
}
