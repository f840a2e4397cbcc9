#pragma once

// The ids of the main program's own commands, shared by its menus, keys,
// bars, the rules of its commands and the tests.

namespace tarlon::shell {

namespace app_command {
inline constexpr int kPlcInfo = 15003;
inline constexpr int kMemoryReset = 15004;
inline constexpr int kPlcStart = 15005;
inline constexpr int kPlcStop = 15006;
inline constexpr int kPlcStatus = 15007;
inline constexpr int kCompress = 15008;
inline constexpr int kMemoryAreas = 15009;
inline constexpr int kMemoryContents = 15010;
inline constexpr int kNewStatusTable = 15013;
inline constexpr int kDataLogger = 15015;
inline constexpr int kPlcControl = 15016;
inline constexpr int kSymbolicDisplay = 15099;
inline constexpr int kSymbolAbsOperand = 15100;
inline constexpr int kLoadSymbolFile = 15101;
inline constexpr int kSymbolComment = 15102;
inline constexpr int kStartDialog = 15103;
inline constexpr int kNewSymbolTable = 15193;
// The source choice's buttons, and the commands that name a source
// (button + 20).
inline constexpr int kSourceFile = 15450;
inline constexpr int kSourcePlc = 15451;
inline constexpr int kSourceSimulator = 15452;
inline constexpr int kSourceEprom = 15453;
inline constexpr int kSourceModem = 15454;
inline constexpr int kSourceProject = 15455;
inline constexpr int kSaveToFirst = 15460;
inline constexpr int kSaveToLast = 15464;
inline constexpr int kOpenFromFirst = 15470;
inline constexpr int kOpenFromLast = 15475;
inline constexpr int kRamToRom = 40030;
inline constexpr int kDiagnosticBuffer = 40036;
inline constexpr int kWindowList = 65289;
} // namespace app_command

} // namespace tarlon::shell
