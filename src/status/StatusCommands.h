#pragma once

// The commands of the status table windows and of the logger chart, and
// the ids of their texts and messages.

#include <cstdint>

namespace tarlon::status {

namespace command {
inline constexpr int kEscape = 15053;
inline constexpr int kForce = 15176;
inline constexpr int kStartStatus = 15177;
inline constexpr int kStopStatus = 15178;
inline constexpr int kLoggerSetup = 15181;
inline constexpr int kToggleLoggerFlag = 15182;
inline constexpr int kCtrlQ = 15187;
inline constexpr int kInsertIndicator = 15197;
inline constexpr int kEditVariable = 15267;
inline constexpr int kToggleLogger = 15268;
inline constexpr int kImportLoggerSettings = 40012;
inline constexpr int kExportLoggerSettings = 40013;
// The application's commands that open a table.
inline constexpr int kNewForceTable = 15013;
inline constexpr int kNewLoggerTable = 15015;
} // namespace command

namespace msg {
inline constexpr uint32_t kCloseWhileRunning = 5066;
inline constexpr uint32_t kConfirmModify = 5188;
inline constexpr uint32_t kSetupFirst = 5278;
inline constexpr uint32_t kCloseFailed = 5512;
inline constexpr uint32_t kRunning = 5545;
inline constexpr uint32_t kBadOperand = 5583;
inline constexpr uint32_t kBadFormat = 5584;
inline constexpr uint32_t kBadValue = 5585;
inline constexpr uint32_t kBlockItemLimit = 5702;
inline constexpr uint32_t kForceLimit = 10181;
inline constexpr uint32_t kBlockRowLimit = 10182;
inline constexpr uint32_t kForceActive = 10183;
inline constexpr uint32_t kForceFailed = 10184;
inline constexpr uint32_t kForceOperandsOnly = 10185;
} // namespace msg

namespace text {
inline constexpr uint32_t kLoggerTableTitle = 10079;
inline constexpr uint32_t kForceTableTitle = 10080;
inline constexpr uint32_t kChartTitle = 10081;
inline constexpr uint32_t kSettingsFilter = 10095;
inline constexpr uint32_t kTableFilter = 10097;
inline constexpr uint32_t kLogFilter = 10098;
inline constexpr uint32_t kChartColours = 10174;
inline constexpr uint32_t kChartStyles = 10175;
inline constexpr uint32_t kColumnHeaders = 10180;
inline constexpr uint32_t kSymbolPrefix = 20367;
} // namespace text

// The access classes the table asks about.
namespace access {
inline constexpr int kSettings = 1;
inline constexpr int kPlc = 2;
inline constexpr int kSave = 129;
inline constexpr int kModify = 130;
} // namespace access

} // namespace tarlon::status
