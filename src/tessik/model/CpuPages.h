#pragma once

// The CPU's parameter pages as a CPU record describes them: start-up,
// cycle, retentivity, interrupts, clock, diagnostics, local data,
// protection and integrated functions. The templates read the default
// record through it and a loaded station its own; a page the module does
// not have is passed over.

#include "tessik/model/ConfigRecords.h"
#include "tessik/model/KatalogEntry.h"

namespace tarlon::tessik {

void DecodeCpuPages(const TessikCPU& record, CHWObjectProperties& pages);

} // namespace tarlon::tessik
