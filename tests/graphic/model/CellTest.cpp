/*
 * Tests the cell model below the network: the text form of a cell, copying, the pool of released
 * cells, and the operands held in a cell's slots. The cell tests share one filled box, which they
 * write, read back, damage or copy. The pool tests follow a single cell through release and reuse,
 * and since the pool is shared state they empty it before they count. The operand tests parse
 * typed text into a slot and compare its fields and the text shown for it. Which texts are
 * recognised depends on the S5 or S7 environment that is alive while a slot is parsed.
 */
#include "graphic/model/Cell.h"

#include "GraphicTestSupport.h"
#include "stl/MemoryProgram.h"

#include <gtest/gtest.h>

namespace tarlon::graphic {
namespace {

using test::GraphicEnvironment;

// The fields get distinct values so that a mixed-up field shows in the text. statusIndices and
// callLines are set as well, because the text must leave them out.
NetCell sampleBox()
{
    NetCell cell;
    cell.kind = CellBox;
    cell.flags = FlagBoxHead | FlagBoxFoot | FlagMainSlot | FlagSlot1 | FlagNegated;
    cell.elementCode = 21;
    cell.layerNr = 3;
    cell.statusValue = -2;
    cell.inputNumber = 1;
    cell.outputMark = kOutputMark;
    cell.main.kind = 0x65;
    cell.main.value = 7;
    cell.params[0].kind = 0xA8;
    cell.params[0].value = 0x2010;
    cell.params[0].pin = 2;
    cell.params[0].direction = kPinDirectionOutput;
    cell.params[3].dataBlock = 12;
    cell.statusIndices = 0x0102;
    cell.callLines = std::make_shared<stl::LineList>();
    return cell;
}

TEST(CellText, EmptyAndFullCellsHaveTheirFixedLengthsAndReadBack)
{
    std::string text;
    NetCell().SaveText(text);
    // A cell without content writes just its kind and flags, four digits each, with no slots after
    // them.
    EXPECT_EQ(text, "00000000");

    text.clear();
    const NetCell box = sampleBox();
    box.SaveText(text);
    ASSERT_EQ(text.size(), kCellTextLength);
    // Each field is fixed-width hexadecimal: kind 0002, flags 8123, element code 21 as 0015, layer
    // 3, status -2 as the two's complement FFFFFFFE, input 1 and the output mark. With the line
    // end that makes 12 + 4 + 8 + 4 + 4 + 2 = 34 characters, the offset at which the first slot
    // starts.
    EXPECT_EQ(text.substr(0, 34), "000281230015" "0003" "FFFFFFFE" "0001" "0062\r\n");
    // The main slot fills a line of the same 34 characters: kind, bit, value 7, the data block (-1
    // for none), pin and direction. The pin therefore starts at 34 + 24.
    EXPECT_EQ(text.substr(34, 34), "0065" "0000" "00000007" "FFFFFFFF" "0000" "0000\r\n");

    NetCell read;
    const std::string followed = text + "tail";
    // LoadText returns what follows the cell, so that cells written one after another can be read
    // in turn.
    const auto rest = read.LoadText(followed);
    ASSERT_TRUE(rest);
    EXPECT_EQ(*rest, "tail");
    EXPECT_EQ(read.kind, box.kind);
    EXPECT_EQ(read.flags, box.flags);
    EXPECT_EQ(read.statusValue, -2);
    EXPECT_EQ(read.main, box.main);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(read.params[i], box.params[i]);
    // What only lives in the process is not in the text.
    EXPECT_EQ(read.statusIndices, -1);
    EXPECT_FALSE(read.callLines);
    EXPECT_EQ(read.boxTemplate, nullptr);
}

// The rows start from a good text and damage one place each. Offset 32 is the header's line end,
// 34 the main slot's kind and 58 its pin. A cut at 100 falls inside a slot, as slots would end at
// 68 and 102.
TEST(CellText, TextsThisProgramDidNotWriteAreRefusedAndLeaveTheCell)
{
    std::string good;
    sampleBox().SaveText(good);
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        { "empty", "" },
        { "short header", "0000" },
        { "not hexadecimal", "00G00000" },
        { "unknown kind", "00060000" },
        { "cut inside a slot", good.substr(0, 100) },
        { "no line end", good.substr(0, 32) + "  " + good.substr(34) },
        { "operand kind of no group", good.substr(0, 34) + "00F0" + good.substr(38) },
        { "operand kind of group 0", good.substr(0, 34) + "0007" + good.substr(38) },
        { "pin beyond a byte", good.substr(0, 34 + 24) + "0100" + good.substr(34 + 28) },
    };
    for (const auto& row : rows) {
        // The target is already filled, so a refused text must leave both the element code and the
        // call lines, which no text could bring back.
        NetCell cell = sampleBox();
        EXPECT_FALSE(cell.LoadText(row.text)) << row.name;
        EXPECT_EQ(cell.elementCode, 21) << row.name;
        EXPECT_TRUE(cell.callLines) << row.name;
    }
}

// The generated lines belong to the destination's place and stay with it, while the call lines are
// one list that both cells own after the copy.
TEST(Cell, CopyKeepsTheDestinationsGeneratedLinesAndSharesTheCallLines)
{
    stl::TextLine first {};
    stl::TextLine last {};
    NetCell destination;
    destination.firstGenerated = &first;
    destination.lastGenerated = &last;
    const NetCell source = sampleBox();
    NetCell::CopyFrom(&destination, &source);
    EXPECT_EQ(destination.firstGenerated, &first);
    EXPECT_EQ(destination.lastGenerated, &last);
    EXPECT_EQ(destination.callLines, source.callLines);
    EXPECT_EQ(destination.elementCode, 21);
    NetCell::CopyFrom(nullptr, &source); // nothing happens
}

// The flags count as a run from the first slot on. With slots 1, 2 and 4 set the result is 2,
// because the clear bit of slot 3 ends the run.
TEST(Cell, UsedSlotCountStopsAtTheFirstClearBit)
{
    const struct {
        uint16_t flags;
        int count;
    } rows[] = {
        { 0, 0 },
        { FlagSlot2, 0 },
        { FlagSlot1, 1 },
        { FlagSlot1 | FlagSlot2 | FlagSlot4, 2 },
        { FlagSlot1 | FlagSlot2 | FlagSlot3, 3 },
        // All four pins in use: four slots, never a fifth.
        { FlagSlot1 | FlagSlot2 | FlagSlot3 | FlagSlot4, 4 },
    };
    for (const auto& row : rows) {
        NetCell cell;
        cell.flags = row.flags;
        EXPECT_EQ(cell.UsedSlotCount(), row.count) << row.flags;
    }
}

TEST(CellPool, ReleasedCellsComeBackEmpty)
{
    // Cells left by earlier tests would upset the counts below.
    FreeCellPool();
    {
        CellSlot slot;
        NetCell* cell = slot.GetOrCreate();
        *cell = sampleBox();
        // The weak pointer watches the list without owning it. It expires at Release, which shows
        // that a cell is emptied when it goes into the pool and not first when it is taken out
        // again.
        std::weak_ptr<stl::LineList> lines = cell->callLines;
        EXPECT_EQ(slot.GetOrCreate(), cell);
        slot.Release();
        EXPECT_EQ(slot.Get(), nullptr);
        EXPECT_TRUE(lines.expired());
        EXPECT_EQ(CellPoolSize(), 1u);
        CellSlot other;
        // The pool hands out the cell it holds before a new one is made, hence the same address
        // and a pool size of 0.
        EXPECT_EQ(other.GetOrCreate(), cell);
        EXPECT_TRUE(cell->IsEmpty());
        EXPECT_EQ(cell->outputMark, kNoOutputMark);
        EXPECT_EQ(CellPoolSize(), 0u);
    }
    EXPECT_EQ(CellPoolSize(), 1u); // the slot's destructor gave it back
    FreeCellPool();
    EXPECT_EQ(CellPoolSize(), 0u);
}

struct OperandRow {
    const char* typed;
    uint8_t kind;
    int32_t value;
    uint8_t bit;
    int32_t dataBlock;
    const char* shown;
};

// Parses without a program, so symbols play no part. The environment has to outlive the loop,
// since parsing and showing both use its texts and mode.
void checkOperands(bool s7, std::initializer_list<OperandRow> rows)
{
    GraphicEnvironment environment(s7);
    for (const OperandRow& row : rows) {
        OperandSlot slot;
        slot.Parse(nullptr, row.typed);
        EXPECT_EQ(slot.kind, row.kind) << row.typed;
        EXPECT_EQ(slot.value, row.value) << row.typed;
        EXPECT_EQ(slot.bit, row.bit) << row.typed;
        EXPECT_EQ(slot.dataBlock, row.dataBlock) << row.typed;
        EXPECT_EQ(slot.GetText(), row.shown) << row.typed;
    }
}

TEST(OperandText, S5OperandsAndConstantsBothWays)
{
    checkOperands(false,
        {
            { "i 1.0", 0x11, 1, 0, -1, "I 1.0" },
            { "IW12", 0x15, 12, 0, -1, "IW 12" },
            { "FY 3", 0x32, 3, 0, -1, "FY 3" },
            { "SY 9", 0x4E, 9, 0, -1, "SY 9" },
            // Data bits show a two-character bit number, all others one.
            { "D 10.3", 0x51, 10, 3, -1, "D 10. 3" },
            { "T 5", 0x65, 5, 0, -1, "T 5" },
            { "FB 12", 0x88, 12, 0, -1, "FB 12" },
            { "DB 7", 0x8B, 7, 0, -1, "DB 7" },
            { "p#10.3", 0xE1, 10, 3, -1, "P#10. 3" },
            // A plain number keeps its low 16 bits.
            { "70000", 0xAD, 70000 % 65536, 0, -1, "4464" },
            { "KH 00FF", 0xA2, 0xFF, 0, -1, "KH 00FF" },
            { "KF +12", 0xA7, 12, 0, -1, "KF +00012" },
            { "KT 10.2", 0xA8, 2 * 4096 + 0x10, 0, -1, "KT 010.2" },
            { "KT 10.7", 0xA8, 3 * 4096 + 0x10, 0, -1, "KT 010.3" },
            { "KC AB", 0xA5, ('A' << 8) | 'B', 0, -1, "KC AB " },
            { "", 0, 0, 0, -1, "???" },
            { "XYZ", 0, 0, 0, -1, "???" },
            { "accu2", 0x95, 0, 0, -1, "ACCU2" },
        });
}

TEST(OperandText, S7DataOperandsCarryTheirBlock)
{
    // DB5.DBX10.3 gets the kind of the S5 data bit D 10.3, with block 5 kept apart in dataBlock.
    // DB 9 alone is an operand for the block itself, so its number goes to value and dataBlock
    // stays -1.
    checkOperands(true,
        {
            { "DB5.DBX10.3", 0x51, 10, 3, 5, "DB 5.DBX 10. 3" },
            { "DB 5.DBW 4", 0x55, 4, 0, 5, "DB 5.DBW 4" },
            { "DB 9", 0x8B, 9, 0, -1, "DB 9" },
            { "M 4.1", 0x31, 4, 1, -1, "M 4.1" },
            { "W#16#00FF", 0xA2, 0xFF, 0, -1, "W#16#00FF" },
            { "+12", 0xA7, 12, 0, -1, "+00012" },
        });
}

TEST(OperandText, AnEmptyKeywordMatchesNothing)
{
    // A catalogue without the "no operand" text must not read every
    // operand as none.
    GraphicEnvironment environment;
    environment.texts().set(TextNoOperand, "");
    environment.texts().set(TextMarkA, "");
    OperandSlot slot;
    slot.Parse(nullptr, "IW 4");
    EXPECT_EQ(slot.kind, 0x15);
}

TEST(OperandText, SymbolsAreShownAndTypedWhileSymbolicDisplayIsOn)
{
    GraphicEnvironment environment;
    stl::test::MemoryProgram program;
    program.addSymbol("I 1.0", "MotorOnAndAVeryLongNameX", "");
    OperandSlot slot;
    slot.Parse(&program, "I 1.0");
    EXPECT_EQ(slot.GetDisplayText(&program), "I 1.0");

    environment.context().settings.symbolicDisplay = true;
    EXPECT_EQ(slot.GetDisplayText(&program), "-MotorOnAndAVeryLongNam"); // 22 characters of the symbol
    OperandSlot typed;
    // The whole name has to be typed: only the display is cut to 22 characters, not the symbol
    // that is looked up.
    typed.Parse(&program, "-MotorOnAndAVeryLongNameX");
    EXPECT_EQ(typed.kind, 0x11);
    EXPECT_EQ(typed.value, 1);

    // This setting wins over symbolicDisplay, which is still on.
    environment.context().settings.symbolAbsOperand = true;
    EXPECT_EQ(slot.GetDisplayText(&program), "I 1.0");
}

TEST(TextUtilities, TrimsAndUpperCases)
{
    char blanks[] = "    ";
    EXPECT_EQ(TrimLength(blanks, 4, false), 0);
    char letters[] = "ab  ";
    // The upper-casing works in place and the trailing blanks stay in the buffer; only the
    // returned length leaves them out.
    EXPECT_EQ(UpperTrimLength(letters, 4), 2);
    EXPECT_STREQ(letters, "AB  ");
    char operand[] = "i 1 . 0 ";
    // Unlike the trims above, this one also removes inner blanks and ends the text in the buffer,
    // so 8 characters become the 4 of I1.0.
    EXPECT_EQ(TrimOperand(operand, 8), 4);
    EXPECT_STREQ(operand, "I1.0");
}

} // namespace
} // namespace tarlon::graphic
