// Block status without a PLC: the texts of answered items, the CPU facts
// the request follows, and the items a statement list asks for.

#include "EditorFixture.h"

#include "blockstatus/BlockStatus.h"
#include "blockstatus/StatusFormats.h"
#include "stl/TimeFormats.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::editor;
using namespace tarlon::editor::test;

namespace {

std::string formatted(void (*format)(const StatusOperand&, std::string&, size_t), const StatusOperand& item)
{
    // The formatters write into a text that already has its width, from column 0. Trailing blanks
    // are cut so that the expected texts can be short; leading and inner blanks stay and are
    // compared.
    std::string out(20, ' ');
    format(item, out, 0);
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

} // namespace

TEST(StatusFormats, ColumnTexts)
{
    StatusOperand timer {};
    timer.kind = 0;
    timer.area = 5;
    // The low twelve bits are the count, read as binary and not as decimal digits: 0x123 is 291.
    // The leading 2 selects steps of one second, hence 291 * 1000 ms. The counter below has the
    // same count without a time base and shows "0291".
    timer.value = 0x2123;
    StatusOperand counter = timer;
    counter.area = 4;
    counter.value = 0x0123;
    EXPECT_EQ(formatted(FormatTimerCounterValue, timer), stl::FormatTime(291 * 1000));
    EXPECT_EQ(formatted(FormatTimerCounterValue, counter), "0291");

    StatusOperand db {};
    // The number 12 is set although no block is open: the dashes must come from dbOpen, not from a
    // zero number.
    db.dbOpen = 0;
    db.dbOpenNumber = 12;
    EXPECT_EQ(formatted(FormatDBNumber, db), "---");
    db.dbOpen = 1;
    EXPECT_EQ(formatted(FormatDBNumber, db), "012");
    EXPECT_EQ(formatted(FormatAR1OrDashes, db), "--------");

    StatusOperand accu {};
    // The two halves join to 0xFFFFFFFE, which is -2 as a signed 32-bit value.
    accu.accu1High = 0xFFFF;
    accu.accu1Low = 0xFFFE;
    std::string out(20, ' ');
    FormatAccuDec(accu, 1, out, 0);
    EXPECT_EQ(out.substr(0, 2), "-2");

    StatusOperand flags {};
    // The sum is 0x8C00. The two blanks in "L  SF" show that flags keep their columns when those
    // between them are off.
    flags.value = 0x8000 | 0x0800 | 0x0400;
    EXPECT_EQ(formatted(FormatTimerFlagsS5, flags), "L  SF");
    flags.statusS5 = 0x82;
    EXPECT_EQ(formatted(FormatStatusBits8, flags), "10000010");
    EXPECT_EQ(formatted(FormatStatusBit, flags), "1");
}

TEST(BlockStatus, CpuFactsOfTheRequest)
{
    struct Case
    {
        uint16_t id;
        uint16_t header;
        int lines;
        int ff;
    };
    // An FF in either byte of the identification counts, as 0x00FF and 0xFF01 show, while 0xEF04
    // does not. The line count follows the CPU only while the second argument is false; with true
    // it is 24 for every case.
    const Case cases[] = {
        { 0x00FF, 10, 15, 1 },
        { 0xFF01, 10, 25, 1 },
        { 0x0007, 5, 35, 0 },
        { 0x0106, 5, 20, 0 },
        { 0xEF04, 10, 25, 0 },
    };
    for (const Case& c : cases) {
        S7 record {};
        record.Sys.ZweiteCPUKennung = c.id;
        record.Sys.BstKopfLaenge = c.header;
        EXPECT_EQ(GetStatusLinesPerRequest(record, false), c.lines) << std::hex << c.id;
        EXPECT_EQ(IsCpuCodeFF(record), c.ff) << std::hex << c.id;
        EXPECT_EQ(GetStatusLinesPerRequest(record, true), 24);
    }
    S7 record {};
    // A header length of 10 doubles the address, 7 to 14; a length of 5 leaves it at 7.
    record.Sys.BstKopfLaenge = 10;
    EXPECT_EQ(ScaleAddressForCpu(record, 7), 14);
    record.Sys.BstKopfLaenge = 5;
    EXPECT_EQ(ScaleAddressForCpu(record, 7), 7);
}

// The items of OB 1 from its first statement: one per statement with a
// status class, on the statement's line, from the first line's address.
TEST(BlockStatus, ItemsOfAStatementList)
{
    S5Program p;
    putCode(p.program, keyOf(16, 1),
        {
            0x30, 0x04, 0x00, 0x05, // L KF +5
            0x13, 0x0A, // T MW 10
            0xC0, 0x01, // U E 1.0
            0x65, 0x00, // BE
        });
    std::unique_ptr<TxtDoc> doc = p.open(keyOf(16, 1));
    S7 record {};
    record.Sys.ZweiteCPUKennung = 0xEF04;
    // With this header length the start address is scaled, so the expected value goes through
    // ScaleAddressForCpu() too instead of being the line's own address.
    record.Sys.BstKopfLaenge = 10;
    const StatusRequest r = BuildStatusListS5(*doc, 1, record);
    ASSERT_FALSE(r.items.empty());
    EXPECT_EQ(r.startAddress, ScaleAddressForCpu(record, doc->GetLineAt(1)->address));
    // Items and lines run in parallel: entry i of one belongs to entry i of the other.
    ASSERT_EQ(r.items.size(), r.lines.size());
    std::vector<int> lines(r.lines.begin(), r.lines.end());
    EXPECT_EQ(lines.front(), 1);
    // Strictly rising line numbers mean that no statement is asked for twice and that the order of
    // the list is kept.
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_GT(lines[i], lines[i - 1]);
}

TEST(BlockStatus, S7DataWordOperand)
{
    stl::TextLine line = stl::NewClearedLine();
    line.lineType = stl::LtS7Statement;
    // The operand is parsed from the line's text, so it has to stand in the operand column of this
    // line type. "DB10.DBW4" yields block 10 and address 4.
    stl::PutText(line, stl::GetOperandCol(line.lineType), "DB10.DBW4");
    line.stmtFlags = 0; // status class 0
    line.codeLength = 2;
    StatusOperand item {};
    ASSERT_TRUE(BuildStatusRequestS7(line, item));
    EXPECT_EQ(item.kind, 0);
    EXPECT_EQ(item.area, 6);
    EXPECT_EQ(item.dbNumber, 10);
    EXPECT_EQ(item.address, 4);
    EXPECT_EQ(item.codeAddress, 0);
}
