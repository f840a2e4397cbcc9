/*
 * The constructor records in flags what it obtained and the destructor works from them, so callers
 * can return early without cleanup of their own.
 */
#include "blocks/OnlineJob.h"

#include "blocks/AppContext.h"
#include "blocks/Messages.h"

namespace tarlon {

OnlineJob::OnlineJob(AppContext& app, S7& record, unsigned options)
    : m_app(app)
    , m_record(record)
    , m_options(options)
{
    if (m_options & TakesBusy) {
        m_app.ClearEscapeState();
        if (!m_app.TryEnterBusy()) {
            // Another job runs: this one touches nothing, not even the
            // progress display.
            m_options &= ~unsigned(EndsProgress);
            // m_open and m_busy are still false here, so the destructor neither closes the
            // connection nor releases the other job's flag.
            return;
        }
        m_busy = true;
    }
    // Must be read before OpenIfClosed, which may change the state.
    m_wasOpen = m_record.AGIstInitialisiert != 0;
    m_open = m_app.OpenIfClosed(m_record, m_openedHere);
}

OnlineJob::~OnlineJob()
{
    if (m_open && (m_openedHere || (m_options & ClosesAlways))) {
        if (!m_app.ClosePlcConnection(m_record) && (m_options & ReportsCloseFailure))
            m_app.ReportError(msg::kCloseFailed, ReportArg::forNumber(m_record.Fehler));
    }
    if (m_busy)
        m_app.LeaveBusy();
    if (m_options & EndsProgress)
        m_app.EndProgress();
}

} // namespace tarlon
