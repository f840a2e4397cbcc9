#pragma once

// The command ids of the main frame: its own commands, the status-bar
// panes and the function-key bar. Menus, keys, the bars and tests use
// these numbers; the application's commands are in services/AppCommandIds.h,
// the framework's in framework/CommandIds.h.

namespace tarlon::shell::frame_command {

// The function-key bar (the keys themselves are 1803-1810,
// framework::command::kFunctionKeyFirst..Last).
inline constexpr int kToggleFKeyBar = 15018;

// Mode and presentation.
inline constexpr int kDisplayStl = 15020;
inline constexpr int kDisplayFbd = 15056;
inline constexpr int kDisplayFbdChecked = 15057;
inline constexpr int kDisplayLad = 15079;
inline constexpr int kDisplayLadChecked = 15080;
inline constexpr int kLanguage = 15098;
inline constexpr int kSwitchToS7 = 40009;
inline constexpr int kSwitchToS5 = 40020;

// Starting work.
inline constexpr int kOpenProgramFiles = 15021;
inline constexpr int kOpenProgramFiles2 = 15118;
inline constexpr int kOpenSymbolTable = 15196;
inline constexpr int kOpenOnlineBlock = 15022;
inline constexpr int kStartStatus = 15200;

// Settings and the reference program.
inline constexpr int kInterfaceSettings = 15155;
inline constexpr int kBusPathSettings = 15515;
inline constexpr int kProgramInterface = 15516; // the extended interface dialog
inline constexpr int kGeneralSettings = 15095;
inline constexpr int kChooseReference = 15096;
inline constexpr int kUseReference = 40011;

// Further commands of the frame.
inline constexpr int kSFlagAddress = 15001;
inline constexpr int kReloadBlock = 15047;
inline constexpr int kProgramHelp = 15051;
inline constexpr int kPrintFormat = 15094;
inline constexpr int kEditFooter = 15171;
inline constexpr int kOpenFooterFile = 15172;
inline constexpr int kShowVersionFile = 40028;
inline constexpr int kArchiveProject = 40037;
inline constexpr int kRestoreProject = 40038;
inline constexpr int kPackerSettings = 40039;
inline constexpr int kHangUp = 40042;
inline constexpr int kDiagnosis = 40044;
inline constexpr int kUndo = 57643;
inline constexpr int kRedo = 57644;
inline constexpr int kEditCut = 57635;
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditPaste = 57637;
inline constexpr int kContextHelp = 57669;
inline constexpr int kHelp = 57670;
inline constexpr int kToggleStatusBar = 59393;
inline constexpr int kToggleToolBar = 59392;

// Status-bar panes (indicator ids), pane 1 to 9.
inline constexpr int kPaneClock = 15199;
inline constexpr int kPaneCapsLock = 59137;
inline constexpr int kPaneNumLock = 59138;
inline constexpr int kPaneInsert = 15197;
inline constexpr int kPaneLine = 15261;
inline constexpr int kPaneColumn = 15174;
inline constexpr int kPane7 = 15046;
inline constexpr int kPane8 = 15044;
inline constexpr int kPane9 = 15043;

} // namespace tarlon::shell::frame_command
