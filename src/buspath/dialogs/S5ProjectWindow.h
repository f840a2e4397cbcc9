#pragma once

// The PLC address and bus path dialog (186) and the project files dialog
// (226) over their cores (buspath/S5ProjectDlg.h, S5ProjectFilesDlg.h).

#include "buspath/S5ProjectDlg.h"
#include "buspath/S5ProjectFilesDlg.h"

#include <functional>
#include <optional>

class QWidget;

namespace tarlon::buspath {

struct S5ProjectEnvironment
{
    // The station scan: the station chosen, none when the scan found none
    // (its message told) or was left.
    std::function<std::optional<int32_t>()> scanStations;
};

// Runs dialog 186; true on OK (the fields in the core as left).
bool runS5ProjectDialog(QWidget* parent, S5ProjectDlg& core, const S5ProjectEnvironment& env);
// Runs dialog 226; true on OK with the fields written.
bool runProjectFilesDialog(QWidget* parent, S5ProjectFilesDlg& core);

} // namespace tarlon::buspath
