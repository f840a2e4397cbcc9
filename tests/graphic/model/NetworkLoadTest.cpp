#include "graphic/model/Network.h"

#include "graphic/model/Classify.h"

#include "GraphicTestSupport.h"
#include "stl/LineTypes.h"

#include <gtest/gtest.h>

#include <span>

namespace tarlon::graphic {
namespace {

using test::FakeLibrary;
using test::GraphicEnvironment;
using test::picture;

// A network of a PB as the statement engine lists it and the graphic
// classification marks it: the header line, then statements "operation
// operand" with their element class.
struct Statement {
    const char* operation;
    const char* operand;
    uint32_t cls;
};

stl::LineList networkLines(std::initializer_list<Statement> statements)
{
    stl::LineList lines;
    stl::TextLine& header = lines.emplace_back(stl::NewClearedLine());
    header.lineType = stl::LtPbNetwork;
    header.network = 1;
    for (const Statement& s : statements) {
        stl::TextLine& line = lines.emplace_back(stl::NewClearedLine());
        line.lineType = stl::LtPbStatement;
        line.network = 1;
        line.instrClass = s.cls;
        stl::PutText(line, stl::GetOpCol(line.lineType), s.operation);
        stl::PutText(line, stl::GetOperandCol(line.lineType), s.operand);
    }
    return lines;
}

// The text of a one-row box cell (a contact or a coil) whose main slot holds
// an input bit.
std::string contact(uint16_t flags, int code, int byte, int bit)
{
    NetCell cell;
    cell.kind = CellBox;
    cell.flags = flags;
    cell.elementCode = code;
    cell.main.kind = 0x11;
    cell.main.value = byte;
    cell.main.bit = uint8_t(bit);
    std::string text;
    cell.SaveText(text);
    return text;
}

struct Ladder {
    explicit Ladder(bool lad = true) : library(lad) { network.SetBoxLibrary(&library); }

    // Converts the lines and answers the grid's size as "rows x columns".
    std::string convert(stl::LineList& lines)
    {
        network.SetLineList(&lines);
        network.BuildLayers(lines.begin(), lines.end());
        if (network.IsKop())
            network.ConvertLadLayers();
        else
            network.ConvertFbdLayers();
        int rows = 0;
        int columns = 0;
        network.GetUsedSize(rows, columns);
        network.SetUsedSize(rows, columns);
        return std::to_string(rows) + " x " + std::to_string(columns);
    }

