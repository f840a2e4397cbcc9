#pragma once

// The entry of a fuzz target:
//
//     TARLON_FUZZ_TARGET(symbols_file)(const uint8_t* data, size_t size)
//     {
//         ...
//         return 0;
//     }
//
// In the fuzzer's own build (one program per target) it is libFuzzer's
// LLVMFuzzerTestOneInput. In the ordinary build every target is one entry of
// the corpus replay program, which feeds a target's corpus to it by its name:
// one program for all the targets links once instead of once per target.

#include <cstddef>
#include <cstdint>

namespace tarlon::test {

using FuzzEntry = int (*)(const uint8_t* data, size_t size);

// Registers a target of the replay program under its name; true.
bool registerFuzzTarget(const char* name, FuzzEntry entry);

} // namespace tarlon::test

#if defined(TARLON_FUZZ_BINARY)
#define TARLON_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput
#else
#define TARLON_FUZZ_TARGET(name)                                                                             \
    static int fuzzTarget_##name(const uint8_t* data, size_t size);                                          \
    [[maybe_unused]] static const bool fuzzTargetKnown_##name                                                \
        = ::tarlon::test::registerFuzzTarget(#name, &fuzzTarget_##name);                                     \
    static int fuzzTarget_##name
#endif
