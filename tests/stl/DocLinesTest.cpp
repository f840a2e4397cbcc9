// Documentation text lines: network mark lines, Enter that splits a line at
// the caret, paragraphs re-flowed into lines of at most 80 characters, and
// the marks kept in step when networks are inserted or removed.

#include "StlTestSupport.h"

#include "stl/DocLines.h"
#include "stl/LineEdits.h"
#include "stl/LineSearch.h"
#include "stl/LineTypes.h"
#include "stl/TextBlocks.h"

#include <gtest/gtest.h>

using namespace tarlon::stl;
using tarlon::stl::test::S5Engine;

namespace {

TextLine docLine(const std::string& text, bool paragraphEnd)
{
    TextLine line = NewClearedLine();
    line.lineType = LtDocText;
    PutText(line, 0, text);
    line.textLength = uint8_t(text.size());
    if (paragraphEnd)
        line.text[text.size()] = char(kParagraphMark);
    return line;
}

std::string textOf(const TextLine& line)
{
    return std::string(line.text, line.textLength);
}

std::vector<unsigned> marks(LineList& list)
{
    std::vector<unsigned> out;
    for (TextLine& l : list) {
        unsigned n = 0;
        if (ParseMarkLine(std::string_view(l.text, kLineWidth), n))
            out.push_back(n);
    }
    return out;
}

} // namespace

TEST(DocLines, EnterSplitsAtTheCaret)
{
    S5Engine engine;
    LineList list { docLine("ABCDEF", true) };
    TextLine edited = list.front();
    const FormatContext context = MakeFormatContext(nullptr, BlockKey {});
    EXPECT_EQ(ApplyLineEdit(context, list, edited, list.front(), kKeyEnter, 3), 5);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(textOf(list.front()), "ABC");
    EXPECT_EQ(uint8_t(list.front().text[3]), kParagraphMark);
    EXPECT_EQ(textOf(list.back()), "DEF");
    EXPECT_EQ(uint8_t(list.back().text[3]), kParagraphMark);
}

TEST(DocLines, ParagraphsReflowIntoEightyColumns)
{
    S5Engine engine;
    // 85 characters without a mark, then a short line that ends the
    // paragraph.
    LineList list { docLine(std::string(85, 'a'), false), docLine("bc", true) };
    ReflowDocLines(list, list.front());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front().textLength, 80);
    EXPECT_EQ(textOf(list.back()), "aaaaabc");
    EXPECT_EQ(uint8_t(list.back().text[7]), kParagraphMark);
    // A line ending with its mark stops the flow.
    LineList ended { docLine("x", true), docLine("y", true) };
    ReflowDocLines(ended, ended.front());
    EXPECT_EQ(ended.size(), 2u);
}

TEST(DocLines, MarkLines)
{
    S5Engine engine;
    LineList list;
    TextLine end = NewClearedLine();
    end.lineType = LtDocText;
    end.text[0] = char(kTextEndMark);
    list.push_back(end);
    // Missing marks go in order, in front of the final end line; the index
    // is the new mark's (it was one too far behind the end line).
    EXPECT_EQ(InsertMarkLine(list, 3), 1);
    EXPECT_EQ(InsertMarkLine(list, 1), 1);
    EXPECT_EQ(marks(list), (std::vector<unsigned> { 1, 3 }));
    EXPECT_EQ(uint8_t(list.back().text[0]), kTextEndMark);
    const size_t size = list.size();
    EXPECT_EQ(InsertMarkLine(list, 3), 3) << "an existing mark: its index, nothing inserted";
    EXPECT_EQ(list.size(), size);
    // A network inserted behind network 1: the marks from 2 on move up.
    ShiftDocNetworkMarks(list, 1, 1);
    EXPECT_EQ(marks(list), (std::vector<unsigned> { 1, 2, 4 }));
    // Network 2 removed again with its text.
    ShiftDocNetworkMarks(list, 1, -1);
    EXPECT_EQ(marks(list), (std::vector<unsigned> { 1, 3 }));
    EXPECT_EQ(MarkText(12).substr(0, 7), "$12   @");
}

TEST(DocLines, JoiningLines)
{
    S5Engine engine;
    // Delete at the end of "AB": it flows into "CD".
    LineList list { docLine("AB", true), docLine("CD", true) };
    TextLine* caret = nullptr;
    int column = -1;
    TextLine edited = list.front();
    EXPECT_EQ(EditMarkLine(list, list.front(), edited, kKeyDeleteAtEnd, caret, column), 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(textOf(list.front()), "AB CD");
    // Backspace at the start of "GH": the previous line takes it, the caret
    // goes to the previous line's former end.
    list = { docLine("EF", true), docLine("GH", true) };
    edited = list.back();
    EXPECT_EQ(EditMarkLine(list, list.back(), edited, kKeyBackspace, caret, column), 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(caret, &list.front());
    EXPECT_EQ(column, 2);
    EXPECT_EQ(textOf(list.front()), "EF GH");
    // Nothing to join on the first line.
    edited = list.front();
    EXPECT_EQ(EditMarkLine(list, list.front(), edited, kKeyBackspace, caret, column), 0);
}
