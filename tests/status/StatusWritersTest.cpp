// The writers of the modify job against the scripted PLC: odd addresses,
// bits, double words, and the byte addressing of S7 data operands.

#include "StatusTestSupport.h"

#include "status/StatusItems.h"
#include "status/StatusWriters.h"
#include "support/fakeplc/FakeAppContext.h"
#include "support/fakeplc/FakePlc.h"

#include <gtest/gtest.h>

namespace tarlon::status::test {
namespace {

using tarlon::test::FakeAppContext;
using tarlon::test::FakePlc;
using Area = FakePlc::Area;

// Checks how status rows turn into driver calls, with a scripted PLC in place of a real one. A
// test calls start() first, which builds the fake for one family and opens the connection; write()
// then appends a row, fills it from text and sends it through WriteStatusVariable. Results are
// read from the fake's memory, its call log and the reports kept in app. The last test needs no
// PLC: it checks how rows spread over request items and how values are put together again.
class StatusWriters : public testing::Test
{
protected:
    void start(FakePlc::Family family)
    {
        plc = std::make_unique<FakePlc>(family);
        plc->bind(app.driver());
        // App and table must hold the same mode, because the table gets it before the operand text
        // is set while write() passes the app's copy on to the writer.
        app.s7Mode = family == FakePlc::Family::S7;
        table.SetS7Mode(app.s7Mode);
        ASSERT_EQ(app.OpenPlcConnection(app.Connection(), true), 1);
        plc->clearCalls();
    }
    int write(const char* operand, const char* format, const char* value, uint16_t db = 0, bool dx = false)
    {
        StatusVariable& row = table.InsertRow(table.RowCount());
        row.SetOperandText(operand);
        row.SetFormatText(format);
        row.SetValueText(value);
        // Comes after the operand text, so a given number wins; 0 leaves the block as the text set
        // it, as with "DB2.DBD10".
        if (db) {
            row.dbNumber = db;
            row.dxFlag = dx ? 1 : 0;
        }
        return WriteStatusVariable(row, app.driver(), app.Connection(), app.s7Mode);
    }
    std::vector<std::string> calls() const
    {
        std::vector<std::string> out;
        for (const FakePlc::Call& c : plc->calls())
            out.push_back(c.entry + "(" + std::to_string(c.number) + ")");
        return out;
    }
    std::vector<uint8_t> dataBlock(uint16_t words)
    {
        return std::vector<uint8_t>(size_t(words) * 2, 0);
    }

