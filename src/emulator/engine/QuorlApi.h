#pragma once

// The exports of the emulator engine bound by name into one table, for the
// programs that load "quorldll32.so" at run time.

#include "emulator/engine/Quorl.h"

#include "platform/DynamicLibrary.h"

#include <string>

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

// The library's name as the system gives it.
constexpr const char* kQuorlLibrary = "QUORLDLL32.DLL";

} // namespace tarlon::emulator
