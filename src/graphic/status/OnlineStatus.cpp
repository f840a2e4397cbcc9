/*
 * Runs the online status of one network: it collects the operands to ask for, claims the busy flag
 * and the PLC connection, and lets a worker fetch the values the cells are drawn from. Start sets
 * up a run, and Deliver takes over its results and releases everything once the worker has ended.
 * Stop and Interrupt merely hide the status and signal the worker, so the run, connection and flag
 * stay claimed until Deliver. Interrupt also arms a restart, which waits while a hold is set. End
 * releases all of it at once.
 */
#include "graphic/status/OnlineStatus.h"

#include "blockdoc/TxtDoc.h"
#include "blocks/AppContext.h"
#include "document/CS5Doc.h"
#include "services/AppCore.h"
#include "services/EditorKey.h"
#include "settings/ProfileSettings.h"
#include "stl/Engine.h"

namespace tarlon::graphic {

namespace {

void setStatusRunning(int32_t on)
{
    if (shell::TarlonAppCore* app = shell::tarlonApp())
        app->m_bStatusRunning = on;
}

} // namespace

GfxOnlineStatus::GfxOnlineStatus(GfxNetwork& network, editor::TxtDoc& document, Host& host)
    : m_network(network)
    , m_document(document)
    , m_host(host)
{
}

GfxOnlineStatus::~GfxOnlineStatus()
{
    End();
}

void GfxOnlineStatus::End()
{
    // Both flags are cleared first so that finish() closes the connection instead of keeping it
    // for a restart.
    m_restart = false;
    m_keepConnection = false;
    if (!m_run) {
        closeKept();
        return;
    }
    hide();
    // Waits for the worker (bounded) before the connection is given back.
    m_run.reset();
    finish();
}

bool GfxOnlineStatus::s7() const
{
    return m_document.GetEditorKey().mode == 1;
}

bool GfxOnlineStatus::CanStart() const
{
    const CS5Doc* program = m_document.GetEditorKey().document;
    const shell::TarlonAppCore* app = shell::tarlonApp();
    // A stopped run still counts until Deliver has removed it, so a new one cannot start while the
    // old worker may be using the connection.
    if (!program || !program->IsOnline() || !m_document.IsCodeBlock() || m_run)
        return false;
    return !(app && app->IsStatusRunning()) && !appContext().IsBusy();
}

bool GfxOnlineStatus::Start()
{
    if (m_run)
        return false;
    m_restart = false;
    AppContext& app = appContext();
    S7& record = app.Connection();
    int x = 0;
    int y = 0;
    m_host.statusOrigin(x, y);
    m_request = s7() ? CollectStatusOperandsS7(m_network, x, y) : CollectStatusOperandsS5(m_network, record, x, y);
    if (m_request.entries.empty()) {
        closeKept();
        m_host.repaintStatus();
        return false;
    }
    // The busy flag belongs to this run from here until its worker ended;
    // a flag another job holds is left alone.
    if (!app.TryEnterBusy()) {
        // Forgotten without closing, because the job that holds the busy flag may be using the
        // connection.
        m_connectionKept = false;
        return false;
    }
    m_ownsBusy = true;
    // A scroll's restart goes on over the connection the last run kept.
    const bool kept = m_connectionKept && record.AGIstInitialisiert;
    m_connectionKept = false;
    m_keepConnection = false;
    if (!kept && !app.OpenPlcConnection(record, true)) {
        // No run exists yet for Deliver to end, so the flag has to be given back here.
        app.LeaveBusy();
        m_ownsBusy = false;
        app.ReportError(kMsgStatusFailed);
        return false;
    }
    const shell::ProfileSettings& settings = shell::theSettings;
    const uint32_t limit
        = GfxStatusRun::LimitOf(s7() ? settings.timeoutUntilProcessedS7 : settings.timeoutUntilProcessed);
    m_run = std::make_unique<GfxStatusRun>(record, app.Driver(), limit, [this] { m_host.wakeStatus(); });
    // Fresh results are marked invalid, so the cells are drawn without status until a good read
    // arrives.
    m_results = GfxStatusResults();
    m_results.s7 = s7();
    m_results.timerTexts = [s7 = s7()](const StatusOperand& entry, bool counter, std::string& value,
                               std::string& flags) { StatusTimerTexts(s7, entry, counter, value, flags); };
    // The cells' index pairs point into this list, so it must keep the order of the request.
    m_results.entries = m_request.entries;
    LinkStatusCells(m_network, m_request);
    if (!m_run->Start(m_request, m_document.GetEditorKey().block)) {
        m_run.reset();
        ClearStatusCells(m_network);
        finish();
        app.ReportError(kMsgStatusFailed);
        return false;
    }
    // The network gets a pointer to this object's member; hide() takes it back.
    m_network.SetStatusResults(&m_results);
    m_network.SetStatusActive(true);
    m_shown = true;
    setStatusRunning(1);
    m_host.repaintStatus();
    return true;
}

void GfxOnlineStatus::hide()
{
    if (m_run)
        m_run->Stop();
    // Makes a second call harmless, such as the one from Deliver after a Stop.
    if (!m_shown)
        return;
    m_shown = false;
    m_network.SetStatusActive(false);
    m_network.SetStatusResults(nullptr);
    ClearStatusCells(m_network);
    setStatusRunning(0);
}

void GfxOnlineStatus::Stop()
{
    m_restart = false;
    m_keepConnection = false;
    // With no run left, no Deliver will follow to close a kept connection.
    if (!m_run)
        closeKept();
    if (!m_shown)
        return;
    hide();
    m_host.repaintStatus();
}

void GfxOnlineStatus::Interrupt()
{
    if (!m_shown)
        return;
    hide();
    // Only arms the restart; it happens in restart(), once the worker has ended and no hold is
    // set.
    m_restart = true;
}

void GfxOnlineStatus::Scrolled()
{
    if (!m_shown)
        return;
    Interrupt();
    m_keepConnection = true;
}

void GfxOnlineStatus::HoldRestart(bool hold)
{
    m_held = hold;
    // While a run still exists, Deliver does the restart when that run ends.
    if (!hold && !m_run)
        restart();
}

void GfxOnlineStatus::restart()
{
    if (m_restart && !m_held) {
        m_restart = false;
        if (CanStart())
            Start();
    }
    // Under a hold the restart stays armed and the connection stays open; if starting was refused,
    // it is closed here.
    if (!m_restart && !m_run)
        closeKept();
}

void GfxOnlineStatus::Deliver()
{
    if (!m_run)
        return;
    const GfxStatusRun::Taken taken = m_run->Take(m_results);
    AppContext& app = appContext();
    if (m_shown) {
        if (taken.code == GfxStatusResult::NoData)
            app.SetStatusText(stl::engine().languageText(kMsgStatusNoData));
        else if (taken.code == GfxStatusResult::NoRequest)
            app.SetStatusText(stl::engine().languageText(kMsgStatusNoRequest));
        else if (taken.fresh)
            app.SetStatusText({});
        if (taken.fresh || taken.code != GfxStatusResult::Shown)
            m_host.repaintStatus();
    }
    if (!taken.ended)
        return;
    // The run goes first and finish() frees the busy flag before restart(), because CanStart
    // refuses while either remains.
    m_run.reset();
    hide();
    finish();
    m_host.repaintStatus();
    restart();
}

void GfxOnlineStatus::finish()
{
    AppContext& app = appContext();
    S7& record = app.Connection();
    // Kept for a scroll's restart only while the PLC reported no error.
    if (m_keepConnection && m_restart && record.Fehler == 0 && record.AGIstInitialisiert)
        m_connectionKept = true;
    else
        app.ClosePlcConnection(record);
    m_keepConnection = false;
    // A flag claimed by another job must not be cleared here.
    if (m_ownsBusy)
        app.LeaveBusy();
    m_ownsBusy = false;
}

void GfxOnlineStatus::closeKept()
{
    if (!m_connectionKept)
        return;
    m_connectionKept = false;
    AppContext& app = appContext();
    // Another job may hold the connection meanwhile; it closes it itself.
    if (app.IsBusy())
        return;
    app.ClosePlcConnection(app.Connection());
}

} // namespace tarlon::graphic
