/*
 * Drives the online jobs of one status table over the application's shared connection record. A
 * status run takes the busy flag, builds items from the rows, opens the connection and arms the
 * request; each cycle reads into those same items and composes the row values, until a stop clears
 * m_running and EndStatusRun takes the request down. OnForce either writes the marked rows one by
 * one and posts a new run, or sends the output bytes as one job that stays held. m_running,
 * m_armed and m_forceHeld tell Shutdown what is left to end.
 */
#include "status/StatusRun.h"

#include "blocks/AppContext.h"
#include "status/StatusCommands.h"
#include "status/StatusItems.h"
#include "status/StatusWriters.h"

#include <algorithm>

namespace tarlon::status {

namespace {

constexpr int kForcePairs = 20;
// Put into the record when the driver lacks an entry, so that a missing call takes the same error
// path as a failed one.
constexpr uint16_t kNoEntry = 0x8006;

// Hands the log writers' open failures on to the host. It only borrows the host, and lives no
// longer than the LoggerStep call that creates it.
struct OutputHost : LoggerOutputHost
{
    explicit OutputHost(StatusHost& h)
        : host(h)
    {
    }
    void ReportOpenFailure(const std::string& path) override { host.ReportLogOpenFailure(path); }
    StatusHost& host;
};

int32_t statusInit(const DriverApi& api, S7& record, std::vector<StatusOperand>& items)
{
    if (!api.S5StatusInit) {
        record.Fehler = kNoEntry;
        return 0;
    }
    return api.S5StatusInit(&record, items.data(), int32_t(items.size()));
}

int32_t statusRead(const DriverApi& api, S7& record, std::vector<StatusOperand>& items)
{
    if (!api.S5StatusVarData) {
        record.Fehler = kNoEntry;
        return 0;
    }
    uint8_t scratch = 0;
    return api.S5StatusVarData(&record, items.data(), int32_t(items.size()), &scratch);
}

int32_t statusExit(const DriverApi& api, S7& record)
{
    if (!api.S5StatusExit) {
        record.Fehler = kNoEntry;
        return 0;
    }
    return api.S5StatusExit(&record, 0);
}

// The force pairs of an output row: (byte address, byte value).
void appendForcePairs(const StatusVariable& row, std::vector<uint8_t>& pairs)
{
    int n = 0;
    switch (row.Area()) {
    case area::kOutputWord:
        n = 2;
        break;
    case area::kOutputByte:
        n = 1;
        break;
    case area::kOutputDoubleWord:
        n = 4;
        break;
    default:
        return;
    }
    for (int k = 0; k < n; ++k) {
        pairs.push_back(uint8_t(row.number + k));
        // The high byte goes to the lowest address: an output word 0x1234 at 4 gives the pairs (4,
        // 0x12) and (5, 0x34).
        pairs.push_back(uint8_t(row.value >> (8 * (n - 1 - k))));
    }
}

} // namespace

StatusRun::StatusRun(StatusTable& table, StatusHost& host)
    : m_table(table)
    , m_host(host)
{
}

StatusRun::~StatusRun()
{
    // Shutdown uses the table and the host, so both must outlive this object.
    Shutdown();
}

void StatusRun::reportClose(S7& record)
{
    appContext().ReportError(int32_t(msg::kCloseFailed), ReportArg::forNumber(record.Fehler));
}

bool StatusRun::prepareItems()
{
    m_items.clear();
    const int count = CountStatusOperands(m_table.rows);
    // A table of only select rows or empty rows has nothing to ask for, and no connection is
    // opened for it.
    if (count == 0)
        return false;
    m_items.reserve(size_t(count));
    FillStatusOperands(m_table.rows, m_items, 0, s7());
    return true;
}

// Expects the busy flag taken and the connection open. On failure it gives back both, ends the
// progress display and empties the items, so callers just return. A close that fails is reported
// in place of the status error.
bool StatusRun::armAndRead(S7& record, const DriverApi& api)
{
    if (statusInit(api, record, m_items) && statusRead(api, record, m_items))
        return true;
    AppContext& app = appContext();
    if (!app.ClosePlcConnection(record)) {
        app.LeaveBusy();
        reportClose(record);
    } else {
        app.LeaveBusy();
        ReportStatusError(0, kind1());
    }
    app.EndProgress();
    m_items.clear();
    return false;
}

bool StatusRun::OnStartStatus()
{
    AppContext& app = appContext();
    if (!app.TryEnterBusy())
        return false;
    bool hadChanged = false;
    for (auto& row : m_table.rows) {
        // One bit per column from bit 0, so 31 redraws the first five; 1 is the changed mark and 8
        // the value.
        row->redrawMask = 31;
        if (row->changed) {
            row->changed = 0;
            hadChanged = true;
        }
    }
    m_loadedMarks = false;
    // The marks are already cleared at this point, so a start after the setup is not sent back
    // again unless rows were changed meanwhile.
    if (hadChanged && m_logger.loggerOn == 1 && m_settings.toChart == 1) {
        app.ShowMessageId(int32_t(msg::kSetupFirst));
        app.LeaveBusy();
        m_host.PostCommand(command::kLoggerSetup);
        return false;
    }
    if (!prepareItems()) {
        app.LeaveBusy();
        return false;
    }
    S7& record = app.Connection();
    if (!app.OpenPlcConnection(record, true)) {
        app.LeaveBusy();
        ReportStatusError(0, kind1());
        app.EndProgress();
        m_items.clear();
        return false;
    }
    if (!armAndRead(record, app.Driver()))
        return false;
    // Set only after the first read succeeded; from here on EndStatusRun or Shutdown must give
    // back the request and the busy flag.
    m_armed = true;
    m_running = 1;
    m_cycles = 0;
    m_host.SetStatusRunning(1);
    m_logger.StartRun(m_host.TickCount());
    return true;
}

int StatusRun::ItemIndexOf(const StatusVariable* row) const
{
    // The rows' indexes outlive the request, so they count only while it is armed.
    if (!row || !m_armed)
        return -1;
    return row->itemIndex;
}

void StatusRun::StatusCycle()
{
    if (!m_running)
        return;
    AppContext& app = appContext();
    S7& record = app.Connection();
    const DriverApi& api = app.Driver();
    ++m_cycles;
    if (!statusRead(api, record, m_items)) {
        // A failed read is answered by arming the request again. If that works, this cycle ends
        // without new values and the next one reads; otherwise the run stops.
        if (statusInit(api, record, m_items))
            return;
        ReportStatusError(0, kind1());
        if (!app.ClosePlcConnection(record))
            reportClose(record);
        // m_armed stays set, so NeedsEnd answers true and EndStatusRun still gives the busy flag
        // back.
        m_running = 0;
        m_host.SetStatusRunning(0);
        return;
    }
    if (m_table.rows.empty())
        return;
    for (auto& row : m_table.rows) {
        const std::optional<uint32_t> v = ComposeValue(*row, m_items.data(), int(m_items.size()));
        if (!v)
            continue;
        if (*v != row->value) {
            row->redrawMask = int16_t(row->redrawMask | 8);
            row->value = *v;
        }
    }
    // Runs after all rows are composed, so that a sample holds the values of one cycle.
    LoggerStep();
}

void StatusRun::OnStopStatus()
{
    m_running = 0;
    m_host.SetStatusRunning(0);
}

void StatusRun::EndStatusRun()
{
    if (!m_armed)
        return;
    // Cleared before the work, so that a repeated call does nothing.
    m_armed = false;
    AppContext& app = appContext();
    S7& record = app.Connection();
    if (!statusExit(app.Driver(), record)) {
        app.LeaveBusy();
        m_items.clear();
        ReportStatusError(0, kind1());
        return;
    }
    if (!app.ClosePlcConnection(record))
        reportClose(record);
    m_items.clear();
    app.LeaveBusy();
}

// ---- modify and force ----

bool StatusRun::preRead()
{
    // Arms and reads the request once before a modify. The answers are dropped without being
    // composed into the rows, so the values to be written stay as entered. On success the
    // connection is closed again but the busy flag stays taken for OnForce; each failure gives the
    // flag back.
    AppContext& app = appContext();
    m_table.MarkAllChanged();
    if (!prepareItems()) {
        app.LeaveBusy();
        return false;
    }
    S7& record = app.Connection();
    const DriverApi& api = app.Driver();
    if (!app.OpenPlcConnection(record, true)) {
        app.LeaveBusy();
        ReportStatusError(0, kind1());
        app.EndProgress();
        m_items.clear();
        return false;
    }
    if (!armAndRead(record, api))
        return false;
    m_running = 1;
    m_host.SetStatusRunning(1);
    if (!statusRead(api, record, m_items) && !statusInit(api, record, m_items)) {
        ReportStatusError(0, kind1());
        if (!app.ClosePlcConnection(record))
            reportClose(record);
    }
    m_running = 0;
    m_host.SetStatusRunning(0);
    if (!statusExit(api, record)) {
        ReportStatusError(0, kind1());
        app.LeaveBusy();
        m_items.clear();
        return false;
    }
    if (!app.ClosePlcConnection(record))
        reportClose(record);
    m_items.clear();
    return true;
}

// Ends the job but leaves the connection open: OnForce sends the next job over it, while
// ReleaseForce closes it itself.
void StatusRun::endForceJob(S7& record, const DriverApi& api)
{
    if (!statusExit(api, record))
        ReportStatusError(0, false);
    m_forceHeld = false;
}

void StatusRun::OnForce()
{
    AppContext& app = appContext();
    if (m_host.IsAccessLocked(access::kModify))
        return;
    int marked = 0;
    for (const auto& row : m_table.rows)
        marked += row->changed ? 1 : 0;
    // Rows loaded from a file or block carry the changed mark: they are
    // never written into a running PLC without the question.
    if ((m_host.AskBeforeModify() || (kind1() && m_loadedMarks && marked > 0))
        && app.AskYesNoId(int32_t(msg::kConfirmModify)) != 2)
        return;
    if (kind1()) {
        if (!app.TryEnterBusy())
            return;
        // When preRead fails it has already given back the busy flag, so a plain return is enough.
        if (!s7() && !preRead())
            return;
    }
    S7& record = app.Connection();
    const DriverApi& api = app.Driver();
    // A held force keeps its connection open, so a repeated force normally takes the other branch,
    // which ends the old job before the new one is sent.
    if (!record.AGIstInitialisiert) {
        if (!app.OpenPlcConnection(record, true)) {
            if (kind1())
                app.LeaveBusy();
            ReportStatusError(0, kind1());
            app.EndProgress();
            return;
        }
    } else {
        if (api.S5FlushCom)
            api.S5FlushCom(&record);
        if (!kind1() && m_forceHeld)
            endForceJob(record, api);
    }
    if (kind1()) {
        writeRows();
        m_loadedMarks = false;
        const int closed = app.ClosePlcConnection(record);
        if (!closed)
            reportClose(record);
        app.LeaveBusy();
        // Posted only after the busy flag is free, because CanStart refuses while the application
        // is busy. After a failed close no run follows.
        if (closed)
            m_host.PostCommand(command::kStartStatus);
        app.EndProgress();
        return;
    }

    // The output force table: every output row with its present value.
    std::vector<uint8_t> pairs;
    for (const auto& row : m_table.rows)
        appendForcePairs(*row, pairs);
    // Each pair takes two entries, so the limit is 40: ten output words just fit, and an eleventh
    // makes 44 and refuses the whole job.
    if (pairs.size() > size_t(2 * kForcePairs)) {
        // More bytes than one force job takes: nothing is forced.
        app.ShowMessageIdNum(int32_t(msg::kForceLimit), kForcePairs);
        if (m_host.IsStatusRunning() && !m_forceHeld)
            m_host.SetStatusRunning(0);
        if (!app.ClosePlcConnection(record))
            reportClose(record);
        app.EndProgress();
        return;
    }
    m_host.SetStatusRunning(1);
    // The length passed counts bytes, not pairs: one output word gives 4.
    const int32_t ok = api.S5SetAB ? api.S5SetAB(&record, int32_t(pairs.size()), pairs.data()) : 0;
    if (!ok) {
        if (!api.S5SetAB)
            record.Fehler = kNoEntry;
        // Kept aside because taking the job down can overwrite Fehler, and the report must show
        // why the force was refused.
        const uint16_t failure = record.Fehler;
        // Nothing may stay forced after a refused job: the force is ended
        // and the connection closed, and the application is told.
        statusExit(api, record);
        m_forceHeld = false;
        m_host.SetStatusRunning(0);
        app.ClosePlcConnection(record);
        record.Fehler = failure;
        // The first entry is the address of the first output byte; a table without output rows
        // sends an empty list and reports 0.
        ReportStatusError(pairs.empty() ? 0 : pairs[0], false);
        app.ShowMessageId(int32_t(msg::kForceFailed));
        app.EndProgress();
        return;
    }
    // The connection is left open along with the force, until ReleaseForce or Shutdown.
    m_forceHeld = true;
    for (auto& row : m_table.rows) {
        if (row->changed) {
            row->changed = 0;
            row->redrawMask = int16_t(row->redrawMask | 1);
        }
    }
    m_loadedMarks = false;
    app.EndProgress();
}

// Goes from top to bottom because select rows set the block for the data rows below them. The
// first failed write ends the pass, and that row and the ones after it keep their changed mark.
void StatusRun::writeRows()
{
    AppContext& app = appContext();
    S7& record = app.Connection();
    const DriverApi& api = app.Driver();
    uint16_t currentDb = 0;
    uint32_t currentDx = 0;
    int ok = 1;
    for (auto& r : m_table.rows) {
        if (!ok)
            break;
        StatusVariable& row = *r;
        const int code = row.Area();
        // Looked at before the changed test: an unmarked select row for block 10 still directs a
        // marked data row below it to block 10.
        if (code == area::kDbSelect || code == area::kDxSelect) {
            currentDb = row.dbNumber;
            currentDx = code == area::kDxSelect ? 1 : 0;
        }
        if (!row.changed)
            continue;
        if (IsDataArea(code)) {
            row.dxFlag = currentDx;
            if (s7() && row.dbNumber != 0)
                currentDb = row.dbNumber;
            row.dbNumber = currentDb;
        }
        // Select rows and rows without an operand are not sent; ok stays 1, so they merely lose
        // their mark.
        if (code != area::kNone && !row.IsSelectRow() && code <= area::kLast)
            ok = WriteStatusVariable(row, api, record, s7());
        if (ok) {
            row.changed = 0;
            row.redrawMask = int16_t(row.redrawMask | 1);
        }
    }
}

void StatusRun::ReleaseForce()
{
    if (!m_forceHeld)
        return;
    AppContext& app = appContext();
    S7& record = app.Connection();
    // The job is ended first, since its exit call needs the connection that is closed below.
    endForceJob(record, app.Driver());
    m_host.SetStatusRunning(0);
    if (!app.ClosePlcConnection(record))
        reportClose(record);
}

// ---- logger ----

void StatusRun::OnToggleLogger()
{
    // Switching off posts no command: a run in progress goes on and only the sampling ends.
    m_logger.loggerOn = m_logger.loggerOn ? 0 : 1;
    if (m_logger.loggerOn)
        m_host.PostCommand(command::kStartStatus);
}

void StatusRun::LoggerStep()
{
    if (m_logger.loggerOn != 1)
        return;
    if (!IsSampleDue(m_settings, m_logger, m_host.TickCount()))
        return;
    OutputHost output(m_host);
    // Taken once, so that the file line and the printer line of a sample carry the same time.
    const LocalTime now = m_host.Now();
    if (m_settings.toFile == 1)
        WriteLogFileLine(m_settings, m_logger, m_table.rows, now, s7(), output);
    if (m_settings.toPrinter == 1)
        WriteLogPrinterLine(m_settings, m_logger, m_table.rows, now, s7(), output, printerPortPath());
    if (m_settings.toChart == 1) {
        // The chart opens with the first sample, not at the start of the run. A chart from an
        // earlier run is detached first, as m_chart can hold only one.
        if (m_logger.firstSample == 1) {
            if (m_chart)
                m_chart->DetachStatus();
            m_chart = m_host.OpenChart(*this);
            if (m_chart)
                m_chart->InitFromStatus(*this);
        }
        // When no window could be opened the samples still go to file and printer, and opening is
        // not tried again in this run.
        if (m_chart)
            m_chart->AddSample();
    }
    // Cleared last, because the chart branch above still needs to know that this is the first
    // sample.
    m_logger.firstSample = 0;
}

void StatusRun::ChartClosed(ChartSink* chart)
{
    // A chart that has been replaced may close later; it must not stop the run that feeds the
    // newer one.
    if (chart != m_chart)
        return;
    m_chart = nullptr;
    if (m_running)
        m_host.PostCommand(command::kStopStatus);
}

// ---- closing ----

void StatusRun::Shutdown()
{
    // The chart was given a reference to this run, so it is detached before anything else is taken
    // down.
    if (m_chart) {
        m_chart->DetachStatus();
        m_chart = nullptr;
    }
    AppContext& app = appContext();
    S7& record = app.Connection();
    // An armed request counts even after a stop, as it still holds the busy flag. The flags are
    // reset on the way, so a second call, such as the destructor's, does not end the same run
    // twice.
    if (m_running || m_armed) {
        m_running = 0;
        m_host.SetStatusRunning(0);
        if (m_armed && !statusExit(app.Driver(), record))
            ReportStatusError(0, kind1());
        m_armed = false;
        m_items.clear();
        app.LeaveBusy();
        if (!app.ClosePlcConnection(record))
            reportClose(record);
        return;
    }
    if (m_forceHeld)
        ReleaseForce();
}

// ---- enable rules ----

bool StatusRun::CanStart() const
{
    // m_armed bars a new start between a stop and EndStatusRun, while the old request still
    // stands.
    return !m_running && !m_armed && !m_host.IsStatusRunning() && kind1() && !appContext().IsBusy();
}

bool StatusRun::CanStop() const
{
    return m_running && m_host.IsStatusRunning();
}

bool StatusRun::CanForce() const
{
    if (m_host.IsAccessLocked(access::kPlc) || !m_host.FunctionKeyAvailable(1, 13))
        return false;
    // A held force sets the application's status flag itself, so testing that flag for a force
    // table would bar its next force.
    if (!kind1())
        return true;
    return !m_running && !m_armed && !m_host.IsStatusRunning() && !appContext().IsBusy();
}

} // namespace tarlon::status
