/*
 * Registers two document kinds with the workspace, one for status tables and one for logger
 * charts, and opens, lists, stops and closes their windows. Opening runs in a fixed order: the
 * template makes the document, the document is filled, a frame is made for it, and the initial
 * update comes last. A failure on the way reports the same message and returns null. The lists are
 * gathered from the workspace's frames on each call, while m_views is kept apart for the teardown.
 */
#include "status/StatusWindows.h"

#include "blocks/AppContext.h"
#include "framework/DocTemplate.h"
#include "framework/View.h"
#include "framework/Workspace.h"
#include "platform/ResourceStrings.h"
#include "status/ChartView.h"
#include "status/StatusCommands.h"
#include "status/StatusView.h"

namespace tarlon::status {

namespace {

constexpr int32_t kCannotOpen = 61700;

class ChartDoc : public framework::Document
{
public:
    // Answers true without saving, as the chart document holds no data of its own.
    bool SaveModified() override { return true; }
};

// Frames of another kind are skipped, and so are frames whose view is missing or of another type,
// because the cast then gives null. The result is a separate list, so callers may close windows
// while walking it.
template <class View>
std::vector<View*> viewsOf(framework::Workspace& ws, framework::DocTemplate* kind)
{
    std::vector<View*> out;
    for (framework::ChildFrame* frame : ws.frames()) {
        if (frame->docTemplate() != kind)
            continue;
        if (auto* v = qobject_cast<View*>(frame->view()))
            out.push_back(v);
    }
    return out;
}

} // namespace

StatusWindows::StatusWindows(framework::Workspace& workspace, StatusHost& app)
    : m_workspace(&workspace)
    , m_app(app)
{
    m_tables = workspace.addTemplate(std::make_unique<framework::DocTemplate>(
        kStatusTemplateId, workspace, [] { return std::make_unique<StatusDoc>(); },
        [this](framework::Document* d) { return new StatusView(static_cast<StatusDoc*>(d), *this); }));
    m_charts = workspace.addTemplate(std::make_unique<framework::DocTemplate>(
        kChartTemplateId, workspace, [] { return std::make_unique<ChartDoc>(); },
        [](framework::Document* d) { return new ChartView(d); }));
}

StatusWindows::~StatusWindows()
{
    // The windows go before the templates that make them.
    if (m_workspace) {
        if (m_charts)
            m_workspace->removeTemplate(m_charts);
        if (m_tables)
            m_workspace->removeTemplate(m_tables);
    }
    // A closed window may wait for its deletion past this point: it ends
    // its run now and no longer reaches back here.
    const std::vector<StatusView*> views = std::move(m_views);
    // A moved-from vector has no guaranteed content, hence the clear. The loop walks the local
    // list, so a removeView during windowsGone cannot disturb it.
    m_views.clear();
    for (StatusView* view : views)
        view->windowsGone();
}

StatusView* StatusWindows::OpenTable(
    int tableKind, const std::string& title, CS5Doc* program, const BlockKey* key, bool simulator)
{
    framework::Document* d = m_tables->CreateNewDocument();
    // The cast of a null document is null too, so one check covers both failures.
    auto* doc = dynamic_cast<StatusDoc*>(d);
    if (!doc) {
        appContext().ReportError(kCannotOpen);
        return nullptr;
    }
    doc->table.SetKind(tableKind);
    doc->table.SetSimulator(simulator);
    doc->table.SetProgramDoc(program);
    // The key is copied here; a null pointer becomes an empty optional.
    doc->table.SetBlockKey(key ? std::optional<BlockKey>(*key) : std::nullopt);
    doc->SetTitle(title);
    framework::ChildFrame* frame = m_tables->CreateNewFrame(doc);
    if (!frame) {
        // Without a frame no window would ever close this document, so it is closed here.
        m_tables->CloseDocument(doc);
        appContext().ReportError(kCannotOpen);
        return nullptr;
    }
    m_tables->InitialUpdateFrame(frame, doc);
    return qobject_cast<StatusView*>(frame->view());
}

ChartView* StatusWindows::OpenChart(StatusView&)
{
    framework::Document* doc = m_charts->CreateNewDocument();
    if (!doc) {
        appContext().ReportError(kCannotOpen);
        return nullptr;
    }
    doc->SetTitle(platform::LoadResString(text::kChartTitle));
    framework::ChildFrame* frame = m_charts->CreateNewFrame(doc);
    if (!frame) {
        m_charts->CloseDocument(doc);
        appContext().ReportError(kCannotOpen);
        return nullptr;
    }
    m_charts->InitialUpdateFrame(frame, doc);
    return qobject_cast<ChartView*>(frame->view());
}

std::vector<StatusView*> StatusWindows::tables() const
{
    return viewsOf<StatusView>(*m_workspace, m_tables);
}

std::vector<ChartView*> StatusWindows::charts() const
{
    return viewsOf<ChartView>(*m_workspace, m_charts);
}

void StatusWindows::StopAllRuns()
{
    for (StatusView* v : tables()) {
        if (v->run().IsStatusRunning())
            v->OnStopStatus();
    }
}

void StatusWindows::CloseTablesOf(const CS5Doc* program)
{
    for (StatusView* v : tables()) {
        // A window can outlast its document, so document() is checked before the close.
        if (v->table().GetProgramDoc() == program && v->document())
            m_workspace->CloseDocument(v->document());
    }
}

} // namespace tarlon::status
