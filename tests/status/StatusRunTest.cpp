// The status run, the modify job and the force job against the scripted
// PLC: values composed from the items, the re-arming after a failed read,
// the rows written exactly as marked, and a force that either holds or
// leaves nothing forced.

#include "StatusTestSupport.h"

#include "status/StatusCommands.h"
#include "status/StatusRun.h"
#include "support/fakeplc/FakeAppContext.h"
#include "support/fakeplc/FakePlc.h"

#include <gtest/gtest.h>

namespace tarlon::status::test {
namespace {

using tarlon::test::FakeAppContext;
using tarlon::test::FakePlc;
using Area = FakePlc::Area;

// Runs the three jobs of StatusRun against a PLC held in memory. The constructor binds the fake
// PLC to the driver table in app, so what a job sends arrives in the areas and blocks the test
// fills and inspects. A status run goes through OnStartStatus, some StatusCycle calls,
// OnStopStatus and EndStatusRun; OnForce writes marked rows in a status table and holds outputs in
// a force table. Tests then check the row marks, the driver call counts, the busy mark and the
// connection flag, since a job has to leave all of these in order on failure too.
class StatusRunTest : public testing::Test
{
protected:
    StatusRunTest()
    {
        plc.bind(app.driver());
        table.SetS7Mode(false);
    }
    // Cycles while the run goes, at most n, then its end.
    void cycle(int n)
    {
        // A run that ends itself on an error also ends the loop, so no cycle is made on a stopped
        // run.
        for (int i = 0; i < n && run.IsStatusRunning(); ++i)
            run.StatusCycle();
    }
    // Stopping and ending are two steps: OnStopStatus ends the cycles, and the busy mark and
    // connection are checked after EndStatusRun.
    void stopAndEnd()
    {
        run.OnStopStatus();
        run.EndStatusRun();
    }
    StatusVariable& row(size_t i) { return table.Row(i); }

