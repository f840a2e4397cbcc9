/*
 * Runs the two memory commands from taking the busy flag to showing the result. A MemoryJob on the
 * stack takes the flag, its connect makes the PLC reachable, and its destructor gives both back,
 * on early returns too. PlcMemoryView wraps the page reads of the display window in a progress
 * text and an error report.
 */
#include "moduleinfo/MemoryCommands.h"

#include "moduleinfo/MemoryInfo.h"
#include "services/AppCore.h"

namespace tarlon::moduleinfo {

namespace {

constexpr uint32_t kCloseFailed = 5512;

// The busy flag and the connection of one command, given back on every way
// out; a connection opened here is closed, a failed close reported.
class MemoryJob {
public:
    explicit MemoryJob(shell::TarlonAppCore& app)
        : m_app(app)
    {
        // A result of 1 counts as a refusal: busy() is then false, and the destructor does not
        // release a flag this job never got.
        m_busy = app.TryEnterBusy() != 1;
    }
    ~MemoryJob()
    {
        // The close comes before LeaveBusy, so the busy flag still covers it.
        if (m_openedHere && !m_app.ClosePlcConnection(m_app.AG)) {
            ReportArg arg;
            arg.number = m_app.AG.Fehler;
            m_app.ReportError(int32_t(kCloseFailed), arg);
        }
        if (m_busy)
            m_app.LeaveBusy();
        m_app.EndProgress();
    }
    MemoryJob(const MemoryJob&) = delete;
    MemoryJob& operator=(const MemoryJob&) = delete;

    bool busy() const { return m_busy; }
    bool connect(uint32_t progressText)
    {
        S7& ag = m_app.AG;
        // A connection that is already open is used as it is; m_openedHere stays false, so the
        // destructor leaves it open.
        if (ag.AGIstInitialisiert) {
            m_app.ShowProgress(progressText, 100, 0);
            if (m_app.Driver().S5FlushCom)
                m_app.Driver().S5FlushCom(&ag);
            m_app.EndProgress();
            return true;
        }
        if (!m_app.OpenPlcConnection(ag, true)) {
            m_app.ReportError(0);
            return false;
        }
        m_openedHere = true;
        return true;
    }

private:
    shell::TarlonAppCore& m_app;
    bool m_busy = false;
    bool m_openedHere = false;
};

} // namespace

PlcMemoryView::PlcMemoryView(shell::TarlonAppCore& app, const MemoryOptions& options)
    : m_app(app)
    , m_options(options)
    , m_page(options, app.AG)
{
}

void PlcMemoryView::Open()
{
    m_app.ShowProgress(memory_text::kReadingContents, 100, 0);
    if (!m_page.ReadPage(m_app.Driver(), m_app.AG))
        m_app.ReportError(0);
    m_app.EndProgress();
}

void PlcMemoryView::Scroll(MemoryPage::Scroll code, int thumb)
{
    m_app.ShowProgress(memory_text::kReadingContents, 100, 0);
    if (!m_page.OnScroll(code, thumb, m_app.Driver(), m_app.AG))
        m_app.ReportError(0);
    m_app.EndProgress();
}

void OnMemoryAreas(shell::TarlonAppCore& app, MemoryHost& host)
{
    MemoryJob job(app);
    if (!job.busy() || !job.connect(memory_text::kReading))
        return;
    // The argument is evaluated first, so the PLC reads are finished before the lines are shown.
    // The job ends only after the host returns.
    host.ShowMemoryInfo(ReadMemoryInfo(app));
}

void OnMemoryContents(shell::TarlonAppCore& app, MemoryHost& host)
{
    MemoryJob job(app);
    if (!job.busy())
        return;
    // The options are asked for before connecting, so a cancelled dialog opens no connection.
    MemoryOptions options = MemoryOptions::fromSettings();
    const bool ok = host.AskMemoryOptions(options);
    options.toSettings();
    if (!ok || !job.connect(memory_text::kReadingContents))
        return;
    // Built only after connect, because the page takes its address width and unit from the record
    // in app.AG. It is also destroyed before the job closes the connection.
    PlcMemoryView view(app, options);
    host.ShowMemoryDisplay(view);
}

} // namespace tarlon::moduleinfo