    PackScope pack;
    FakeAppContext app;
    std::unique_ptr<FakePlc> plc;
    StatusTable table;
};

TEST_F(StatusWriters, WordsAtOddAddressesAreWrittenByteByByte)
{
    start(FakePlc::Family::S5);
    // Byte 5 is the low half of word 2 and byte 6 the high half of word 3, so each word is read
    // first to keep its other byte.
    ASSERT_EQ(write("EW 5", "KH", "1234"), 1);
    EXPECT_EQ(plc->area(Area::Inputs)[5], 0x12);
    EXPECT_EQ(plc->area(Area::Inputs)[6], 0x34);
    EXPECT_EQ(calls(), (std::vector<std::string> { "S5RdEW(2)", "S5WrEW(2)", "S5RdEW(3)", "S5WrEW(3)" }));

    plc->clearCalls();
    ASSERT_EQ(write("EW 4", "KH", "ABCD"), 1);
    // Address 4 is even and 4 / 2 = 2, so one write covers the word and no read is needed.
    EXPECT_EQ(calls(), (std::vector<std::string> { "S5WrEW(2)" }));
    EXPECT_EQ(plc->area(Area::Inputs)[4], 0xAB);

    plc->clearCalls();
    ASSERT_EQ(write("MD 9", "KH", "11223344"), 1);
    EXPECT_EQ(plc->area(Area::Flags)[9], 0x11);
    EXPECT_EQ(plc->area(Area::Flags)[12], 0x44);
}

TEST_F(StatusWriters, BitsInBothFamilies)
{
    start(FakePlc::Family::S5);
    ASSERT_EQ(write("A 4.3", "KM", "1"), 1);
    EXPECT_EQ(plc->area(Area::Outputs)[4], 0x08);
    EXPECT_EQ(calls(), (std::vector<std::string> { "S5RdAW(2)", "S5WrAW(2)" }));

    start(FakePlc::Family::S7);
    ASSERT_EQ(write("A 4.3", "KM", "1"), 1);
    EXPECT_EQ(plc->area(Area::Outputs)[4], 0x08);
    // S5 rewrites the whole word 2, S7 sends byte 4 alone; both set 1 << 3 = 0x08.
    EXPECT_EQ(calls(), (std::vector<std::string> { "S5RdAW(2)", "S5WrAB(4)" }));
}

TEST_F(StatusWriters, DataOperandsByFamily)
{
    start(FakePlc::Family::S5);
    plc->putS5Block(1, 5, dataBlock(20));
    plc->putS5Block(12, 7, dataBlock(20));
    ASSERT_EQ(write("DD 10", "KH", "11112222", 5), 1);
    const std::vector<uint8_t>& db5 = *plc->block(0, 5);
    // Ten header bytes precede the data and S5 counts in words, so DD 10 starts at data byte 2 *
    // 10 = 20.
    EXPECT_EQ(db5[10 + 20], 0x11);
    EXPECT_EQ(db5[10 + 23], 0x22);
    ASSERT_EQ(write("DW 3", "KH", "00AA", 7, true), 1);
    EXPECT_EQ(plc->block(6, 7)->at(10 + 7), 0xAA);
    EXPECT_EQ(plc->callCount("S5WrDX"), 1);
    ASSERT_EQ(write("DL 3", "KH", "BB", 5), 1);
    // Bit 0 lies in the right byte of word 3, so the BB just written to the left byte must
    // survive.
    ASSERT_EQ(write("D 3.0", "KM", "1", 5), 1);
    EXPECT_EQ(db5[10 + 6], 0xBB);
    EXPECT_EQ(db5[10 + 7], 0x01);

    // S7: byte addresses. DBD 10 is words 5 and 6; DBB 9 the low byte of
    // word 4; DBX 3.1 a bit of byte 3.
    start(FakePlc::Family::S7);
    plc->putS7Block(1, 2, dataBlock(20));
    ASSERT_EQ(write("DB2.DBD10", "KH", "11223344"), 1);
    EXPECT_EQ(calls(), (std::vector<std::string> { "S5WrDB(2)", "S5WrDB(2)" }));
    plc->clearCalls();
    ASSERT_EQ(write("DB2.DBB9", "KH", "55"), 1);
    ASSERT_EQ(write("DB2.DBI3.1", "KM", "1"), 1);
    // Bytes 13 and 14 straddle words 6 and 7; byte 13 was also the last byte of DBD 10, so 0x66
    // replaces 0x44 there.
    ASSERT_EQ(write("DB2.DBW13", "KH", "6677"), 1);
    const std::vector<uint8_t>& code = *plc->block(0, 2);
    auto byteAt = [&](int n) { return code.at(36 + size_t(n)); };
    EXPECT_EQ(byteAt(10), 0x11);
    EXPECT_EQ(byteAt(9), 0x55);
    EXPECT_EQ(byteAt(3), 0x02);
    EXPECT_EQ(byteAt(13), 0x66);
    EXPECT_EQ(byteAt(14), 0x77);
}

TEST_F(StatusWriters, AFailedJobIsReportedWithTheAddressOfItsHalf)
{
    start(FakePlc::Family::S5);
    plc->failNext("S5RdEW", 0x0008, 0, 1);
    EXPECT_EQ(write("EW 5", "KH", "1234"), 0);
    ASSERT_EQ(app.reports.size(), 1u);
    EXPECT_EQ(app.reports[0].id, 2) << "a data logger table reports with variant 2";
    // The report gives byte address 5, where the failed half begins, not word number 2.
    EXPECT_EQ(app.reports[0].number, 5);
    EXPECT_EQ(plc->area(Area::Inputs)[5], 0);
    EXPECT_EQ(plc->callCount("S5WrEW"), 0) << "nothing is retried";
}

TEST_F(StatusWriters, ItemsOfARowListAndTheirValues)
{
    PackScope german;
    StatusTable t;
    t.SetS7Mode(false);
    addRows(t, { { "DB 4" }, { "ED 0" }, { "DW 3" }, { "T 1" }, { "DD 6" }, { "E 0.2" } });
    // ED takes four byte items, DW and T one each, DD two words and the bit one; DB 4 only selects
    // a block and takes none.
    EXPECT_EQ(CountStatusOperands(t.rows), 4 + 1 + 1 + 2 + 1);
    std::vector<StatusOperand> items;
    EXPECT_EQ(FillStatusOperands(t.rows, items, 0, false), 9);
    EXPECT_EQ(items[4].kind, 6);
    EXPECT_EQ(items[4].dbNumber, 4) << "the data word takes the block of the select row";
    EXPECT_EQ(items[5].kind, 5);
    EXPECT_EQ(items[7].address, 7);
    EXPECT_EQ(t.Row(0).itemIndex, -1);
    EXPECT_EQ(t.Row(2).itemIndex, 4);

    items[0].value = 0x12;
    items[1].value = 0x34;
    items[2].value = 0x56;
    items[3].value = 0x78;
    items[6].value = 0xAAAA;
    items[7].value = 0xBBBB;
    items[8].value = 0xA5;
    EXPECT_EQ(ComposeValue(t.Row(1), items.data(), 9), 0x12345678u);
    EXPECT_EQ(ComposeValue(t.Row(4), items.data(), 9), 0xAAAABBBBu);
    // 0xA5 >> 2 = 0x29; the higher bits stay in the value.
    EXPECT_EQ(ComposeValue(t.Row(5), items.data(), 9), 0x29u) << "a bit is shifted, not masked";
    EXPECT_EQ(ComposeValue(t.Row(0), items.data(), 9), std::nullopt);
    // DD 6 uses items 6 and 7, but a count of 7 ends at item 6.
    EXPECT_EQ(ComposeValue(t.Row(4), items.data(), 7), std::nullopt) << "items beyond the request";
}

} // namespace
} // namespace tarlon::status::test
