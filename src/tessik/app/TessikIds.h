#pragma once

// Tessik's command ids (shared by menus, keys, the tool bar and tests) and
// the ids of its texts in the language packs "tessikger", "tessikeng" and
// "tessikfra".

#include <cstdint>

namespace tarlon::tessik {

namespace command {
constexpr int kDeleteModule = 32771;
constexpr int kDeleteRack = 32772;
constexpr int kObjectProperties = 32774;
constexpr int kProjectProperties = 32780;
constexpr int kShowCatalogue = 32778;
constexpr int kInsertEntry = 32779;
constexpr int kAddressOverview = 32784;
constexpr int kOpenPlc = 32781; // the station of the PLC (upload)
constexpr int kLoadIntoModule = 32785; // download into the PLC
constexpr int kLoadIntoPg = 32786; // the same as kOpenPlc
constexpr int kMemoryReset = 32789;
constexpr int kPrintPreview = 57609;
constexpr int kHelpIndex = 57666; // the help's default topic
constexpr int kHelp = 57670;      // F1: the help of the window in front
constexpr int kContextHelp = 57669; // Shift+F1: the help of what the next click hits
} // namespace command

// Resource ids: the main frame's menu, and the station's menu, window
// title and document string.
constexpr uint32_t kMainFrameResource = 2;
constexpr uint32_t kStationResource = 3;

namespace text {
constexpr uint32_t kNoStationForModule = 5000;
constexpr uint32_t kNoSlot = 5001;
constexpr uint32_t kNoSlotFits = 5002;
constexpr uint32_t kOtherFamily = 5003;
constexpr uint32_t kUnsupportedDropped = 5018;
constexpr uint32_t kReplaceModule = 5500;
constexpr uint32_t kAskSaveChanges = 5519;
constexpr uint32_t kSaveFailed = 5520;
constexpr uint32_t kOpenFailed = 5521;
constexpr uint32_t kPrintFailed = 5522;
constexpr uint32_t kNoCpuToStore = 5523;
constexpr uint32_t kOpenedIncomplete = 5544; // %1 what could not be read
// A save that cannot keep everything: the question (%1 the lines) and its
// lines (%1 slot, %2 module, %3 the text).
constexpr uint32_t kSaveLoses = 5545;
constexpr uint32_t kLosesDesignation = 5546;
constexpr uint32_t kLosesComment = 5547;
constexpr uint32_t kLosesParameters = 5548;
constexpr uint32_t kLosesTableRecords = 5549; // %1 slot, %2 module
// A station of its own project emptied of its CPU and every module.
constexpr uint32_t kNoCpuToEmpty = 5550;
constexpr uint32_t kSlotHeader = 6000; // to 6005: slot, module, MPI, inputs, outputs, description
constexpr uint32_t kCatalogueTitle = 6006;
constexpr uint32_t kToolBarTitle = 6034;
constexpr uint32_t kProjectPropertiesCaption = 6087;
constexpr uint32_t kIoColumns = 6165; // to 6168: kind, from, to, module
constexpr uint32_t kIoMarks = 6169; // the kind of an input row, \n, of an output row

// The exchange with the PLC: messages, questions and status texts.
constexpr uint32_t kStopRefused = 5004; // also: start refused
constexpr uint32_t kResetRefused = 5005;
constexpr uint32_t kConnectRefused = 5006;
constexpr uint32_t kReadSdb1Failed = 5007;
constexpr uint32_t kInfoSdb1Failed = 5008;
constexpr uint32_t kDirectoryFailed = 5009;
constexpr uint32_t kOtherCpu = 5010;
constexpr uint32_t kSdb0Refused = 5011;
constexpr uint32_t kNoSdb0 = 5012;
constexpr uint32_t kReadSdb2Failed = 5013;
constexpr uint32_t kInfoSdb2Failed = 5014;
constexpr uint32_t kReadSdb0Failed = 5015;
constexpr uint32_t kInfoSdb0Failed = 5016;
constexpr uint32_t kCloseRefused = 5017;
constexpr uint32_t kAskMemoryReset = 5502;
constexpr uint32_t kMemoryResetDone = 5503;
constexpr uint32_t kAskStop = 5504;
constexpr uint32_t kAskStart = 5505;
constexpr uint32_t kStatusOpening = 5506;
constexpr uint32_t kStatusClosing = 5507;
constexpr uint32_t kStatusDirectory = 5508;
constexpr uint32_t kStatusIdentification = 5509;
constexpr uint32_t kStatusStopping = 5510;
constexpr uint32_t kStatusInfoSdb1 = 5511;
constexpr uint32_t kStatusReadSdb1 = 5512;
constexpr uint32_t kStatusWriteSdb0 = 5513;
constexpr uint32_t kStatusStarting = 5514;
constexpr uint32_t kStatusReadSdb2 = 5515;
constexpr uint32_t kStatusInfoSdb2 = 5516;
constexpr uint32_t kStatusInfoSdb0 = 5517;
constexpr uint32_t kStatusReadSdb0 = 5518;
constexpr uint32_t kExchangeCancelled = 5524;
constexpr uint32_t kUploadDone = 6170;

constexpr uint32_t kHelpMissing = 6180; // %1 the help file
constexpr uint32_t kSaved = 6181;       // %1 the station, %2 its file
} // namespace text

} // namespace tarlon::tessik
