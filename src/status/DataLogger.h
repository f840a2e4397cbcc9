#pragma once

// The data logger's sampling and output: at every status cycle it decides
// whether a sample is due (by the settings' interval, on a millisecond tick
// counter taken modulo 2^32) and writes one line with the values of the
// table's first 20 channels to the log file and to the printer port, each
// opened, written unbuffered and closed for every sample. The log file is
// a text file: every LF reaches it as CR LF.
//
// Channels are the rows with an operand, select rows and empty rows left
// out. Failed opens are counted (up to 255) and reported from the 11th in
// a row on; the next good open first writes a notice with the count.

#include "status/LoggerSettings.h"
#include "status/StatusItems.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarlon::status {

struct LocalTime
{
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};
LocalTime localTimeNow();

// The device that stands for the printer port "LPT1:": $TARLON_LPT1, else
// /dev/lp0.
std::filesystem::path printerPortPath();

// The run state of the logger of one status table.
struct LoggerRunState
{
    int32_t loggerOn = 0;
    int32_t firstSample = 1;
    uint32_t lastSampleTick = 0;
    int32_t runningNumber = 1;
    uint8_t fileFailures = 0;
    uint8_t printerFailures = 0;

    // The start of a status run.
    void StartRun(uint32_t now)
    {
        firstSample = 1;
        fileFailures = 0;
        printerFailures = 0;
        lastSampleTick = now;
        runningNumber = 1;
    }
};

// The interval of an index in milliseconds; 0 for every cycle, -1 never.
int64_t SampleIntervalMs(int32_t index, int32_t customMs);
// Whether a sample is due at tick now; updates lastSampleTick when it is.
bool IsSampleDue(const LoggerSettings& settings, LoggerRunState& state, uint32_t now);

std::string GetColumnSeparator(const LoggerSettings& settings);
std::string GetLineEnd(const LoggerSettings& settings);

// The rows logged: the first 20 with an operand.
std::vector<StatusVariable*> LoggerChannels(const RowList& rows);

std::string FormatLoggerTitles(const LoggerSettings& settings, const RowList& rows);
// One data line; advances runningNumber when the number column is on.
std::string FormatLoggerLine(const LoggerSettings& settings, const RowList& rows, int32_t& runningNumber,
    const LocalTime& time, bool s7Mode);

// What the output steps report: message 61729 with the path.
class LoggerOutputHost
{
public:
    virtual ~LoggerOutputHost() = default;
    virtual void ReportOpenFailure(const std::string& path) = 0;
};

// The output of one sample to the log file, and to the printer port.
void WriteLogFileLine(const LoggerSettings& settings, LoggerRunState& state, const RowList& rows,
    const LocalTime& time, bool s7Mode, LoggerOutputHost& host);
void WriteLogPrinterLine(const LoggerSettings& settings, LoggerRunState& state, const RowList& rows,
    const LocalTime& time, bool s7Mode, LoggerOutputHost& host, const std::filesystem::path& port);

} // namespace tarlon::status
