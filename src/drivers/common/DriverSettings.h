#pragma once

// The settings block of a driver library: time-outs, pauses, repeats, the
// option flags and the line rate. Each driver library holds its own block
// for as long as it is loaded; the settings entries (S5SetTimeOut and its
// companions) read and change it, the line layer and the link procedures
// read it.

#include <cstdint>
#include <string>

namespace tarlon::drivers {

struct DriverSettings
{
    uint32_t charTimeout = 16; // ticks: port read time-outs and ComWaitC's divisor
    uint32_t answerTimeout = 136; // ticks: wait for the first character of an answer
    uint32_t pollPause = 10; // ms (S7 link procedure)
    int32_t blockPause = 5; // ms between pieces of long data telegrams
    int32_t attempts = 3; // repeat count + 1
    int32_t flags = 2; // option bits, see below
    int32_t lineRate = 19200; // baud; 0 stands for 115200
};

// Option bits of the flags setting.
constexpr int32_t kFlagBreakBeforeSelect = 0x01; // S5: a 1-tick break before every station selection
constexpr int32_t kFlagKeepSelection = 0x02; // S5: a station already selected is not selected again
constexpr int32_t kFlagTrace = 0x04; // trace every character in "RS232DMP.TXT"

DriverSettings& driverSettings();

// The start values of the S5 drivers (answer time-out 81, character
// time-out 90) and of the S7 drivers (the struct's defaults).
void useS5Settings();
void useS7Settings();

// The settings entries: each answers the previous value and stores the
// argument unless it is -1. The repeat entry counts repeats, the block
// keeps attempts.
int32_t setAnswerTimeout(int32_t ticks);
int32_t setBlockPause(int32_t pause);
int32_t setRepeat(int32_t repeats);
int32_t setFlags(int32_t flags);

// Line-rate masks of the S7 drivers: request bits 0x1000000 (115200),
// 0x100000 (57600), 0x10000 (38400), 0x1000 (19200), the lowest named rate
// winning; reports one bit higher.
bool setLineRateFromMask(int32_t mask);
int32_t lineRateReportMask();

// The name of the index-th network adapter of the PC (Ethernet interfaces
// in the system's order, loopback left out); false when there is none.
bool networkAdapterName(int index, std::string& name);
// The same into the caller's 256-character field as the entry
// S5GetAdapterName hands it out: 1, or 0 when there is none.
int32_t copyNetworkAdapterName(int index, char* text);

} // namespace tarlon::drivers
