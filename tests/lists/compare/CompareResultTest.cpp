// The rules of the comparison's result and detail windows.

#include "lists/compare/CompareDialogs.h"

#include "CompareFixture.h"

#include "program/ProgramDoc.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tarlon;
using namespace tarlon::compare;
using namespace tarlon::compare::test;

namespace {

// Checks what the result and detail windows do with a finished comparison: which rows are marked,
// where the caret starts, which rows open a detail, and how stepping through the differences ends.
// The fixture stores three selected blocks in the source and two in the target, which gives one
// equal, one different and one missing row. compare() runs the comparison and hands the result to
// a core that the tests query by row index.
class ResultWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        source = std::make_unique<directory::ProgramDoc>();
        source->program().SetPathName("/w/QUELLEST.S5D");
        target.SetPathName("/w/ZIELSTST.S5D");
        CS5Doc& program = source->program();
        store(program, BlockType::PB, 1, kAnd00);
        store(program, BlockType::PB, 2, kAnd00, 0x80);
        store(program, BlockType::PB, 3, kAnd00);
        store(target, BlockType::PB, 1, kAnd00);
        // PB 2 differs twice: in the first statement and, through 0x82 against 0x80, in the block
        // header.
        store(target, BlockType::PB, 2, kAnd01, 0x82);
        selectAll(program);
        target.RebuildKeyLists();
    }
    // Each call runs a new comparison with default settings. The core is given the source document
    // itself, while the result is moved into it.
    std::unique_ptr<CompareResultCore> compare()
    {
        std::optional<CompareResult> result = ComparePrograms(source->program(), target, CompareSettings {});
        EXPECT_TRUE(result);
        return std::make_unique<CompareResultCore>(*source, std::move(*result), CompareSettings {});
    }

    stl::test::S5Engine engine;
    tarlon::test::FakeAppContext app;
    // Held by pointer so that a test can destroy the document while a result core still exists.
    std::unique_ptr<directory::ProgramDoc> source;
    CS5Doc target;
};

TEST_F(ResultWindow, MarksTheDifferingBlocksAndOpensOnlyTheirDetail)
{
    std::unique_ptr<CompareResultCore> result = compare();
    ASSERT_EQ(result->entries().size(), 3u); // PB 1 equal, PB 2 different, PB 3 missing
    EXPECT_FALSE(result->isMarked(0));
    EXPECT_TRUE(result->isMarked(1));
    EXPECT_FALSE(result->isMarked(2)) << "a missing block is not marked";
    // The caret starts on the first marked row, not on row 0.
    EXPECT_EQ(result->initialCaret(), 1u);
    EXPECT_EQ(result->titleText(), "Vergleich von QUELLEST.S5D mit ZIELSTST.S5D");

    EXPECT_FALSE(result->openDetail(0));
    EXPECT_EQ(app.asked(text::kEqual), 1);
    EXPECT_FALSE(result->openDetail(2));
    EXPECT_EQ(app.asked(text::kMissingBlock), 1);

    std::optional<CompareDetail> detail = result->openDetail(1);
    ASSERT_TRUE(detail);
    // The headers differ in the PG identification: a first line tells it.
    ASSERT_GT(detail->shownCount(), 2u);
    EXPECT_EQ(detail->shownLine(0).line().substr(1, 8), "BstKopf:");
    EXPECT_TRUE(detail->isMarked(0));
    // The detail opens on its first difference, here the header line.
    EXPECT_EQ(detail->caret(), 0u);
    // Next difference: the first statement; past the last one the caret stays.
    EXPECT_TRUE(detail->nextDifference());
    const size_t first = detail->caret();
    EXPECT_TRUE(detail->isMarked(first));
    while (detail->nextDifference()) { }
    const size_t last = detail->caret();
    EXPECT_FALSE(detail->nextDifference());
    EXPECT_EQ(detail->caret(), last);
    EXPECT_TRUE(detail->previousDifference());
    // Header line and first statement both differ, so there is an earlier difference to go back to
    // from the last one.
    EXPECT_LT(detail->caret(), last);
    EXPECT_EQ(detail->blockLabel(), "PB   002 in");
}

TEST_F(ResultWindow, OnlyDifferencesKeepsHeaderLines)
{
    std::unique_ptr<CompareResultCore> result = compare();
    // Set before openDetail, so that the detail is opened with the filter on.
    result->onlyDifferences = true;
    std::optional<CompareDetail> detail = result->openDetail(1);
    ASSERT_TRUE(detail);
    bool network = false;
    for (size_t row = 0; row < detail->shownCount(); ++row) {
        const CompareLine& line = detail->shownLine(row);
        // The second statement and BE are equal in both versions of PB 2, so they must be gone
        // from the list.
        EXPECT_TRUE(line.differs || line.header) << row;
        network = network || line.header;
    }
    EXPECT_TRUE(network) << "the network header stays in the list";
}

TEST_F(ResultWindow, ClosedSourceIsTold)
{
    std::unique_ptr<CompareResultCore> result = compare();
    // Destroys the document under the living core, whose source() must then be null instead of
    // pointing to the old object.
    source.reset();
    EXPECT_FALSE(result->source());
    // Row 1 is the one that opens otherwise, so the refusal comes from the closed source alone.
    EXPECT_FALSE(result->openDetail(1));
    EXPECT_EQ(app.asked(text::kSourceClosed), 1);
}

} // namespace
