// The symbol comments of the operands into the statement comments.

#include "directory/core/SymbolComments.h"

#include "blocks/BlockNames.h"
#include "program/ProgramDoc.h"
#include "stl/FrontDoor.h"
#include "stl/LineTypes.h"
#include "stl/StlTestSupport.h"
#include "support/fakeplc/FakeAppContext.h"

#include "ProgramFixture.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::directory;
using namespace tarlon::test;

namespace {

// The comments of a block's statements, as listed without symbols.
std::vector<std::string> statementComments(ProgramDoc& doc, BlockKey key)
{
    std::vector<std::string> out;
    stl::LineListPtr lines = stl::BlockToLines(key, &doc.program(), false);
    EXPECT_TRUE(lines);
    if (!lines)
        return out;
    for (const stl::TextLine& line : *lines)
        if (stl::IsInstructionLineType(line.lineType))
            out.push_back(stl::test::field(line, stl::GetCommentCol(line.lineType), 255));
    return out;
}

} // namespace

TEST(SymbolComments, ShownSymbolCommentsBecomeTheStatementsOwn)
{
    stl::test::S5Engine engine;
    FakeAppContext app;
    ProgramDoc doc;
    doc.SetPathName("/w/ANLAGEST.S5D");
    const std::string longComment = "Taster Band eins vorne links am Tor";
    doc.program().SetSymbols({ symbols::MakeSymbolEntry("E0.0", "TASTER", longComment),
        symbols::MakeSymbolEntry("A4.0", "LAMPE", "") });
    BlockKey key = keyOf(16, 1);
    SetFormattedKeyName(key);
    // U E 0.0; = A 4.0; U E 0.1; BE
    const std::vector<uint8_t> body { 0xC0, 0x00, 0xC8, 0x04, 0xC1, 0x00, 0x65, 0x00 };
    std::vector<uint8_t> image(10, 0);
    image.insert(image.end(), body.begin(), body.end());
    doc.program().storeBlock(key, image);
    doc.program().RebuildKeyLists();
    ASSERT_EQ(statementComments(doc, key).size(), 4u);

    app.answer(msg::kSymbolCommentsQuestion, 1); // No: nothing changes
    EXPECT_FALSE(CopySymbolCommentsIntoBlocks(doc));
    EXPECT_FALSE(doc.program().IsContentChanged());

    ASSERT_TRUE(CopySymbolCommentsIntoBlocks(doc, false));
    const std::vector<std::string> comments = statementComments(doc, key);
    ASSERT_EQ(comments.size(), 4u);
    EXPECT_EQ(comments[0], "Taster Band eins vorne links am"); // cut to 32 characters
    EXPECT_EQ(comments[1], ""); // a symbol without comment
    EXPECT_EQ(comments[2], ""); // an operand without symbol keeps its own
    // The program is changed: closing it asks.
    EXPECT_TRUE(doc.program().IsContentChanged());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(stl::engine().settings.symbolComment);
}
