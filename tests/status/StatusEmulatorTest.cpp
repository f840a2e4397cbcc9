// Status tables against the emulated PLC through DornakE: a running program
// watched in every display format, modify writing into its memory, and
// the data logger sampling at its interval into a file.

#include "EmulatorTestSupport.h"
#include "StatusTestSupport.h"

#include "platform/AtomicFile.h"
#include "status/StatusRun.h"
#include "support/fakeplc/FakeAppContext.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace tarlon::status::test {
namespace {

using connection::test::EmulatedPlc;
namespace code = connection::test::code;

// OB 1: MW 12 counts the cycles, AW 4 gets 5, MW 20 -32767 and MW 22 the
// high word of the real 1.5.
//   L MW 12, L KF +1, +F, T MW 12, L KF +5, T AW 4,
//   L KF -32767, T MW 20, L KH 3FC0, T MW 22, BE
const std::initializer_list<uint16_t> kCountingProgram = { 0x120C, 0x3004, 0x0001, 0x7900, 0x130C, 0x3004, 0x0005,
    0x5384, 0x3004, 0x8001, 0x1314, 0x3040, 0x3FC0, 0x1316, 0x6500 };

class StatusOnTheEmulator : public EmulatedPlc
{
protected:
    void SetUp() override
    {
        EmulatedPlc::SetUp();
        app.driver() = binding.Api();
        table.SetS7Mode(false);
    }
    void TearDown() override
    {
        run.Shutdown();
        EmulatedPlc::TearDown();
    }
    // Writes through the driver on a connection of the test's own.
    void poke(const char* entry, int32_t start, uint16_t word)
    {
        S7 own {};
        own.Code = kCallerCode;
        ASSERT_EQ(d().S5Init(&own, 0), 1);
        uint16_t w = word;
        const std::string e(entry);
        int32_t ok = 0;
        if (e == "MW")
            ok = d().S5WrMW(&own, start, 1, &w);
        else if (e == "TW")
            ok = d().S5WrTW(&own, start, 1, &w);
        else if (e == "ZW")
            ok = d().S5WrZW(&own, start, 1, &w);
        EXPECT_EQ(ok, 1) << entry;
        d().S5Exit(&own, 0);
    }
    // Cycles until the PLC's own cycle counter moved twice (the program
    // ran between reads), at most a bounded number of tries.
    void cycleUntilProgramRan()
    {
        const StatusVariable& counter = table.Row(0);
        run.StatusCycle();
        const uint32_t first = counter.value;
        for (int i = 0; i < 400 && run.IsStatusRunning(); ++i) {
            run.StatusCycle();
            if (counter.value != first && counter.value != first + 1)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        FAIL() << "the program's counter did not move";
    }

    PackScope pack;
    tarlon::test::FakeAppContext app;
    TestHost host;
    StatusTable table;
    StatusRun run { table, host };
};

TEST_F(StatusOnTheEmulator, TheRunningProgramIsWatchedInEveryFormat)
{
    ASSERT_TRUE(create(code::OB, 1, kCountingProgram));
    ASSERT_TRUE(create(code::DB, 2, { 0x4142, 0x1234, 0x0291, 0x4100, 0x0000 }));
    poke("TW", 3, 0x2123);
    poke("ZW", 4, 45);
    addRows(table, { { "MW 12", "KF" }, { "AW 4", "KH" }, { "A 5.2", "KM" }, { "MW 20", "KF" }, { "MB 21", "KB" },
                       { "MD 20", "KD" }, { "T 3", "KT" }, { "Z 4", "KZ" }, { "DB 2" }, { "DW 0", "KC" },
                       { "DW 1", "KY" }, { "DW 2", "KT" }, { "DD 0", "KH" }, { "DL 3", "KC" }, { "D 1.4", "KM" },
                       { "MW 22", "KM" } });
    ASSERT_TRUE(run.OnStartStatus()) << (app.reports.empty() ? 0 : app.reports[0].id);
    cycleUntilProgramRan();
    const std::vector<std::pair<size_t, std::string>> expected = {
        { 1, "0005" },
        { 2, "1" },
        { 3, "-32767" },
        { 4, "001" },
        { 5, "-2147401792" },
        { 6, "291.2" },
        { 7, "045" },
        { 9, "AB" },
        { 10, "018,052" },
        { 11, "291.0" },
        { 12, "41421234" },
        { 13, "A" },
        { 14, "1" },
        { 15, "00111111 11000000" },
    };
    for (const auto& [i, text] : expected)
        EXPECT_EQ(table.Row(i).ValueToText(), text) << table.Row(i).OperandText();
    EXPECT_TRUE(app.reports.empty());
    run.OnStopStatus();
    run.EndStatusRun();
    EXPECT_EQ(app.Connection().AGIstInitialisiert, 0);
    EXPECT_FALSE(app.IsBusy());
}

TEST_F(StatusOnTheEmulator, ModifyWritesTheMarkedRowsIntoThePlc)
{
    ASSERT_TRUE(create(code::OB, 1, { 0x6500 }));
    ASSERT_TRUE(create(code::DB, 2, { 0, 0, 0 }));
    addRows(table, { { "MW 30", "KH", "BEEF" }, { "DB 2" }, { "DW 1", "KF", "-2" }, { "MW 32", "KH", "1111" } });
    table.Row(3).changed = 0;
    run.OnForce();
    EXPECT_TRUE(app.reports.empty());
    EXPECT_EQ(host.posted, std::vector<int> { 15177 });

    // A run shows what the PLC holds now.
    ASSERT_TRUE(run.OnStartStatus());
    run.StatusCycle();
    EXPECT_EQ(table.Row(0).ValueToText(), "BEEF");
    EXPECT_EQ(table.Row(2).ValueToText(), "-00002");
    EXPECT_EQ(table.Row(3).ValueToText(), "0000") << "an unmarked row is not written";
    const std::vector<uint16_t> db = blockWords(code::DB, 2);
    ASSERT_GE(db.size(), 7u);
    EXPECT_EQ(db[6], 0xFFFE);
}

TEST_F(StatusOnTheEmulator, TheLoggerSamplesAtItsIntervalIntoAFile)
{
    ASSERT_TRUE(create(code::OB, 1, kCountingProgram));
    addRows(table, { { "MW 12", "KF" }, { "AW 4", "KH" } });
    tarlon::test::TempDir dir;
    LoggerSettings& s = run.settings();
    s.logFilePath = (dir.path() / "DATA.LOG").string();
    s.toChart = 0;
    s.intervalIndex = 2; // every second of the host's clock
    s.numberColumn = 1;
    s.timeColumn = 0;
    run.logger().loggerOn = 1;
    ASSERT_TRUE(run.OnStartStatus());
    // The host's clock stands still until the program ran: no sample yet.
    cycleUntilProgramRan();
    // Ten cycles 400 ms apart: samples at 1.2 s, 2.4 s and 3.6 s.
    for (int i = 0; i < 10; ++i) {
        host.tick += 400;
        run.StatusCycle();
    }
    run.OnStopStatus();
    run.EndStatusRun();
    std::string text;
    ASSERT_TRUE(platform::readWholeFile(s.logFilePath, text));
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line))
        all.push_back(line);
    ASSERT_EQ(all.size(), 4u) << text;
    EXPECT_EQ(all[0], "Nummer\tMW  12\tAW   4\t\r");
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(all[size_t(n)]);
        EXPECT_EQ(all[size_t(n)].rfind("0000000" + std::to_string(n) + "\t", 0), 0u);
        EXPECT_NE(all[size_t(n)].find("\t0005\t\r"), std::string::npos);
    }
}

} // namespace
} // namespace tarlon::status::test
