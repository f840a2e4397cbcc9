#pragma once

// Ids of the texts Quorl32's main frame and application take from the
// language packs (beside the command prompts, which have the command's id).

#include <cstdint>

namespace tarlon::quorl::text {

constexpr uint32_t kPlcRun = 1100; // status pane: the PLC in RUN
constexpr uint32_t kPlcStop = 1101; // the PLC in STOP
constexpr uint32_t kLoopRunning = 1102; // the front end's run loop active
constexpr uint32_t kLoopIdle = 1103;
constexpr uint32_t kPgAttached = 1104; // a programming device attached
constexpr uint32_t kPgNone = 1105;
constexpr uint32_t kNoEngine = 1106; // "%1": the engine's file name
constexpr uint32_t kAboutText = 1107; // program name and version
constexpr uint32_t kReady = 1108; // the status bar's idle text
constexpr uint32_t kAskSaveChanges = 1109; // "%1": the sheet's name

// The About box: its dialog id, the text field and the OK button.
constexpr uint32_t kAboutDialog = 100;
constexpr uint32_t kAboutTextField = 1000;
constexpr uint32_t kOkButton = 1;

} // namespace tarlon::quorl::text
