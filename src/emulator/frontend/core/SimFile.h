#pragma once

// The ".sim" file of a status sheet: binary, without header, magic number
// or version, always 8706 bytes: the 256 rows of 34 bytes in row order (row
// n at offset 34 n, laid out as StatusSheetRow), then the row count as an
// unsigned 16-bit little-endian number. Values, change marks and comments
// are stored as they stand.
//
// Reading checks what the format leaves open: a file shorter than 8706
// bytes or a row count above 256 is refused with a message that names the
// byte; a longer file is read up to its 8706th byte. Every byte of a row is
// kept, so that a file read and written again is byte-identical.

#include "emulator/frontend/core/StatusSheet.h"

#include "platform/AtomicFile.h"
#include "platform/Result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace tarlon::quorl {

constexpr size_t kSimRowsSize = sizeof(StatusSheetRow) * kSheetRows; // 8704
constexpr size_t kSimFileSize = kSimRowsSize + 2; // 8706

struct SimImage
{
    std::array<StatusSheetRow, kSheetRows> rows {};
    uint16_t count = 0;
};

// The content of a file: nullopt for an empty file, which holds no sheet
// (the document then keeps its rows). Messages are Windows-1252 texts of
// the current pack.
using SimReadResult = Result<std::optional<SimImage>>;
SimReadResult decodeSimFile(std::span<const uint8_t> bytes, const std::string& fileName);
SimReadResult readSimFile(const std::filesystem::path& path);

std::string encodeSimFile(const SimImage& image);
// Writes the file whole or not at all: the old file stays until the new
// one is complete.
platform::WriteResult writeSimFile(const std::filesystem::path& path, const SimImage& image);

} // namespace tarlon::quorl