    GraphicEnvironment environment;
    FakeLibrary library;
    GfxNetwork network;
};

constexpr uint16_t kContact = FlagBoxHead | FlagBoxFoot | FlagMainSlot;

// A network's statements and the picture they convert to.
struct Shape {
    const char* name;
    std::initializer_list<Statement> statements;
    const char* size;
    const char* picture;
};

void expectShapes(std::span<const Shape> shapes, bool ladder)
{
    for (const Shape& shape : shapes) {
        Ladder converter(ladder);
        stl::LineList lines = networkLines(shape.statements);
        EXPECT_EQ(converter.convert(lines), shape.size) << shape.name;
        const GfxNetwork& n = converter.network;
        EXPECT_EQ(picture(n, n.GetRowCount(), n.GetColumnCount()), shape.picture) << shape.name;
        EXPECT_EQ(n.GetStateFlags(), 0) << shape.name;
    }
}

TEST(LadderLoad, AnOrBranchJoinsTheSeriesContact)
{
    // (x OR y) AND z
    Ladder ladder;
    stl::LineList lines = networkLines({ { "A", "I 1.0", ClsAnd }, { "O", "I 1.1", ClsOr }, { "A", "I 1.2", ClsAnd } });
    EXPECT_EQ(ladder.convert(lines), "2 x 2");
    EXPECT_EQ(ladder.network.GetStateFlags(), 0);
    // Number, rows, columns, clip start row and column, clip end row and
    // column, input number, reserve, flags.
    const std::string header = std::string(test::kLayerKeyword) + "FFFF" "0002" "0002" "0000" "0000" "0001" "0001"
        + "0000" "0000" "0000\r\n";
    EXPECT_EQ(ladder.network.SaveGridText(),
        header + contact(kContact | FlagLinkDown, 1, 1, 0) + contact(kContact, 1, 1, 2) + contact(kContact, 2, 1, 1)
            + "00000000");
    // Every element knows its statement.
    const NetCell* y = ladder.network.GetCell(1, 0);
    EXPECT_EQ(*y->firstSource, std::next(lines.begin(), 2));
    EXPECT_EQ(y->main.GetLine(), &*std::next(lines.begin(), 2));
}

TEST(LadderLoad, CoilsAfterEachOtherStackInOneColumn)
{
    Ladder ladder;
    stl::LineList lines
        = networkLines({ { "A", "I 1.0", ClsAnd }, { "=", "Q 2.0", ClsAssign }, { "=", "Q 2.1", ClsAssign } });
    EXPECT_EQ(ladder.convert(lines), "2 x 2");
    EXPECT_EQ(picture(ladder.network, 2, 2), "B|B/.B/");
    EXPECT_EQ(ladder.network.GetCell(1, 1)->main.GetText(), "Q 2.1");
}

TEST(LadderLoad, BracketsAndContinuationsBecomeBranches)
{
    const Shape rows[] = {
        { "AND of an OR bracket",
            { { "A", "I 1.0", ClsAnd }, { "A(", "", ClsAndBracket }, { "O", "I 1.1", ClsOr }, { "O", "I 1.2", ClsOr },
                { ")", "", ClsCloseBracket }, { "=", "Q 2.0", ClsAssign } },
            "2 x 3", "B|B|B/.B./" },
        { "OR of AND groups",
            { { "A", "I 1.0", ClsAnd }, { "A", "I 1.1", ClsAnd }, { "O", "", ClsOr }, { "A", "I 1.2", ClsAnd },
                { "A", "I 1.3", ClsAnd }, { "=", "Q 2.0", ClsAssign } },
            "2 x 3", "BB|B/BB./" },
        { "a short branch is lengthened",
            { { "A", "I 1.0", ClsAnd }, { "A", "I 1.1", ClsAnd }, { "O", "I 1.2", ClsOr },
                { "=", "Q 2.0", ClsAssign } },
            "2 x 3", "BB|B/B-./" },
        { "two rungs",
            { { "A", "I 1.0", ClsAnd }, { "=", "Q 2.0", ClsAssign }, { "A", "I 1.1", ClsAnd },
                { "=", "Q 2.1", ClsAssign } },
            "3 x 2", "BB/vv/BB/" },
    };
    expectShapes(rows, true);
}

TEST(LadderLoad, TheLayersOfTheStatements)
{
    Ladder ladder;
    stl::LineList lines = networkLines({ { "A(", "", ClsAndBracket }, { "O", "I 1.1", ClsOr }, { "O(", "", ClsOrBracket },
        { "A", "I 1.2", ClsAnd }, { ")", "", ClsCloseBracket }, { ")", "", ClsCloseBracket }, { "O", "", ClsOr },
        { "A", "I 1.3", ClsAnd }, { "=", "Q 2.0", ClsAssign } });
    ladder.network.SetLineList(&lines);
    EXPECT_EQ(ladder.network.BuildLayers(lines.begin(), lines.end()), 10);
    std::vector<int> numbers;
    for (const auto& layer : ladder.network.GetLayers())
        numbers.push_back(layer->LayerNr);
    EXPECT_EQ(numbers, (std::vector<int> { 0, 1, 2, 1 }));
    EXPECT_EQ(ladder.network.GetStateFlags(), 0);

    // A network that ends in a closing bracket cannot be shown.
    stl::LineList open = networkLines({ { "A(", "", ClsAndBracket }, { "A", "I 1.1", ClsAnd }, { ")", "", ClsCloseBracket } });
    ladder.network.BuildLayers(open.begin(), open.end());
    EXPECT_EQ(ladder.network.GetStateFlags(), StateNotDisplayable);
}

TEST(LadderLoad, ARowLongerThanTheGridStaysInItsLastColumn)
{
    Ladder ladder;
    std::vector<Statement> statements(34, Statement { "A", "I 1.0", ClsAnd });
    stl::LineList lines = networkLines({});
    for (const Statement& s : statements) {
        stl::TextLine& line = lines.emplace_back(stl::NewClearedLine());
        line.lineType = stl::LtPbStatement;
        line.instrClass = s.cls;
        stl::PutText(line, stl::GetOperandCol(line.lineType), s.operand);
    }
    EXPECT_EQ(ladder.convert(lines), "1 x 32");
    EXPECT_EQ(ladder.network.GetStateFlags(), StateClamped);
}

TEST(FunctionBlockLoad, AndWithANegatedInputFeedsTheCoil)
{
    Ladder fbd(false);
    stl::LineList lines
        = networkLines({ { "A", "I 1.0", ClsAnd }, { "AN", "I 1.1", ClsAndNot }, { "=", "Q 2.0", ClsAssign } });
    EXPECT_EQ(fbd.convert(lines), "2 x 4");
    EXPECT_EQ(fbd.network.GetStateFlags(), 0);
    EXPECT_EQ(picture(fbd.network, 2, 4), "oB../oBBo/");
    const GfxNetwork& n = fbd.network;
    EXPECT_EQ(n.GetCell(0, 0)->main.GetText(), "I 1.0");
    EXPECT_EQ(n.GetCell(1, 0)->flags, 0x8021); // the negated input
    EXPECT_EQ(n.GetCell(1, 0)->main.GetText(), "I 1.1");
    EXPECT_EQ(n.GetCell(1, 1)->outputMark, kOutputMark); // the AND box's output row
    EXPECT_TRUE(n.GetCell(1, 1)->IsBoxFoot());
    EXPECT_EQ(n.GetCell(0, 1)->outputMark, kNoOutputMark);
    EXPECT_EQ(n.GetCell(1, 2)->elementCode, GetElementCode(*std::next(lines.begin(), 3)));
    EXPECT_EQ(n.GetCell(1, 3)->main.GetText(), "Q 2.0");
    int head = 1;
    int foot = 0;
    EXPECT_EQ(n.FindBox(head, 1, foot), n.GetCell(0, 1));
    EXPECT_EQ(foot, 1);
}

TEST(FunctionBlockLoad, ShapesOfLogicAndCoils)
{
    const Shape rows[] = {
        // The one-input AND stays: a coil follows it.
        { "and before a coil", { { "A", "I 1.0", ClsAnd }, { "=", "Q 2.0", ClsAssign } }, "1 x 4", "oBBo/" },
        { "parallel coils", { { "A", "I 1.0", ClsAnd }, { "=", "Q 2.0", ClsAssign }, { "=", "Q 2.1", ClsAssign } },
            "2 x 4", "oB|Bo/..Bo/" },
        { "an OR box after an AND box",
            { { "A", "I 1.0", ClsAnd }, { "A", "I 1.1", ClsAnd }, { "O", "I 1.2", ClsOr }, { "=", "Q 2.0", ClsAssign } },
            "3 x 5", "oB.../oBB../.oBBo/" },
    };
    expectShapes(rows, false);
}

TEST(FunctionBlockLoad, BracketsAndOrsWithoutOperandBecomeBoxesFeedingBoxes)
{
    const Shape rows[] = {
        // The OR group stands right-aligned in front of the AND box's second
        // input; the AND box reaches down to it over an inner row.
        { "AND of an OR bracket",
            { { "A", "I 1.0", ClsAnd }, { "A(", "", ClsAndBracket }, { "O", "I 1.1", ClsOr }, { "O", "I 1.2", ClsOr },
                { ")", "", ClsCloseBracket }, { "=", "Q 2.0", ClsAssign } },
            "3 x 5", ".oB../oBb../oBBBo/" },
        // The first AND group feeds the OR box's head row, the second its
        // lower row.
        { "OR of AND groups",
            { { "A", "I 1.0", ClsAnd }, { "A", "I 1.1", ClsAnd }, { "O", "", ClsOr }, { "A", "I 1.2", ClsAnd },
                { "A", "I 1.3", ClsAnd }, { "=", "Q 2.0", ClsAssign } },
            "4 x 5", "oB.../oBB../oBb../oBBBo/" },
        // A bracket that opens the path is the box the next statement feeds.
        { "a bracket first",
            { { "A(", "", ClsAndBracket }, { "O", "I 1.1", ClsOr }, { "O", "I 1.2", ClsOr },
                { ")", "", ClsCloseBracket }, { "A", "I 1.0", ClsAnd }, { "=", "Q 2.0", ClsAssign } },
            "3 x 5", "oB.../oBB../.oBBo/" },
        // A bracket around one operand feeds the pin with the operand.
        { "one operand in brackets",
            { { "A", "I 1.0", ClsAnd }, { "O(", "", ClsOrBracket }, { "A", "I 1.1", ClsAnd },
                { ")", "", ClsCloseBracket }, { "=", "Q 2.0", ClsAssign } },
            "2 x 4", "oB../oBBo/" },
    };
    expectShapes(rows, false);
}

} // namespace
} // namespace tarlon::graphic
