#pragma once

#include "support/FuzzTarget.h"

namespace tarlon::test {

// The target registered under name, or null.
FuzzEntry findFuzzTarget(const char* name);

// Feeds every file below the folders to entry once; 1 when a folder is
// missing.
int replayCorpusFolders(FuzzEntry entry, int folders, char** paths);

} // namespace tarlon::test
