#pragma once

// The numbers of the texts the PLC connection shows. The texts live in the
// language packs (strings-connection.txt).

#include <cstdint>

namespace tarlon::connection::msg {

inline constexpr int32_t kFileMissing = 5162; // file name (or the emulator files)
inline constexpr int32_t kLoadFailed = 5690; // file name
inline constexpr uint32_t kEmulatorFiles = 10153; // the files the emulator needs
inline constexpr int32_t kNoStationFound = 5180;
inline constexpr int32_t kNoStationAt = 5204; // station number

} // namespace tarlon::connection::msg
