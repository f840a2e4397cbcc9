/*
 * Turns the rows of a status table into text lines and writes them to the log file and the printer
 * device. A cycle asks IsSampleDue first, then goes to WriteLogFileLine and WriteLogPrinterLine.
 * Both end in writeOutput, which opens the target, puts failure notice, titles and data line
 * together in that order, writes them in one piece and closes the target. LoggerRunState carries
 * what must last between samples: the last tick, the running number and one failure count per
 * target; StartRun resets these for a new run.
 */
#include "status/DataLogger.h"

#include "platform/ResourceStrings.h"
#include "platform/TextFormat.h"
#include "stl/ConstantFormats.h"

#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace tarlon::status {

namespace {

constexpr uint32_t kNumberTitle = 10176;
constexpr uint32_t kDateTitle = 10177;
constexpr uint32_t kTimeTitle = 10178;
constexpr uint8_t kReportAfter = 10;
// Written into the log file itself, in the form the logs of the system
// always carry.
constexpr const char* kFailureNotice = "## %03d Versuche in Datei zu schreiben fehlgeschlagen ##";

// Two-digit or padded number fields of the date and the time.
std::string field(int value, int width, bool zeros)
{
    // A width other than 2 or 3 is treated as 4, which the year uses. With width 2 the value 7
    // gives "07" with zeros and " 7" without.
    return platform::formatWithInt(zeros ? (width == 2 ? "%02d" : width == 3 ? "%03d" : "%04d")
                                         : (width == 2 ? "%2d" : width == 3 ? "%3d" : "%4d"),
        value);
}

// The KG text of the log: sign, "0,", six mantissa digits, "E", exponent.
std::string logKg(const StatusVariable& row, bool s7Mode)
{
    // In S7 mode the 32 bits are reinterpreted as a float, not converted from an integer:
    // 0x3FC00000 is written as 1.500000E+00.
    if (s7Mode) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%E", double(std::bit_cast<float>(row.value)));
        return buffer;
    }
    const std::string kg = stl::FormatKG(uint16_t(row.value), uint16_t(row.value >> 16), false);
    // The cuts below use fixed positions, so a text too short for them goes out unchanged.
    if (kg.size() < 9)
        return kg;
    // Position 7 is left out: a text "+1234567+02" would become "+0,123456E+02".
    return std::string(1, kg[0]) + "0," + kg.substr(1, 6) + "E" + kg.substr(8, 3);
}

// Codes below 32 of a character value would break the line.
std::string printable(std::string text)
{
    for (char& c : text) {
        // The cast matters where char is signed: without it, characters from 128 up would count as
        // negative and be blanked too.
        if (uint8_t(c) < 32)
            c = ' ';
    }
    return text;
}

// Text mode: every LF is written as CR LF.
std::string textMode(const std::string& text)
{
    // The target is opened in binary mode, so the C library converts nothing and the CR has to be
    // added here.
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

bool writeOutput(const std::filesystem::path& path, bool truncate, uint8_t& failures, bool title,
    const LoggerSettings& settings, const RowList& rows, LoggerRunState& state, const LocalTime& time,
    bool s7Mode, LoggerOutputHost& host, const std::string& shownName)
{
    std::FILE* f = std::fopen(path.c_str(), truncate ? "wb" : "ab");
    if (!f) {
        // Stops at 255 because the uint8_t would otherwise wrap to 0 and the failures would look
        // cleared.
        if (failures < 255)
            ++failures;
        // The 10th failure in a row is still silent; from the 11th on, each further one is
        // reported.
        if (failures > kReportAfter)
            host.ReportOpenFailure(shownName);
        return false;
    }
    // Has to come after the open and before the first write to the stream.
    std::setvbuf(f, nullptr, _IONBF, 0);
    std::string out;
    if (failures != 0) {
        // The count goes into the text before it is reset; after three failures the notice shows
        // 003.
        out += platform::formatWithInt(kFailureNotice, failures) + GetLineEnd(settings);
        failures = 0;
    }
    if (title)
        out += FormatLoggerTitles(settings, rows);
    // The line is built only once the target is open, so a failed open does not use up a running
    // number.
    out += FormatLoggerLine(settings, rows, state.runningNumber, time, s7Mode);
    const std::string bytes = textMode(out);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fflush(f);
    std::fclose(f);
    return true;
}

} // namespace

LocalTime localTimeNow()
{
    const auto now = std::chrono::system_clock::now();
    // Seconds and milliseconds both come from the same reading of the clock, so they cannot belong
    // to different seconds.
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm {};
    localtime_r(&t, &tm);
    LocalTime lt;
    // tm_year counts from 1900 and tm_mon from 0.
    lt.year = tm.tm_year + 1900;
    lt.month = tm.tm_mon + 1;
    lt.day = tm.tm_mday;
    lt.hour = tm.tm_hour;
    lt.minute = tm.tm_min;
    lt.second = tm.tm_sec;
    lt.millisecond = int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    return lt;
}

std::filesystem::path printerPortPath()
{
    // A variable that is set but empty counts as not set.
    if (const char* p = std::getenv("TARLON_LPT1"); p && *p)
        return p;
    return "/dev/lp0";
}

