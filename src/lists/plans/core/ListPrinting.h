#pragma once

// The printed pages of the plan and the structure: each page's rows from a
// print position up to the last line to print (the selection's end or the
// list's), on the page services.

#include "printing/PrintSurface.h"

#include <cstddef>

namespace tarlon::lists {

class AssignmentPlan;
class ProgramStructure;

// The plan's rows of one page; each area and each repeated header starts a
// page of its own, two rows down. False once the plan is printed.
bool PrintPlanRows(PrintSurface& dc, const AssignmentPlan& plan, size_t& position, size_t last, int firstRow,
    int rowCount);
// One line a row.
bool PrintStructureRows(PrintSurface& dc, const ProgramStructure& structure, size_t& position, size_t last,
    int firstRow, int rowCount);

} // namespace tarlon::lists
