#pragma once

// The block directory's environment as the application gives it: the
// stored filter ("Bausteine im Buchhalter"), the cell options of the
// settings, the access password's lock and the reference program's
// settings, all from the application's settings record.

namespace tarlon::directory {

void InstallApplicationEnvironment();

} // namespace tarlon::directory