int64_t SampleIntervalMs(int32_t index, int32_t customMs)
{
    static constexpr int64_t kIntervals[10] = { 0, 100, 1000, 10000, 60000, 600000, 3600000, 43200000, 86400000,
        604800000 };
    if (index >= 0 && index < 10)
        return kIntervals[index];
    // The cast through uint32_t keeps a negative custom value from being taken for the -1 that
    // means never: -1 becomes 4294967295.
    if (index == 10)
        return int64_t(uint32_t(customMs));
    return -1;
}

bool IsSampleDue(const LoggerSettings& settings, LoggerRunState& state, uint32_t now)
{
    // Sampling at every cycle neither reads nor moves lastSampleTick.
    if (settings.intervalIndex == 0)
        return true;
    const int64_t interval = SampleIntervalMs(settings.intervalIndex, settings.customIntervalMs);
    if (interval < 0)
        return false;
    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFF00 to 0x00000100 gives
    // 512.
    const uint32_t elapsed = now - state.lastSampleTick;
    if (int64_t(elapsed) < interval)
        return false;
    // The next interval counts from the actual sample, so a late cycle shifts the later samples
    // instead of causing a catch-up.
    state.lastSampleTick = now;
    return true;
}

std::string GetColumnSeparator(const LoggerSettings& s)
{
    // Text comes before the tab when both are on. The formatters put the separator after every
    // column, the last one included.
    std::string out;
    if (s.useColumnText)
        out += s.columnText;
    if (s.columnTab)
        out += '\t';
    return out;
}

std::string GetLineEnd(const LoggerSettings& s)
{
    std::string out;
    if (s.useLineText)
        out += s.lineText;
    if (s.appendLf)
        out += '\n';
    if (s.appendCr)
        out += '\r';
    return out;
}

std::vector<StatusVariable*> LoggerChannels(const RowList& rows)
{
    std::vector<StatusVariable*> out;
    for (const auto& row : rows) {
        // Tested before a row is added, so the list stops at exactly 20 even if more rows would
        // qualify.
        if (out.size() == size_t(kLoggerChannels))
            break;
        if (row->Area() == area::kNone || row->IsSelectRow() || row->Area() > area::kLast)
            continue;
        // The row list keeps ownership; the pointers hold only as long as its rows do.
        out.push_back(row.get());
    }
    return out;
}

std::string FormatLoggerTitles(const LoggerSettings& s, const RowList& rows)
{
    // Without titles not even a line end is returned, so no blank line appears.
    if (!s.headerLine)
        return {};
    const std::string sep = GetColumnSeparator(s);
    std::string out;
    // Columns follow the same order and conditions as in FormatLoggerLine; a change in one needs
    // the same change in the other, or titles and values no longer line up.
    if (s.numberColumn)
        out += platform::LoadResString(kNumberTitle) + sep;
    if (s.dateColumn)
        out += platform::LoadResString(kDateTitle) + sep;
    if (s.timeColumn)
        out += platform::LoadResString(kTimeTitle) + sep;
    for (StatusVariable* row : LoggerChannels(rows))
        out += row->OperandText() + sep;
    return out + GetLineEnd(s);
}

std::string FormatLoggerLine(
    const LoggerSettings& s, const RowList& rows, int32_t& runningNumber, const LocalTime& t, bool s7Mode)
{
    const std::string sep = GetColumnSeparator(s);
    const bool zeros = s.leadingZeros != 0;
    std::string out;
    if (s.numberColumn) {
        // The number is used first and advanced afterwards: 9 is written as 00000009, or padded
        // with blanks. File and printer share the counter in LoggerRunState.
        out += platform::formatWithInt(zeros ? "%08ld" : "%8ld", runningNumber) + sep;
        ++runningNumber;
    }
    if (s.dateColumn)
        out += field(t.day, 2, zeros) + "." + field(t.month, 2, zeros) + "." + field(t.year, 4, zeros) + sep;
    if (s.timeColumn) {
        out += field(t.hour, 2, zeros) + ":" + field(t.minute, 2, zeros) + ":" + field(t.second, 2, zeros) + ","
            + field(t.millisecond, 3, zeros) + sep;
    }
    for (StatusVariable* row : LoggerChannels(rows)) {
        // KG values bypass ValueToText because the log has its own notation for them.
        if (row->Format() == format::kKG)
            out += logKg(*row, s7Mode);
        else
            out += printable(row->ValueToText());
        out += sep;
    }
    return out + GetLineEnd(s);
}

void WriteLogFileLine(const LoggerSettings& s, LoggerRunState& state, const RowList& rows, const LocalTime& time,
    bool s7Mode, LoggerOutputHost& host)
{
    // In one-line mode the file is emptied for each sample, so the titles have to be written again
    // each time. firstSample is only read here, not cleared.
    writeOutput(s.logFilePath, s.oneLine != 0, state.fileFailures, state.firstSample || s.oneLine, s, rows, state,
        time, s7Mode, host, s.logFilePath);
}

void WriteLogPrinterLine(const LoggerSettings& s, LoggerRunState& state, const RowList& rows,
    const LocalTime& time, bool s7Mode, LoggerOutputHost& host, const std::filesystem::path& port)
{
    // The printer is opened for appending and gets titles on the first sample only. Failures are
    // reported under the name "LPT1:", whatever device the port path leads to.
    writeOutput(port, false, state.printerFailures, state.firstSample != 0, s, rows, state, time, s7Mode, host,
        "LPT1:");
}

} // namespace tarlon::status
