/*
 * Carries out the opening, closing, colouring and printing of the two list windows. ListViewCore
 * decides between loading, building and giving up and leaves the list itself to the virtual read,
 * build and write of its subclasses. BelgViewCore holds an assignment plan and PapViewCore a
 * program structure, and each hands its list the same host that answers the window's questions.
 */
#include "lists/plans/core/ListViewCore.h"

#include "lists/plans/core/ListPrinting.h"
#include "lists/plans/core/ProgramScan.h"
#include "platform/ResourceStrings.h"

#include <filesystem>

namespace tarlon::lists {

ListViewCore::ListViewCore(CS5Doc* program, ListWindowHost& host, const char* extension)
    : m_program(program)
    , m_host(host)
    , m_path(MakeListFileName(program, extension))
{
}

bool ListViewCore::Open()
{
    std::error_code error;
    // With the error code exists does not throw; a path that cannot be examined counts as missing,
    // and the list is built without asking.
    const int choice = std::filesystem::exists(m_path, error) ? m_host.askFileChoice() : kChoiceBuild;
    if (choice == kChoiceLoad) {
        m_host.showProgressText(platform::LoadResString(readingText()));
        const bool read = this->read(m_path);
        m_host.endProgress();
        if (!read)
            m_host.message(list_view_text::kReadFailed, m_path);
        // A failed read is only reported; the window opens all the same.
        return true;
    }
    if (choice != kChoiceBuild)
        return false;
    return build();
}

void ListViewCore::Close()
{
    m_host.showProgressText(platform::LoadResString(writingText()));
    if (!write(m_path))
        m_host.message(list_view_text::kWriteFailed, m_path);
    m_host.endProgress();
}

BelgViewCore::BelgViewCore(CS5Doc* program, ListWindowHost& host, PlanSettings settings)
    : ListViewCore(program, host, ".BLG")
    , m_plan(settings, &host)
{
}

bool BelgViewCore::build()
{
    // Assemble appends to the plan, so old lines have to go first. Without a program the plan
    // consists of the end record alone.
    m_plan.Clear();
    if (m_program)
        m_plan.Build(*m_program);
    m_plan.Assemble();
    return true;
}

// -1 has two causes: the key belongs to no area, or the plan has no header for that area.
int BelgViewCore::jumpLineOfKey(char key) const
{
    const int area = AssignmentPlan::areaOfJumpKey(key);
    return area < 0 ? -1 : m_plan.jumpLine(area);
}

// The index is the field's number in fieldStarts. Entries not set stay 0, as does everything for a
// line past the end.
std::array<uint8_t, 16> BelgViewCore::fieldColours(size_t line) const
{
    std::array<uint8_t, 16> colours {};
    if (line >= m_plan.lineCount())
        return colours;
    const BlgRecord& r = m_plan.records()[line];
    if (AssignmentPlan::isHeader(r) || r.kind == kEndKind) {
        colours.fill(1);
    } else {
        // The labels (0-9, 36-49) and the tail (76-79).
        colours[0] = colours[3] = colours[6] = 1;
    }
    return colours;
}

bool BelgViewCore::printRows(PrintSurface& dc, size_t& position, size_t last, int firstRow, int rowCount) const
{
    return PrintPlanRows(dc, m_plan, position, last, firstRow, rowCount);
}

PapViewCore::PapViewCore(CS5Doc* program, ListWindowHost& host, StructureSettings settings)
    : ListViewCore(program, host, ".PAP")
    , m_structure(settings, &host)
{
}

bool PapViewCore::build()
{
    m_structure.Clear();
    StructureOptions options = StructureOptions::defaults();
    // The dialog starts from the defaults. Cancelling makes Open return false, with the structure
    // already cleared.
    if (!m_host.askStructureOptions(options))
        return false;
    if (m_program)
        m_structure.Build(*m_program, options);
    return true;
}

bool PapViewCore::printRows(PrintSurface& dc, size_t& position, size_t last, int firstRow, int rowCount) const
{
    return PrintStructureRows(dc, m_structure, position, last, firstRow, rowCount);
}

} // namespace tarlon::lists
