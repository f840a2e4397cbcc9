// The block-level checks in S5 mode: jump distances, lengths of blocks,
// networks and comments, incomplete FB parameters and labelled statements.

#include "StlTestSupport.h"

#include "stl/BlockChecks.h"
#include "stl/Formatter.h"
#include "stl/LineTypes.h"
#include "stl/S7Messages.h"
#include "stl/Messages.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::stl;
using namespace tarlon::stl::test;

namespace {

// Runs CheckBlockLines over line lists built by hand and compares its result, the reported message
// ids and the error position. add() and pb() build the lists without a parser, so addresses,
// lengths and flags are just what a test sets. check() clears the recorded ids before it runs, so
// an expectation sees the latest run only. The position carries the line's index, counted from 0,
// in its upper 16 bits.
class ChecksRecordingUi : public EngineUi
{
public:
    void reportError(uint32_t id, const std::string&) override { messages.push_back(id); }
    std::vector<uint32_t> messages;
};

// The fixture lends its ui to the engine context. Members are destroyed after the destructor body,
// and ui goes before engine, so the destructor must take the pointer back first.
class BlockChecks : public ::testing::Test
{
protected:
    BlockChecks() { engine.context().setUi(&ui); }
    ~BlockChecks() override { engine.context().setUi(nullptr); }

    // Tests keep the returned reference while they add more lines, so the list must leave existing
    // lines where they are.
    static TextLine& add(LineList& list, int type, uint16_t address = 0, uint8_t words = 1, uint16_t flags = 0)
    {
        TextLine* line = AddNewLineTail(list);
        line->lineType = type;
        line->address = address;
        line->codeLength = words;
        line->stmtFlags = flags;
        return *line;
    }
    // A PB of code words in lines of at most 255 words, ending with BE.
    static LineList pb(size_t words)
    {
        LineList list;
        add(list, LtPbNetwork, 0, 0);
        uint16_t address = 0;
        // One word is held back for the closing line, and 255 is the most a uint8_t length can
        // hold; pb(4090) gives sixteen lines of 255, one of 9 and the last of 1.
        while (words > 1) {
            const uint8_t n = uint8_t(std::min<size_t>(255, words - 1));
            add(list, LtPbStatement, address, n);
            address = uint16_t(address + n);
            words -= n;
        }
        add(list, LtPbStatement, address, 1, 0x100);
        return list;
    }
    int check(LineList& list, uint8_t type, uint32_t& position, const FormatContext* context = nullptr)
    {
        ui.messages.clear();
        BlockKey key;
        key.type = type;
        key.number = 1;
        return CheckBlockLines(list, key, false, position, context);
    }

    S5Engine engine;
    ChecksRecordingUi ui;
};

} // namespace

TEST_F(BlockChecks, BlockLengthsStopAtTheLimitOfTheirKind)
{
    uint32_t position = 0;
    LineList fits = pb(4090); // 4095 words with the header
    EXPECT_EQ(check(fits, 4, position), 1);
    LineList tooLong = pb(4091);
    EXPECT_EQ(check(tooLong, 4, position), 0);
    EXPECT_EQ(ui.messages, std::vector<uint32_t>({ MsgBlockTooLong }));
    EXPECT_EQ(position >> 16, uint32_t(tooLong.size() - 1));
    {
        ScopedSwitch<bool> off(engine.context().settings.checkBlockLength, false);
        EXPECT_EQ(check(tooLong, 4, position), 1) << "without the setting the length is not checked";
    }
    // A data block may reach 32767 words.
    LineList db;
    add(db, LtDbHead, 0, 0);
    size_t words = 32762;
    for (uint16_t a = 0; words > 0;) {
        const uint8_t n = uint8_t(std::min<size_t>(255, words));
        add(db, LtDbLine, a, n);
        a = uint16_t(a + n);
        words -= n;
    }
    EXPECT_EQ(check(db, 1, position), 1);
    // 32762 + 5 header words is already 32767. The new line's address 0 repeats the first one, so
    // it is the sum of the lengths that fails the block.
    add(db, LtDbLine, 0, 1);
    EXPECT_EQ(check(db, 1, position), 0);
    // Unknown kinds pass, whatever they hold.
    LineList empty;
    EXPECT_EQ(check(empty, 77, position), 1);
}

