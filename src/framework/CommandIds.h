#pragma once

// Command ids the framework itself knows, and the button ids and style bits
// of message boxes. Menus, tool bars, function keys and tests refer to
// commands by these numbers; the ids of the system's own commands are kept
// by the subsystems that handle them.

#include <cstdint>

namespace tarlon::framework {

namespace command {
constexpr int kFileNew = 57600;
constexpr int kFileOpen = 57601;
constexpr int kFileClose = 57602;
constexpr int kFileSave = 57603;
constexpr int kFileSaveAs = 57604;
constexpr int kFilePrintSetup = 57606;
constexpr int kFilePrint = 57607;
// The edit commands every window with a selection may take.
constexpr int kEditClear = 57632; // delete the selection
constexpr int kEditCopy = 57634;
constexpr int kEditCut = 57635;
constexpr int kEditPaste = 57637;
constexpr int kEditUndo = 57643;
constexpr int kEditRedo = 57644;
constexpr int kAppAbout = 57664;
constexpr int kAppExit = 57665;
constexpr int kWindowCascade = 57650;
constexpr int kWindowTile = 57651;
} // namespace command

// What a message box or dialog answers: the id of the button that ended it.
namespace answer {
constexpr int kNone = 0; // the box could not be shown
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kAbort = 3;
constexpr int kRetry = 4;
constexpr int kIgnore = 5;
constexpr int kYes = 6;
constexpr int kNo = 7;
} // namespace answer

// Style bits of a message box: the buttons, the icon and the default button.
namespace style {
constexpr uint32_t kOk = 0x0;
constexpr uint32_t kOkCancel = 0x1;
constexpr uint32_t kAbortRetryIgnore = 0x2;
constexpr uint32_t kYesNoCancel = 0x3;
constexpr uint32_t kYesNo = 0x4;
constexpr uint32_t kRetryCancel = 0x5;
constexpr uint32_t kButtonMask = 0xF;
constexpr uint32_t kIconStop = 0x10;
constexpr uint32_t kIconQuestion = 0x20;
constexpr uint32_t kIconExclamation = 0x30;
constexpr uint32_t kIconInformation = 0x40;
constexpr uint32_t kIconMask = 0xF0;
constexpr uint32_t kDefaultButton2 = 0x100;
constexpr uint32_t kDefaultButton3 = 0x200;
constexpr uint32_t kDefaultButtonMask = 0xF00;
} // namespace style

} // namespace tarlon::framework
