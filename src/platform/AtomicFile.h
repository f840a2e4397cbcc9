#pragma once

// Whole-file writes that leave the old file in place until the new one is
// complete: the bytes go to a temporary file in the same folder, which is
// flushed and then renamed over the target.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace tarlon::platform {

struct WriteResult
{
    bool ok = false;
    std::string error; // the system's text when !ok
    explicit operator bool() const { return ok; }
};

WriteResult writeFileAtomically(const std::filesystem::path& target, std::span<const uint8_t> bytes);
WriteResult writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// Reads a whole file; false when it cannot be opened or read.
bool readWholeFile(const std::filesystem::path& path, std::string& out);

} // namespace tarlon::platform
