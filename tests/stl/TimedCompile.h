#pragma once

// A compile benchmark that times only compiles that work: each compile must
// answer 1 and store the block, and the bytes stored at the end must be the
// expected ones; else the run ends with an error instead of a time.

#include "MemoryProgram.h"

#include "stl/FrontDoor.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace tarlon::stl::test {

inline void timeCompile(benchmark::State& state, LineList& list, MemoryProgram& into, const BlockKey& key,
    const std::vector<uint8_t>& expected)
{
    const int storesBefore = into.stores;
    for (auto _ : state) {
        if (LinesToBlock(list, &into, key) != 1) {
            state.SkipWithError("the compile failed");
            return;
        }
    }
    const std::vector<uint8_t>* stored = into.get(key.type, key.number);
    if (into.stores - storesBefore < int(state.iterations()))
        state.SkipWithError("a compile stored nothing");
    else if (!stored || *stored != expected)
        state.SkipWithError(("the stored block differs from the expected one ("
            + std::to_string(stored ? stored->size() : 0) + " bytes, expected " + std::to_string(expected.size()) + ")")
                                .c_str());
}

} // namespace tarlon::stl::test
