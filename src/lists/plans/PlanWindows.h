#pragma once

// The plan and structure windows of the programs: OpenBelgWindow and
// OpenPapWindow make a window (document kinds 4 and 15) for a program,
// titled after the program. The application installs one PlanWindows as
// the program's plan windows (shell::setPlanWindows).

#include "lists/plans/PlanViews.h"
#include "services/ListWindows.h"

#include <functional>
#include <vector>

namespace tarlon::framework {
class DocTemplate;
class Workspace;
} // namespace tarlon::framework

namespace tarlon::lists {

struct PlanWindowSettings
{
    PlanSettings plan;
    StructureSettings structure;
};

class PlanWindows : public shell::PlanWindows
{
public:
    static constexpr uint32_t kPlanResource = 4;
    static constexpr uint32_t kStructureResource = 15;

    PlanWindows(framework::Workspace& workspace, std::function<PlanWindowSettings()> settings);
    ~PlanWindows() override;

    bool OpenBelgWindow(CS5Doc& program) override;
    bool OpenPapWindow(CS5Doc& program) override;

    // The windows open now.
    std::vector<PlanListView*> views() const;

private:
    bool open(framework::DocTemplate& kind, CS5Doc& program, uint32_t title);
    framework::DocTemplate& planKind();
    framework::DocTemplate& structureKind();

    framework::Workspace& m_workspace;
    std::function<PlanWindowSettings()> m_settings;
    framework::DocTemplate* m_plan = nullptr;
    framework::DocTemplate* m_structure = nullptr;
};

} // namespace tarlon::lists
