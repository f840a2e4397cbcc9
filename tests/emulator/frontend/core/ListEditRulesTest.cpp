// The editable list's rules: which cells open an edit, their limits, and
// texts cut to fit their cells.

#include "emulator/frontend/core/ListEditRules.h"

#include <gtest/gtest.h>

namespace tarlon::quorl::test {
namespace {

TEST(ListEditRules, onlyTheFirstFiveColumnsEditWithTheirLimits)
{
    ListEditRules rules;
    const int limits[] = { 10, 6, 4, 17, 80, 0 };
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(rules.editLimit(column), limits[column]) << column;
    // An edit keeps the whole text it starts with ("DB 255 DW 255").
    EXPECT_EQ(rules.editLimit(0, 13), 13);

    EXPECT_FALSE(rules.beginEdit(3, 5));
    EXPECT_FALSE(rules.isEditing());
    ASSERT_TRUE(rules.beginEdit(3, 2));
    EXPECT_EQ(rules.editRow(), 3);
    EXPECT_EQ(rules.editColumn(), 2);
    EXPECT_FALSE(rules.paintsSelected(true));
    EXPECT_FALSE(rules.drawsCell(3, 2));
    EXPECT_TRUE(rules.drawsCell(3, 1));

    EXPECT_EQ(rules.endEdit("0A", true), std::nullopt);
    EXPECT_FALSE(rules.isEditing());
    EXPECT_TRUE(rules.paintsSelected(true));
    rules.beginEdit(3, 2);
    EXPECT_EQ(rules.endEdit("", false), std::nullopt);
    rules.beginEdit(3, 2);
    EXPECT_EQ(rules.endEdit("0A", false), std::optional<std::string>("0A"));
}

TEST(ListEditRules, textsTooWideForTheirCellEndInDots)
{
    // Every character 5 pixels wide.
    const auto measure = [](std::string_view s) { return int(s.size()) * 5; };
    struct Case
    {
        const char* text;
        int width;
        const char* drawn;
    };
    const Case cases[] = {
        { "", 0, "" },
        { "MB 10", 25, "MB 10" },
        { "Kommentar", 40, "Komme..." },
        { "Kommentar", 39, "Komm..." },
        { "Kommentar", 20, "K..." }, // too narrow even for one: one stays
        { "Kommentar", 0, "K..." },
        { "K", 2, "K..." },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListEditRules::FitTextToWidth(c.text, c.width, measure), c.drawn) << c.text << " " << c.width;
}

} // namespace
} // namespace tarlon::quorl::test
