#pragma once

// The print job of an editor's block (or symbol table): its lines as the
// document holds them, the block named by the program's directory entry,
// the selected lines when the print dialog chose the selection, and the
// address display of the editor in front of each line.

#include "printing/ListingPrintJob.h"

namespace tarlon::editor {

class StlEditor;

lists::ListingJob MakeListingJob(StlEditor& editor, bool selectionOnly);

} // namespace tarlon::editor
