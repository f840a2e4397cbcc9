/*
 * Prints one page of a list per call and moves the caller's position on, so that the next call
 * continues there. The result tells whether lines are left. rowCount has to be at least 1, or the
 * position would never advance.
 */
#include "lists/plans/core/ListPrinting.h"

#include "lists/plans/core/AssignmentPlan.h"
#include "lists/plans/core/ProgramStructure.h"
#include "printing/ListPages.h"

#include <algorithm>

namespace tarlon::lists {

bool PrintPlanRows(PrintSurface& dc, const AssignmentPlan& plan, size_t& position, size_t last, int firstRow,
    int rowCount)
{
    last = std::min(last, plan.lineCount());
    const int end = firstRow + rowCount;
    bool dataBefore = false;
    for (int row = firstRow; row < end && position < last;) {
        const BlgRecord& record = plan.records()[position];
        if (record.kind == kEndKind) {
            // The end record is not printed; it finishes the job even if last lies further on.
            position = last;
            return false;
        }
        if (AssignmentPlan::isHeader(record)) {
            // A header needs its two blank rows and a line below it; one
            // that cannot have them on an empty page still prints.
            const bool pageEmpty = row == firstRow;
            // The position still points at the header, so the next page opens with it. With 60
            // rows a header and 57 records fit; the other 7 of a group of 64 go to the next page,
            // and the header after them starts another.
            if (!pageEmpty && (end - row < 3 || dataBefore))
                return true;
            // The minimum keeps the header on a page of fewer than three rows.
            row = std::min(row + 2, end - 1);
            dataBefore = false;
        } else {
            dataBefore = true;
        }
        PrintListRow(dc, row++, plan.FormatLine(position++));
    }
    return position < last;
}

bool PrintStructureRows(PrintSurface& dc, const ProgramStructure& structure, size_t& position, size_t last,
    int firstRow, int rowCount)
{
    last = std::min(last, structure.lineCount());
    for (int row = firstRow; row < firstRow + rowCount && position < last; ++row)
        PrintListRow(dc, row, structure.FormatLine(position++));
    return position < last;
}

} // namespace tarlon::lists
