#pragma once

// The exports of the emulator engine bound by name into one table, for the
// programs that load "quorldll32.so" at run time.

#include "emulator/engine/Quorl.h"

#include "platform/DynamicLibrary.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarlon::emulator {

struct QuorlApi
{
#define TARLON_QUORL_POINTER(name, result, parameters) result(*name) parameters = nullptr;
    TARLON_QUORL_ENTRIES(TARLON_QUORL_POINTER)
#undef TARLON_QUORL_POINTER

    // Binds every entry from the loaded library; false with the first
    // missing name in missing.
    bool bind(const platform::DynamicLibrary& library, std::string* missing = nullptr);
};

// A block as the PLC holds it (its ten header bytes, then its body) in the
// form QuorlCreateBst takes: the header's first eight bytes as they stand,
// then the block's length in words in host order; a body of at least one
// word. Nothing for an image shorter than its header or of odd length.
struct QuorlBlockImage
{
    uint8_t header[10] {};
    std::vector<uint8_t> body;
};
std::optional<QuorlBlockImage> QuorlBlockFromImage(std::span<const uint8_t> image);

// The library's name as the system gives it.
constexpr const char* kQuorlLibrary = "QUORLDLL32.DLL";

} // namespace tarlon::emulator
