// The data logger's timing and its lines: the intervals on a wrapping tick
// counter, the title and data lines with their separators and line ends,
// the text-mode file, one-line files and the notice after failed opens.

#include "StatusTestSupport.h"

#include "platform/AtomicFile.h"
#include "status/DataLogger.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace tarlon::status::test {
namespace {

// Collects the reported paths, so a test can count how often the logger turned to its host.
struct Host : LoggerOutputHost
{
    std::vector<std::string> failures;
    void ReportOpenFailure(const std::string& path) override { failures.push_back(path); }
};

// The line end checks need the bytes as they are on disk, without CR LF being turned back into LF.
std::string readFile(const std::filesystem::path& p)
{
    std::string s;
    platform::readWholeFile(p, s);
    return s;
}

// Index 0 is due at once, 1 to 3 stand for 100, 1000 and 10000 ms, 10 takes the custom interval,
// and -1 and 11 are not due even after the longest possible distance.
TEST(DataLoggerTiming, IntervalsOnAWrappingTickCounter)
{
    struct Case
    {
        int32_t index;
        int32_t custom;
        uint32_t last;
        uint32_t now;
        bool due;
    };
    const Case cases[] = {
        { 0, 0, 0, 0, true },
        { 10, 0, 5, 5, true },
        { -1, 0, 0, 0xFFFFFFFF, false },
        { 11, 0, 0, 0xFFFFFFFF, false },
        { 1, 0, 1000, 1099, false },
        { 1, 0, 1000, 1100, true },
        { 3, 0, 0, 9999, false },
        { 3, 0, 0, 10000, true },
        { 2, 0, 0xFFFFFF00, 0x000002E8, true }, // 1000 ms across the wrap
        { 2, 0, 0xFFFFFF00, 0x000002E7, false },
        { 10, 250, 100, 349, false },
        { 10, 250, 100, 350, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " at " + std::to_string(c.now));
        LoggerSettings s;
        s.intervalIndex = c.index;
        s.customIntervalMs = c.custom;
        LoggerRunState state;
        state.lastSampleTick = c.last;
        // The elapsed time is an unsigned difference, which survives the wrap: from 0xFFFFFF00 it
        // is 256 ticks to 0 and 744 more to 0x2E8, together 1000.
        EXPECT_EQ(IsSampleDue(s, state, c.now), c.due);
        if (c.due && c.index != 0) {
            // A due answer also starts the next interval at now, so asking is not free of effects:
            // a second call at the same tick would find the interval just begun.
            EXPECT_EQ(state.lastSampleTick, c.now);
        }
    }
}

class DataLoggerLines : public testing::Test
{
protected:
    DataLoggerLines()
    {
        table.SetS7Mode(false);
        // Only MW 10, E 1.0 and MD 4 become columns; the block select row and the empty row must
        // leave no gap. E 1.0 has no value text and is logged as 0.
        addRows(table, { { "DB 2" }, { "MW 10", "KF", "-5" }, { "" }, { "E 1.0" }, { "MD 4", "KG", "+1234567+02" } });
    }
    PackScope pack;
    StatusTable table;
    LoggerSettings s;
    LocalTime t { 2026, 3, 4, 5, 6, 7, 8 };
};

TEST_F(DataLoggerLines, TitleAndDataLinesWithTheirSeparators)
{
    s.numberColumn = 1;
    s.dateColumn = 1;
    EXPECT_EQ(FormatLoggerTitles(s, table.rows), "Nummer\tDatum\tUhrzeit\tMW  10\tE    1.0\tMD   4\t\n");
    int32_t number = 1;
    // The KG text +1234567+02 becomes +0,123456E+02: the seventh digit is cut off, not rounded up
    // to 7. The separator follows every column, the last one included.
    EXPECT_EQ(FormatLoggerLine(s, table.rows, number, t, false),
        "00000001\t04.03.2026\t05:06:07,008\t-00005\t0\t+0,123456E+02\t\n");
    EXPECT_EQ(number, 2);

    // leadingZeros affects the time, now padded with blanks, while the value keeps its form
    // -00005. The line text comes after the last separator, and the extra CR after the LF.
    s.leadingZeros = 0;
    s.columnTab = 0;
    s.useColumnText = 1;
    s.columnText = ";";
    s.useLineText = 1;
    s.lineText = "#";
    s.appendCr = 1;
    s.numberColumn = 0;
    s.dateColumn = 0;
    EXPECT_EQ(FormatLoggerLine(s, table.rows, number, t, false), " 5: 6: 7,  8;-00005;0;+0,123456E+02;#\n\r");
    s.headerLine = 0;
    EXPECT_TRUE(FormatLoggerTitles(s, table.rows).empty());
    s.headerLine = 1;
    // Number and date are already off, so without the time no column is left before the channels.
    s.timeColumn = 0;
    EXPECT_EQ(FormatLoggerTitles(s, table.rows).rfind("MW  10", 0), 0u) << "the first channel leads";
}

TEST_F(DataLoggerLines, TwentyOfTwentyFiveVariablesAreLogged)
{
    StatusTable many;
    many.SetS7Mode(false);
    for (int i = 0; i < 25; ++i)
        addRows(many, { { ("MB " + std::to_string(i)).c_str(), "KH" } });
    EXPECT_EQ(LoggerChannels(many.rows).size(), 20u);
    s.timeColumn = 0;
    int32_t number = 1;
    const std::string line = FormatLoggerLine(s, many.rows, number, t, false);
    // Every column ends in a tab, so 20 tabs mean 20 channels and no number, date or time column.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 20);
}

TEST_F(DataLoggerLines, TheFileIsWrittenInTextModeAndAfterFailuresWithANotice)
{
    tarlon::test::TempDir dir;
    Host host;
    LoggerRunState state;
    // The folder does not exist, so every open fails. The first ten failures are only counted; the
    // eleventh reaches the host.
    s.logFilePath = (dir.path() / "missing" / "DATA.LOG").string();
    for (int i = 0; i < 11; ++i)
        WriteLogFileLine(s, state, table.rows, t, false, host);
    EXPECT_EQ(host.failures.size(), 1u) << "reported from the 11th failure on";
    EXPECT_EQ(state.fileFailures, 11);

    s.logFilePath = (dir.path() / "DATA.LOG").string();
    s.appendCr = 1;
    WriteLogFileLine(s, state, table.rows, t, false, host);
    // Cleared by hand between the writes, so that the second one adds a data line without
    // repeating the titles.
    state.firstSample = 0;
    WriteLogFileLine(s, state, table.rows, t, false, host);
    const std::string file = readFile(s.logFilePath);
    EXPECT_EQ(file.rfind("## 011 Versuche in Datei zu schreiben fehlgeschlagen ##\r\n\r", 0), 0u);
    EXPECT_NE(file.find("Uhrzeit\tMW  10"), std::string::npos);
    EXPECT_EQ(file.substr(file.size() - 3), "\r\n\r") << "LF before CR, each LF as CR LF";
    // One LF each for the notice, the titles and the two data lines. The successful open has also
    // set the failure count back to 0.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 4);
    EXPECT_EQ(state.fileFailures, 0);

    // One-line mode replaces the file's content at each write, titles included, even though
    // firstSample is 0 by now.
    s.oneLine = 1;
    WriteLogFileLine(s, state, table.rows, t, false, host);
    const std::string one = readFile(s.logFilePath);
    EXPECT_EQ(std::count(one.begin(), one.end(), '\n'), 2) << "the title line and the latest line";
}

TEST(DataLoggerCounts, FailureCountsSaturate)
{
    PackScope pack;
    StatusTable table;
    LoggerSettings s;
    s.logFilePath = "/nonexistent-folder/DATA.LOG";
    LoggerRunState state;
    state.fileFailures = 254;
    Host host;
    WriteLogFileLine(s, state, table.rows, {}, false, host);
    // The first call takes the count from 254 to 255, the second must leave it there instead of
    // wrapping to 0.
    WriteLogFileLine(s, state, table.rows, {}, false, host);
    EXPECT_EQ(state.fileFailures, 255);
}

} // namespace
} // namespace tarlon::status::test
