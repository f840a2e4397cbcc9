// The rules of the FB parameter, symbol and block choice dialogs without
// their windows: the parameter pages, the new names kept over page
// changes, OK only for an FB or FX, the characters of the symbol fields and
// the block choice's caption.

#include "editor/core/OptionDialogs.h"

#include "blocks/BlockTypes.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::editor;

namespace {

std::vector<stl::FbParamDecl> params(int count)
{
    std::vector<stl::FbParamDecl> out;
    for (int i = 0; i < count; ++i) {
        stl::FbParamDecl d;
        d.name = "P" + std::to_string(i + 1);
        d.typeText = "E BI";
        out.push_back(d);
    }
    return out;
}

} // namespace

TEST(FbParamChoice, PagesFollowTheParameterCount)
{
    FbParamChoice nine(params(9));
    EXPECT_EQ(nine.lastPage(), 1);
    EXPECT_TRUE(nine.pageEnabled(0));
    EXPECT_TRUE(nine.pageEnabled(1));
    EXPECT_FALSE(nine.pageEnabled(2));
    EXPECT_FALSE(nine.showPage(2));
    ASSERT_TRUE(nine.showPage(1));
    EXPECT_EQ(nine.name(0), "P9");
    EXPECT_EQ(nine.typeText(0), "E BI");
    for (int r = 1; r < FbParamChoice::kRowsPerPage; ++r)
        EXPECT_EQ(nine.name(r), "") << r;

    FbParamChoice none({});
    EXPECT_EQ(none.count(), 0);
    EXPECT_TRUE(none.pageEnabled(0));
    EXPECT_FALSE(none.pageEnabled(1));
    EXPECT_EQ(none.name(0), "");
}

// The dialog holds 40 parameters; an FB that declares more is cut to its
// first 40, and the caller is told so (it warns the user).
TEST(FbParamChoice, MoreThanFortyParametersAreCutToTheDialogsForty)
{
    FbParamChoice many(params(45));
    EXPECT_EQ(many.count(), 40);
    EXPECT_TRUE(many.truncated());
    EXPECT_EQ(many.lastPage(), 4);
    ASSERT_TRUE(many.showPage(4));
    EXPECT_EQ(many.name(7), "P40");
    EXPECT_EQ(many.newNames().size(), 40u);

    FbParamChoice fromCount(params(40), 52);
    EXPECT_TRUE(fromCount.truncated());
    EXPECT_FALSE(FbParamChoice(params(40), 40).truncated());
}

TEST(FbParamChoice, NewNamesSurvivePageChangesAndReachTheCaller)
{
    FbParamChoice c(params(12));
    c.setNewName(2, "NEU3");
    ASSERT_TRUE(c.showPage(1));
    c.setNewName(1, "ZEHNX"); // four characters at most
    c.setNewName(6, "NONE"); // past the last parameter
    ASSERT_TRUE(c.showPage(0));
    EXPECT_EQ(c.newName(2), "NEU3");
    ASSERT_TRUE(c.showPage(1));
    EXPECT_EQ(c.newName(1), "ZEHN");
    const std::vector<std::string> names = c.newNames();
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names[2], "NEU3");
    EXPECT_EQ(names[9], "ZEHN");
    EXPECT_EQ(names[0], "");
}

TEST(FbParamChoice, OkOnlyForAFunctionBlock)
{
    struct Row
    {
        const char* name;
        int32_t refused;
        uint8_t type;
    };
    const Row rows[] = {
        { "FB 10", 0, BlockType::FB },
        { "fx3", 0, BlockType::FX },
        { "OB 1", msg::kNoFunctionBlock, 0 },
        { "DB 10", msg::kNoFunctionBlock, 0 },
        { "FB 999", msg::kNoFunctionBlock, 0 },
        { "", msg::kNoFunctionBlock, 0 },
        { "xyz", msg::kNoFunctionBlock, 0 },
    };
    for (const Row& row : rows) {
        FbParamChoice c(params(2));
        c.blockName = row.name;
        BlockKey called {};
        EXPECT_EQ(c.CheckOk(false, called), row.refused) << row.name;
        if (row.refused == 0) {
            EXPECT_EQ(called.type, row.type) << row.name;
        }
    }
}

TEST(SymbolFields, OnlyTheEditorsCharactersGoIn)
{
    struct Row
    {
        int ch;
        bool umlauts;
        std::string made;
    };
    const Row rows[] = {
        { 'A', false, "A" },
        { '-', false, "-" },
        { '.', false, "." },
        { 167, false, "\xA7" },
        { 223, false, "ss" },
        { 196, false, "Ae" },
        { 252, false, "ue" },
        { 228, true, "\xE4" },
        { 3, false, "\x03" }, // copy
        { 22, false, "\x16" }, // paste
        { 8, false, "\x08" },
        { 24, false, "" }, // cut is dropped
        { 1, false, "" },
        { 200, false, "" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(SymbolFieldChar(row.ch, row.umlauts), row.made) << row.ch << " " << row.umlauts;
}

TEST(BlockChoice, CaptionNamesTheBlockInFiftyCharacters)
{
    EXPECT_EQ(BlockChoiceCaption("Datenformat von %s", "DB  10"), "Datenformat von DB  10");
    const std::string caption = BlockChoiceCaption("Datenformat von %s", std::string(60, 'X'));
    EXPECT_EQ(caption.size(), kBlockChoiceCaptionLength);
    // A format without a place for the name stays as it is.
    EXPECT_EQ(BlockChoiceCaption("Format", "DB 1"), "Format");
}
