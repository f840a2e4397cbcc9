#pragma once

// The command ids of Quorl32's main frame, shared by its menu (resource
// 128), its tool bar, its keys and the tests.

namespace tarlon::quorl {

namespace command {
// Language of the user interface (from the next start) and of the engine's
// messages (at once).
constexpr int kLanguageGerman = 32776;
constexpr int kLanguageEnglish = 32777;
constexpr int kLanguageFrench = 32778;
// The front end's run control of the emulated PLC.
constexpr int kSimulatorOneCycle = 32780;
constexpr int kSimulatorRun = 32781;
constexpr int kSimulatorStop = 32782;
// The PLC's own operating state.
constexpr int kPlcRun = 32786;
constexpr int kPlcStop = 32787;
constexpr int kPlcReset = 32788;
// The frame asks the document to read the status sheet from the PLC again.
constexpr int kRefresh = 4000;
// Framework commands of the frame beside those in framework/CommandIds.h.
constexpr int kFilePrintPreview = 57609;
constexpr int kFileMruFirst = 57616; // the ten recent files, 57616 to 57625
constexpr int kContextHelp = 57670;
} // namespace command

// The resource id of the frame and of its one document kind: menu, tool
// bar, document string.
constexpr unsigned kFrameResource = 128;

} // namespace tarlon::quorl