    PackScope pack;
    FakePlc plc;
    FakeAppContext app { &plc };
    TestHost host;
    StatusTable table;
    // Declared last, so it is built on a finished table and host and destroyed while these, app
    // and plc still exist.
    StatusRun run { table, host };
};

TEST_F(StatusRunTest, ARunShowsThePlcValuesAndRepaintsOnlyWhatChanged)
{
    addRows(table, { { "EW 2", "KH" }, { "AB 1", "KH" }, { "M 3.2", "KM" }, { "T 4", "KT" }, { "Z 5", "KZ" },
                       { "DB 6" }, { "DW 1", "KH" }, { "MD 8", "KH" } });
    plc.area(Area::Inputs)[2] = 0x12;
    plc.area(Area::Inputs)[3] = 0x34;
    plc.area(Area::Outputs)[1] = 0x56;
    plc.area(Area::Flags)[3] = 0x04;
    // A timer takes two bytes, so T 4 lies at 8 and 9. The word 0x2123 shows as 291.2: 0x123 is
    // 291 and the leading digit is the time base. Z 5 likewise ends at byte 11.
    plc.area(Area::Timers)[8] = 0x21;
    plc.area(Area::Timers)[9] = 0x23;
    plc.area(Area::Counters)[11] = 45;
    plc.area(Area::Flags)[8] = 0xDE;
    plc.area(Area::Flags)[11] = 0xEF;
    plc.putS5Block(1, 6, { 0, 0, 0xBE, 0xEF });
    row(0).changed = 1;

    ASSERT_TRUE(run.OnStartStatus());
    EXPECT_EQ(row(0).changed, 0) << "unwritten values are given up";
    EXPECT_EQ(host.statusRunning, 1);
    EXPECT_TRUE(app.IsBusy());
    // Starting may leave repaint marks behind; clearing them makes the masks below the work of the
    // cycle alone.
    for (auto& r : table.rows)
        r->redrawMask = 0;
    cycle(1);
    EXPECT_EQ(row(0).ValueToText(), "1234");
    EXPECT_EQ(row(1).ValueToText(), "56");
    EXPECT_EQ(row(2).ValueToText(), "1");
    EXPECT_EQ(row(3).ValueToText(), "291.2");
    EXPECT_EQ(row(4).ValueToText(), "045");
    EXPECT_EQ(row(6).ValueToText(), "BEEF");
    EXPECT_EQ(row(7).ValueToText(), "DE0000EF");
    EXPECT_EQ(row(0).redrawMask, 8);
    EXPECT_EQ(row(5).redrawMask, 0) << "a select row has no value";

    for (auto& r : table.rows)
        r->redrawMask = 0;
    // One changed output byte must mark row 1 and no other, although the cycle reads all operands
    // again.
    plc.area(Area::Outputs)[1] = 0x57;
    cycle(1);
    EXPECT_EQ(row(0).redrawMask, 0);
    EXPECT_EQ(row(1).redrawMask, 8);

    stopAndEnd();
    EXPECT_EQ(host.statusRunning, 0);
    EXPECT_FALSE(app.IsBusy());
    EXPECT_EQ(plc.callCount("S5StatusExit"), 1);
    EXPECT_EQ(app.Connection().AGIstInitialisiert, 0);
    EXPECT_TRUE(app.reports.empty());
}

TEST_F(StatusRunTest, TablesWithoutOperandsStartNothing)
{
    // Select rows and an empty row give the driver nothing to read, so the start is declined
    // before S5StatusInit, and without a message.
    addRows(table, { { "DB 3" }, { "DX 4" }, { "" } });
    EXPECT_FALSE(run.OnStartStatus());
    EXPECT_EQ(plc.callCount("S5StatusInit"), 0);
    EXPECT_FALSE(app.IsBusy());
    EXPECT_TRUE(app.messages.empty());
}

TEST_F(StatusRunTest, AFailedReadIsArmedAgainAndAFailedArmingEndsTheRun)
{
    addRows(table, { { "MW 2", "KH" } });
    ASSERT_TRUE(run.OnStartStatus());
    // The next read fails once. The cycle arms the request again by itself, and the user sees no
    // report.
    plc.failNext("S5StatusVarData", 0x0001);
    cycle(1);
    EXPECT_TRUE(run.IsStatusRunning());
    EXPECT_TRUE(app.reports.empty());

    // Both failures are used up in a single cycle, because the new arming follows the failed read
    // at once. The run then stops itself, with one report.
    plc.failNext("S5StatusVarData", 0x0001);
    plc.failNext("S5StatusInit", 0x0001);
    cycle(1);
    EXPECT_FALSE(run.IsStatusRunning());
    EXPECT_EQ(host.statusRunning, 0);
    ASSERT_EQ(app.reported(2), 1);
    run.EndStatusRun();
    EXPECT_FALSE(app.IsBusy());
}

TEST_F(StatusRunTest, ARequestBeyondTheDriversLimitFailsAtArming)
{
    // Twelve double words ask for 48 bytes. The refusal comes inside OnStartStatus, which must
    // clear the busy mark and close the connection itself, as no EndStatusRun follows.
    for (int i = 0; i < 12; ++i)
        addRows(table, { { ("MD " + std::to_string(4 * i)).c_str(), "KH" } });
    EXPECT_FALSE(run.OnStartStatus());
    EXPECT_EQ(app.reported(2), 1);
    EXPECT_FALSE(app.IsBusy());
    EXPECT_EQ(app.Connection().AGIstInitialisiert, 0);
}

TEST_F(StatusRunTest, ModifyWritesExactlyTheMarkedRowsIntoTheirBlocks)
{
    plc.putS5Block(1, 5, std::vector<uint8_t>(20, 0));
    plc.putS5Block(12, 7, std::vector<uint8_t>(20, 0));
    // The same operand "DW 3" appears twice; the select row above each decides which block
    // receives the value.
    addRows(table, { { "DB 5" }, { "DW 3", "KH", "1111" }, { "DX 7" }, { "DW 3", "KH", "2222" }, { "MW 2", "KH" } });
    row(4).changed = 0;
    // The value would show up in flag byte 2 if the missing mark were ignored.
    row(4).value = 0x9999;

    run.OnForce();
    EXPECT_EQ(app.asked(5188), 1);
    // DW 3 starts at data byte 6, behind the 10 header bytes of the stored block. The DX block is
    // checked at the same place below.
    EXPECT_EQ(plc.block(0, 5)->at(10 + 6), 0x11);
    EXPECT_EQ(plc.block(6, 7)->at(10 + 6), 0x22);
    EXPECT_EQ(plc.area(Area::Flags)[2], 0) << "an unmarked row is not written";
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(row(i).changed, 0);
    EXPECT_EQ(host.posted, std::vector<int> { command::kStartStatus });
    EXPECT_FALSE(app.IsBusy());
    EXPECT_EQ(app.Connection().AGIstInitialisiert, 0);
}

TEST_F(StatusRunTest, AnswerNoOrAFailedWriteKeepsTheMarks)
{
    addRows(table, { { "MW 2", "KH", "1" }, { "MW 4", "KH", "2" }, { "MW 6", "KH", "3" } });
    // Makes the question come back as No, so nothing is written and the marks survive for another
    // try.
    app.answer(5188, 1);
    run.OnForce();
    EXPECT_EQ(plc.callCount("S5WrMW"), 0);
    EXPECT_EQ(row(0).changed, 1);

    // S7 mode: no status read before the writes. The second row's word
    // reaches past the end of the flag area, so its second half fails.
    table.SetS7Mode(true);
    app.s7Mode = true;
    row(1).number = 65535;
    run.OnForce();
    // Writing goes row by row and stops at the first failure: the finished row loses its mark,
    // while the failed one and those after it keep theirs.
    EXPECT_EQ(row(0).changed, 0);
    EXPECT_EQ(row(1).changed, 1);
    EXPECT_EQ(row(2).changed, 1);
    // The word 0x0001 is stored high byte first, so MW 2 puts its 1 into byte 3.
    EXPECT_EQ(plc.area(Area::Flags)[3], 1);
    EXPECT_EQ(app.reported(2), 1);
    EXPECT_EQ(host.posted.back(), command::kStartStatus) << "the status run still starts";
}

TEST_F(StatusRunTest, LoadedRowsAreNeverWrittenWithoutTheQuestion)
{
    addRows(table, { { "AW 4", "KH", "FFFF" } });
    // Sending the table through its own stored form gives rows as they come from a file.
    table.Deserialize(table.Serialize());
    run.SetLoadedMarks(true);
    // The host asks for no question, yet loaded rows bring it up all the same; the answer No then
    // keeps output byte 4 at zero.
    host.askBeforeModify = false;
    app.answer(5188, 1);
    run.OnForce();
    EXPECT_EQ(app.asked(5188), 1);
    EXPECT_EQ(plc.area(Area::Outputs)[4], 0);
}

TEST_F(StatusRunTest, AForceHoldsEveryOutputRowUntilReleased)
{
    table.SetKind(kind::kForce);
    addRows(table, { { "AW 4", "KH", "1234" }, { "AB 9", "KH", "56" } });
    // A force ignores the marks: this row is unmarked and its two bytes are still among the forced
    // ones.
    row(0).changed = 0;
    run.OnForce();
    EXPECT_TRUE(run.IsForceHeld());
    using Pair = std::pair<uint8_t, uint8_t>;
    // Words are split into output bytes, high byte first: 0x1234 at AW 4 becomes 0x12 for byte 4
    // and 0x34 for byte 5.
    EXPECT_EQ(plc.forcedOutputs(), (std::vector<Pair> { { 4, 0x12 }, { 5, 0x34 }, { 9, 0x56 } }));
    EXPECT_EQ(row(1).changed, 0);
    EXPECT_EQ(host.statusRunning, 1);
    EXPECT_FALSE(app.IsBusy()) << "a force table does not hold the busy mark";
    EXPECT_TRUE(run.CanForce()) << "a held force can be sent again";

    // The next force first ends the held one.
    run.OnForce();
    EXPECT_EQ(plc.callCount("S5StatusExit"), 1);
    EXPECT_EQ(plc.forcedOutputs().size(), 3u);

    run.Shutdown();
    EXPECT_FALSE(run.IsForceHeld());
    EXPECT_TRUE(plc.forcedOutputs().empty());
    EXPECT_EQ(host.statusRunning, 0);
    EXPECT_EQ(app.Connection().AGIstInitialisiert, 0);
}

TEST_F(StatusRunTest, AFailedForceLeavesNothingForcedAndSaysSo)
{
    table.SetKind(kind::kForce);
    addRows(table, { { "AB 9", "KH", "56" } });
    // The failure hits the force call itself, after the connection is open, so the job has to end
    // the request and close again. The row keeps its mark.
    plc.failNext("S5SetAB", 0x0008);
    run.OnForce();
    EXPECT_FALSE(run.IsForceHeld());
    EXPECT_EQ(host.statusRunning, 0);
    EXPECT_EQ(plc.callCount("S5StatusExit"), 1);
    EXPECT_EQ(app.Connection().AGIstInitialisiert, 0);
    EXPECT_EQ(app.reported(1), 1);
    EXPECT_EQ(app.asked(int32_t(msg::kForceFailed)), 1);
    EXPECT_EQ(row(0).changed, 1);
}

TEST_F(StatusRunTest, MoreOutputBytesThanAForceTakesAreRefusedNotDropped)
{
    table.SetKind(kind::kForce);
    // Six double words make 24 output bytes. The count is checked before anything is sent, so
    // S5SetAB is not called even for the rows that would fit.
    for (int i = 0; i < 6; ++i)
        addRows(table, { { ("AD " + std::to_string(4 * i)).c_str(), "KH", "1" } });
    run.OnForce();
    EXPECT_EQ(plc.callCount("S5SetAB"), 0);
    EXPECT_EQ(app.asked(int32_t(msg::kForceLimit)), 1);
    EXPECT_EQ(host.statusRunning, 0);
    EXPECT_FALSE(run.IsForceHeld());
}

TEST_F(StatusRunTest, ClosingAnIdleTableLeavesAnotherTablesRunAlone)
{
    addRows(table, { { "MW 2", "KH" } });
    ASSERT_TRUE(run.OnStartStatus());
    {
        StatusTable other;
        // Never started, and destroyed at the end of this scope. It shares the host and the
        // connection with the running table and must leave both as they are.
        StatusRun idle(other, host);
    }
    EXPECT_EQ(app.Connection().AGIstInitialisiert, 1);
    EXPECT_EQ(host.statusRunning, 1);
    EXPECT_TRUE(run.IsStatusRunning());
    // One more cycle without a report proves that the connection still works for the first table.
    cycle(1);
    EXPECT_TRUE(app.reports.empty());
    // Closing the running table ends its run and closes the connection.
    run.Shutdown();
    EXPECT_EQ(plc.callCount("S5StatusExit"), 1);
    EXPECT_EQ(app.Connection().AGIstInitialisiert, 0);
    EXPECT_FALSE(app.IsBusy());
}

// The S7 form: data operands name their block and a byte address; the run
// reads them, and modify writes at once without a status read first.
TEST(StatusRunS7, DataOperandsByByteAddressAndModifyWithoutAReadFirst)
{
    PackScope pack;
    FakePlc plc(FakePlc::Family::S7);
    FakeAppContext app(&plc);
    plc.bind(app.driver());
    app.s7Mode = true;
    TestHost host;
    StatusTable table;
    table.SetS7Mode(true);
    std::vector<uint8_t> code(16, 0);
    // DBW4 is made of bytes 4 and 5, high byte first; 0x80 in byte 7 is bit 7, read by DBI7.7.
    code[4] = 0x12;
    code[5] = 0x34;
    code[7] = 0x80;
    plc.putS7Block(1, 2, code);
    plc.area(Area::Flags)[100] = 0xAB;
    plc.area(Area::Flags)[101] = 0xCD;
    addRows(table, { { "DB2.DBW4", "KH" }, { "DB2.DBI7.7", "KM" }, { "MW 100", "KH" } });
    StatusRun run(table, host);
    ASSERT_TRUE(run.OnStartStatus());
    run.StatusCycle();
    EXPECT_EQ(table.Row(0).ValueToText(), "1234");
    EXPECT_EQ(table.Row(1).ValueToText(), "1");
    EXPECT_EQ(table.Row(2).ValueToText(), "ABCD");
    run.OnStopStatus();
    run.EndStatusRun();

    // Typing a value marks the row, so the modify below has this one to write.
    table.Row(0).SetValueText("BEEF");
    // The run above has already armed a read; without clearing, that call would be counted against
    // the modify job.
    plc.clearCalls();
    run.OnForce();
    EXPECT_EQ(plc.callCount("S5StatusInit"), 0) << "S7 mode writes at once";
    // The stored S7 block has 36 bytes ahead of its data, so DBW4 lies at 40 and 41.
    EXPECT_EQ(plc.block(0, 2)->at(36 + 4), 0xBE);
    EXPECT_EQ(plc.block(0, 2)->at(36 + 5), 0xEF);
}

} // namespace
} // namespace tarlon::status::test