TEST_F(BlockChecks, AnS5JumpBeyondItsRangeIsRefused)
{
    LineList list;
    add(list, LtFbNetwork, 0, 0);
    TextLine& jump = add(list, LtFbJump, 0, 1);
    jump.code[0] = 0x2D;
    PutText(jump, GetOperandCol(LtFbJump), "=M001");
    // The distance is 200 - 0 = 200 words, beyond the 127 that a signed byte holds; 100 fits and
    // lands in the second code byte.
    TextLine& target = add(list, LtFbStatement, 200, 1);
    std::memcpy(target.label, "M001", 4);
    add(list, LtFbStatement, 201, 1, 0x100);
    uint32_t position = 0;
    EXPECT_EQ(check(list, 8, position), 0);
    EXPECT_EQ(ui.messages, std::vector<uint32_t>({ MsgJumpTooFar }));
    EXPECT_EQ(position, MakeErrorPosition(1, GetOperandCol(LtFbJump)));
    target.address = 100;
    EXPECT_EQ(check(list, 8, position), 1);
    EXPECT_EQ(jump.code[1], 100) << "the distance goes into the jump";
}

TEST_F(BlockChecks, NetworksOfMoreThan256LinesFailInS5Only)
{
    LineList list;
    add(list, LtObNetwork, 0, 0);
    for (int i = 0; i < 256; ++i)
        add(list, LtObStatement, uint16_t(i), 1);
    // With 257 one-word statements the block is far below its length limit, so the refusal comes
    // from the lines in the network, though the message is the same.
    add(list, LtObStatement, 256, 1, 0x100);
    uint32_t position = 0;
    EXPECT_EQ(check(list, 16, position), 0);
    EXPECT_EQ(ui.messages, std::vector<uint32_t>({ MsgBlockTooLong }));
    engine.context().settings.s7Mode = true;
    EXPECT_EQ(check(list, 16, position), 1) << "S7 networks have no such limit";
}

TEST_F(BlockChecks, CommentsThatPassTheCommentBlockAreRefused)
{
    LineList list;
    for (int n = 1; n <= 470; ++n) {
        TextLine& header = add(list, LtObNetwork, 0, 0);
        header.network = uint16_t(n);
        PutText(header, GetCommentCol(LtObNetwork), std::string(32, 'c'));
    }
    add(list, LtObStatement, 0, 1, 0x100);
    uint32_t position = 0;
    EXPECT_EQ(check(list, 16, position), 0);
    EXPECT_EQ(ui.messages, std::vector<uint32_t>({ MsgCommentTooLong }));
    // Index 467 is the 468th header: 467 comments of 32 characters still fit.
    EXPECT_EQ(position >> 16, 467u) << "the line at which the comments passed the limit";
}

TEST_F(BlockChecks, AnIncompleteFbParameterAndABadLabelledStatementAreFound)
{
    LineList list;
    add(list, LtFbNetwork, 0, 0);
    TextLine& param = add(list, LtFbParamEA, 0, 3);
    // This flag on the parameter line is what makes it count as incomplete; clearing it below lets
    // the line pass.
    param.flags = LineFirstFlag;
    TextLine& operand = add(list, LtFbParamOperand, 0, 1);
    add(list, LtFbStatement, 1, 1, 0x100);
    uint32_t position = 0;
    EXPECT_EQ(check(list, 8, position), 0);
    EXPECT_EQ(ui.messages, std::vector<uint32_t>({ MsgFbParamIncomplete }));
    param.flags = 0;
    // This check refuses whatever line it gets, so the run with a context fails at the operand
    // line, index 2, while the run without one never gets here.
    engine.context().hooks.setLineCheck(11, [](BlockSource*, LineList&, TextLine&, TextLine&, int) { return 0; });
    const FormatContext context = MakeFormatContext(nullptr, BlockKey {});
    EXPECT_EQ(check(list, 8, position), 1) << "without a format context the labelled statements are not checked";
    EXPECT_EQ(check(list, 8, position, &context), 0);
    EXPECT_EQ(ui.messages, std::vector<uint32_t>({ MsgLabelStatement }));
    EXPECT_EQ(position >> 16, 2u);
    (void)operand;
}
