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
constexpr int kShowCatalogue = 32778;
constexpr int kInsertEntry = 32779;
constexpr int kAddressOverview = 32784;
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
constexpr uint32_t kSlotHeader = 6000; // to 6005: slot, module, MPI, inputs, outputs, description
constexpr uint32_t kCatalogueTitle = 6006;
constexpr uint32_t kToolBarTitle = 6034;
constexpr uint32_t kIoColumns = 6165; // to 6168: kind, from, to, module
} // namespace text

} // namespace tarlon::tessik
