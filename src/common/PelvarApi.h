#pragma once

// The two entries of the remote-maintenance library Pelvar, which the main
// program loads by name: the phone book that dials a modem on a serial line
// the driver lends, and the hang-up. Both take the line's handle and answer
// with a ModemResult.

#include <cstdint>

namespace tarlon {

// How a call ended, as ShowPhonebook and Hangup answer.
namespace modem_result {
inline constexpr int32_t kCancelled = 0;
inline constexpr int32_t kConnected = 1;
inline constexpr int32_t kStopped = 2; // or the dialog failed
inline constexpr int32_t kModemSilent = 3;
inline constexpr int32_t kBusy = 4;
inline constexpr int32_t kNoCarrier = 5;
inline constexpr int32_t kOtherAnswer = 6;
inline constexpr int32_t kHungUp = 7;
inline constexpr int32_t kHangupFailed = 8;
} // namespace modem_result

// The status word the connection record gets for a dial or hang-up result
// other than success.
inline constexpr uint16_t kModemStatusBase = 0x9000;

// language: 1 German, 2 English, 3 French.
using ShowPhonebookFn = int32_t (*)(int32_t lineHandle, int32_t language);
using HangupFn = int32_t (*)(int32_t lineHandle);

inline constexpr const char* kShowPhonebookEntry = "ShowPhonebook";
inline constexpr const char* kHangupEntry = "Hangup";

} // namespace tarlon
