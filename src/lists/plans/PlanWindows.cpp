/*
 * Opens plan and structure windows for a program and lists those that are open. Both kinds of
 * window share one path: get the document template, create a document, bind the program and title,
 * then make the frame and run its first update. The binding has to come before the frame, because
 * a new view takes the program from its document. The templates are made on first use and then
 * reused.
 */
#include "lists/plans/PlanWindows.h"

#include "document/CS5Doc.h"
#include "framework/DocTemplate.h"
#include "framework/Texts.h"
#include "framework/Workspace.h"
#include "services/ProjectPaths.h"

namespace tarlon::lists {

PlanWindows::PlanWindows(framework::Workspace& workspace, std::function<PlanWindowSettings()> settings)
    : m_workspace(workspace)
    , m_settings(std::move(settings))
{
}

PlanWindows::~PlanWindows()
{
    // Another instance may have been registered since; only its own entry is withdrawn.
    if (shell::planWindows() == this)
        shell::setPlanWindows(nullptr);
}

framework::DocTemplate& PlanWindows::planKind()
{
    if (!m_plan) {
        auto documents = [] { return std::make_unique<CBelgDoc>(); };
        // Captures this, so the object must exist as long as the template can make views. The
        // settings are asked for at each new view, so a change reaches the next window; without a
        // settings function the defaults apply.
        auto views = [this](framework::Document* document) -> framework::View* {
            auto* plan = dynamic_cast<CBelgDoc*>(document);
            return plan ? new CBelgView(plan, m_settings ? m_settings().plan : PlanSettings {}) : nullptr;
        };
        m_plan = m_workspace.addTemplate(
            std::make_unique<framework::DocTemplate>(kPlanResource, m_workspace, documents, views));
    }
    return *m_plan;
}

framework::DocTemplate& PlanWindows::structureKind()
{
    if (!m_structure) {
        auto documents = [] { return std::make_unique<CPapDoc>(); };
        auto views = [this](framework::Document* document) -> framework::View* {
            auto* structure = dynamic_cast<CPapDoc*>(document);
            // As for the plan, a document of another type gives no view.
            return structure ? new CPapView(structure, m_settings ? m_settings().structure : StructureSettings {})
                             : nullptr;
        };
        m_structure = m_workspace.addTemplate(
            std::make_unique<framework::DocTemplate>(kStructureResource, m_workspace, documents, views));
    }
    return *m_structure;
}

bool PlanWindows::OpenBelgWindow(CS5Doc& program)
{
    return open(planKind(), program, plan_text::kTitle);
}

bool PlanWindows::OpenPapWindow(CS5Doc& program)
{
    return open(structureKind(), program, structure_text::kTitle);
}

bool PlanWindows::open(framework::DocTemplate& kind, CS5Doc& program, uint32_t title)
{
    auto* document = dynamic_cast<PlanDoc*>(kind.CreateNewDocument());
    if (!document)
        return false;
    document->SetProgramDocument(&program);
    document->SetTitle(shell::MakeDocTitle(program.GetPathName()) + " - " + framework::loadString(title));
    framework::ChildFrame* frame = kind.CreateNewFrame(document);
    if (!frame) {
        // Without a frame there is no window whose closing would end the document, so it is closed
        // here.
        kind.CloseDocument(document);
        return false;
    }
    kind.InitialUpdateFrame(frame, document);
    // Tells only that the window was made; if the user cancels the loading, the view closes it
    // afterwards.
    return true;
}

std::vector<PlanListView*> PlanWindows::views() const
{
    std::vector<PlanListView*> out;
    for (framework::DocTemplate* kind : { m_plan, m_structure }) {
        // A kind not used so far has no template yet and is skipped rather than created. Plan
        // views come before structure views in the result.
        if (!kind)
            continue;
        for (framework::Document* document : kind->documents())
            for (framework::ChildFrame* frame : kind->framesOf(document))
                if (auto* view = dynamic_cast<PlanListView*>(frame->view()))
                    out.push_back(view);
    }
    return out;
}

} // namespace tarlon::lists
