#pragma once

// HW codes of the modules Tessik's tests build their stations from.

#include <cstdint>

namespace tarlon::tessik::test_codes {

constexpr uint32_t kPs307 = 0x00141001;
constexpr uint32_t kCpu314 = 0x00141380;
// The first catalogue row of the order number "6ES7 315-2AF03-0AB0", the
// scripted S7 CPU's own.
constexpr uint32_t kCpu315 = 0x00141383;
constexpr uint32_t kDi16 = 0x00141009;
constexpr uint32_t kDo16 = 0x001410B6;

} // namespace tarlon::tessik::test_codes
