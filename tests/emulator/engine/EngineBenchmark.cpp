// MC5 instructions per second on one core, for a mix of bit, word, jump and
// call instructions, as the engine's batch loop runs them (no lock, no
// throttle). The emulator must run well above 50 million a second.

#include "emulator/engine/Blocks.h"
#include "emulator/engine/EngineState.h"
#include "emulator/engine/Execution.h"
#include "emulator/engine/SharedSection.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tarlon::emulator;

bool load(EngineShared& e, uint8_t type, uint8_t number, const std::vector<uint16_t>& body)
{
    uint8_t header[10] = { 0x70, 0x70, type, number, 0, 0, 0, 0 };
    const uint16_t words = uint16_t(body.size() + 5);
    header[8] = uint8_t(words);
    header[9] = uint8_t(words >> 8);
    std::vector<uint8_t> bytes;
    for (uint16_t w : body) {
        bytes.push_back(uint8_t(w >> 8));
        bytes.push_back(uint8_t(w));
    }
    return createBlock(e, type, number, header, bytes.data()) == 1;
}

struct Rig
{
    Rig()
        : e(std::make_unique<EngineShared>())
    {
        std::string folder = (std::filesystem::temp_directory_path() / "tarlon-bench-XXXXXX").string();
        if (::mkdtemp(folder.data()))
            dir = folder;
        ::setenv("TARLON_EMULATOR_DIR", dir.c_str(), 1);
        initialiseSection(*e);
        EmuNeustart(*e, 0, true);
    }
    ~Rig()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::unique_ptr<EngineShared> e;
    std::filesystem::path dir;
};

// OB 1: a logic chain, word arithmetic, a conditional jump and a PB call,
// eight times over; PB 1: a short chain and a counter.
void loadMix(EngineShared& e)
{
    load(e, 4, 1, { 0x8050, 0x9851, 0x1214, 0x1101, 0x1314, 0x6500 });
    std::vector<uint16_t> ob1;
    for (int i = 0; i < 8; ++i) {
        const std::vector<uint16_t> part {
            0xC000, // U E 0.0
            0x8901, // U M 1.1 -- as O M 1.1
            0x8A02, // O M 2.2
            0xD880, // = A 0.0
            0x9303, // S M 3.3
            0xB403, // R M 3.4
            0x120A, // L MW 10
            0x2803, // L KB 3
            0x7900, // +F
            0x130A, // T MW 10
            0x120C, // L MW 12
            0x5100, // XOW
            0x130E, // T MW 14
            0x4501, // SPZ +1 (to the next word either way)
            0x7501, // SPA PB 1
            0x2D01, // SPA +1
        };
        ob1.insert(ob1.end(), part.begin(), part.end());
    }
    ob1.push_back(0x6500);
    load(e, 16, 1, ob1);
    EmuWiederanlauf(e);
}

void BM_Mc5InstructionMix(benchmark::State& state)
{
    Rig rig;
    loadMix(*rig.e);
    constexpr uint64_t kBatch = 1 << 20;
    uint64_t steps = 0;
    for (auto _ : state) {
        uint32_t cycles = 0xFFFFFFFF;
        const int r = runSteps(*rig.e, cycles, kBatch);
        if (r == kStepStopped) {
            state.SkipWithError("the PLC stopped");
            break;
        }
        steps += kBatch;
    }
    state.counters["instructions/s"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mc5InstructionMix)->Unit(benchmark::kMillisecond);

// A straight run of bit scans and assignments, the most frequent
// instructions of a PLC program.
void BM_Mc5BitLogic(benchmark::State& state)
{
    Rig rig;
    std::vector<uint16_t> ob1;
    for (int i = 0; i < 200; ++i) {
        ob1.push_back(uint16_t(0x8000 | (i & 7) << 8 | (i & 0x3F)));
        ob1.push_back(uint16_t(0xA800 | (i & 7) << 8 | 0x40));
        ob1.push_back(uint16_t(0x9800 | ((i + 1) & 7) << 8 | 0x80));
    }
    ob1.push_back(0x6500);
    load(*rig.e, 16, 1, ob1);
    EmuWiederanlauf(*rig.e);
    constexpr uint64_t kBatch = 1 << 20;
    uint64_t steps = 0;
    for (auto _ : state) {
        uint32_t cycles = 0xFFFFFFFF;
        runSteps(*rig.e, cycles, kBatch);
        steps += kBatch;
    }
    state.counters["instructions/s"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mc5BitLogic)->Unit(benchmark::kMillisecond);

} // namespace
