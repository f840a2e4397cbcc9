#pragma once

// The online jobs of one status table: the status run (one request armed
// with every row, then read cycle after cycle; only changed values mark
// their cells), the modify job of a data logger table (the rows marked
// changed written one by one, then a status run), the force job of an
// output force table (the output rows' bytes in one job that holds until
// the next force or until the table closes), and the data logger that the
// run's cycles drive.
//
// The run does not loop by itself: the window calls StatusCycle while
// IsStatusRunning() answers 1 and EndStatusRun once it answers 0, so that
// the event queue runs between cycles and a stop takes effect after the
// cycle in progress.

#include "common/DriverApi.h"
#include "common/SharedTypes.h"
#include "status/DataLogger.h"
#include "status/LoggerSettings.h"
#include "status/StatusHost.h"
#include "status/StatusTable.h"

#include <vector>

namespace tarlon::status {

class StatusRun
{
public:
    StatusRun(StatusTable& table, StatusHost& host);
    ~StatusRun();
    StatusRun(const StatusRun&) = delete;
    StatusRun& operator=(const StatusRun&) = delete;

    StatusTable& table() { return m_table; }
    StatusHost& host() { return m_host; }
    LoggerSettings& settings() { return m_settings; }
    LoggerRunState& logger() { return m_logger; }

    // ---- status run ----
    // Arms the request and starts the run; false when no run started (the
    // reason shown where there is one).
    bool OnStartStatus();
    void StatusCycle();
    // Only clears the flags; the run ends after the current cycle.
    void OnStopStatus();
    // Takes the request down and closes the connection, once the run
    // stopped.
    void EndStatusRun();
    int IsStatusRunning() const { return m_running; }
    // A run that stopped and still holds its request.
    bool NeedsEnd() const { return m_armed && !m_running; }
    int ItemIndexOf(const StatusVariable* row) const;
    const std::vector<StatusOperand>& items() const { return m_items; }
    int CycleCount() const { return m_cycles; }

    // ---- modify and force ----
    void OnForce();
    // A force of this table holds outputs of the PLC.
    bool IsForceHeld() const { return m_forceHeld; }
    // Ends a held force: the outputs are released.
    void ReleaseForce();
    // The rows were loaded from a file or a block and not written since.
    void SetLoadedMarks(bool on) { m_loadedMarks = on; }

    // ---- logger ----
    void OnToggleLogger();
    void LoggerStep();
    ChartSink* chart() const { return m_chart; }
    // The chart window closes: the run of this table stops.
    void ChartClosed(ChartSink* chart);

    // ---- closing ----
    // What the window's end does: a run or a force of this table is ended
    // and its connection closed; a connection another job holds is left
    // alone.
    void Shutdown();

    // ---- enable rules ----
    bool CanStart() const;
    bool CanStop() const;
    bool CanForce() const;

private:
    bool kind1() const { return m_table.GetKind() == kind::kLogger; }
    bool s7() const { return m_table.IsS7Mode(); }
    void reportClose(S7& record);
    bool armAndRead(S7& record, const DriverApi& api);
    bool prepareItems();
    bool preRead();
    void writeRows();
    void endForceJob(S7& record, const DriverApi& api);

    StatusTable& m_table;
    StatusHost& m_host;
    LoggerSettings m_settings;
    LoggerRunState m_logger;
    std::vector<StatusOperand> m_items;
    int m_running = 0;
    bool m_armed = false;
    bool m_forceHeld = false;
    bool m_loadedMarks = false;
    int m_cycles = 0;
    ChartSink* m_chart = nullptr;
};

} // namespace tarlon::status
