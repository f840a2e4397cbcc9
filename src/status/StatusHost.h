#pragma once

// What a status table needs of the application beyond the services every
// library reaches through AppContext (the connection record, the driver,
// the busy flag, the error display, the message boxes): the application-
// wide status flag, the access password's locks, the settings it reads,
// the function-key states, commands posted to the main frame, the clock,
// and the chart window of the data logger. The main program implements it;
// tests script it.

#include "status/DataLogger.h"

#include <cstdint>
#include <string>

namespace tarlon {
class CS5Doc;
}

namespace tarlon::status {

class StatusRun;

// The chart window a logger run feeds.
class ChartSink
{
public:
    virtual ~ChartSink() = default;
    // Called once, right after the window was opened.
    virtual void InitFromStatus(StatusRun& run) = 0;
    virtual void AddSample() = 0;
    // The status table is going: the chart no longer refers to it.
    virtual void DetachStatus() = 0;
};

class StatusHost
{
public:
    virtual ~StatusHost() = default;

    // 1 while an online status or force job holds the PLC connection.
    virtual int32_t IsStatusRunning() const = 0;
    virtual void SetStatusRunning(int32_t on) = 0;
    // Non-zero when the access password locks the class.
    virtual int IsAccessLocked(int accessClass) const
    {
        (void)accessClass;
        return 0;
    }
    // "SteuernVar mit Abfrage": ask before values are written.
    virtual bool AskBeforeModify() const { return true; }
    virtual bool IsSymbolicDisplay() const { return false; }
    // Bit 0 of the function-key state of a level and key.
    virtual bool FunctionKeyAvailable(int level, int key) const
    {
        (void)level;
        (void)key;
        return true;
    }
    // A command to the main frame, run from the event queue after its
    // enable rule passes.
    virtual void PostCommand(int id) { (void)id; }
    virtual uint32_t TickCount() const;
    virtual LocalTime Now() const { return localTimeNow(); }
    // A new chart window for the run; null when it cannot be opened.
    virtual ChartSink* OpenChart(StatusRun& run)
    {
        (void)run;
        return nullptr;
    }
    // A table bound to a block of a program: the program changed, and the
    // program saved (1 saved).
    virtual void MarkProgramModified(CS5Doc* program) { (void)program; }
    virtual int SaveProgram(CS5Doc* program)
    {
        (void)program;
        return 0;
    }
    // 61729: the log file or the printer port cannot be opened.
    virtual void ReportLogOpenFailure(const std::string& path);
};

} // namespace tarlon::status
