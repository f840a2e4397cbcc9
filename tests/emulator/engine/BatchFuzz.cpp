// Fuzzes the batch loop against single steps: the same program (OB 1, FB 1,
// OB 13 and the data of DB 1 from the input; an input of odd length loads no
// OB 1, as during a download) runs once through the batch
// loop that QuorlRunZyklus uses, whose plain steps skip what a step only
// needs now and then, and once step by step; both PLCs must end in the same
// state, with the timed interrupt coming in between.

#include "emulator/engine/Blocks.h"
#include "emulator/engine/EngineProcess.h"
#include "emulator/engine/EngineState.h"
#include "emulator/engine/Execution.h"
#include "emulator/engine/Interface.h"
#include "emulator/engine/SharedSection.h"
#include "emulator/engine/Timers.h"
#include "support/FuzzTarget.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace tarlon::emulator;

namespace {

void loadBlock(EngineShared& e, uint8_t type, uint8_t number, std::vector<uint8_t> body)
{
    uint8_t header[10] = { 0x70, 0x70, type, number, 0, 0, 0, 0 };
    const uint16_t words = uint16_t(body.size() / 2 + 5);
    header[8] = uint8_t(words);
    header[9] = uint8_t(words >> 8);
    createBlock(e, type, number, header, body.data());
}

// What runSteps does, one EmuStep at a time.
int singleSteps(EngineShared& e, uint32_t& cyclesLeft, uint64_t maxSteps)
{
    for (uint64_t i = 0; i < maxSteps; ++i) {
        const int r = EmuStep(e);
        if (r == kStepStopped)
            return r;
        if (r == kStepCycleEnd && --cyclesLeft == 0)
            return r;
    }
    return kStepDone;
}

using Runner = int (*)(EngineShared&, uint32_t&, uint64_t);

// Loads the program and runs it through the phases with the given runner;
// the results of the phases in results.
void run(EngineShared& e, const uint8_t* data, size_t size, Runner runner, std::vector<int>& results)
{
    EngineProcess& p = engineProcess();
    for (auto& c : p.carry)
        c = 0;
    initialiseSection(e);
    EmuNeustart(e, 0, true);

    const size_t quarter = size / 4 & ~size_t(1);
    auto part = [&](size_t from, size_t length) {
        std::vector<uint8_t> v(data + from, data + from + (length & ~size_t(1)));
        if (v.size() > 256)
            v.resize(256);
        return v;
    };
    loadBlock(e, blocktype::DB, 1, part(3 * quarter, size - 3 * quarter));
    loadBlock(e, blocktype::FB, 1, part(2 * quarter, quarter));
    std::vector<uint8_t> ob13 = part(quarter, quarter);
    ob13.insert(ob13.end(), { 0x65, 0x00 });
    loadBlock(e, blocktype::OB, 13, ob13);
    if ((size & 1) == 0) {
        std::vector<uint8_t> ob1 = part(0, quarter);
        ob1.insert(ob1.end(), { 0x65, 0x00 });
        loadBlock(e, blocktype::OB, 1, ob1);
    }
    setStatus(e, 0);
    e.globals.ZeitbasisFreigabe = 1;

    uint32_t now = 1000;
    timFnAt(e, now);
    for (int phase = 0; phase < 6; ++phase) {
        uint32_t cycles = 2;
        results.push_back(runner(e, cycles, 3000));
        results.push_back(int(cycles));
        // Ten timer passes: OB 13 comes in wherever the program stands.
        for (int tick = 0; tick < 30; ++tick)
            timFnAt(e, now += 55);
        if (phase == 3) {
            setStatus(e, 2);
            setStatus(e, 0);
        }
    }
    p.takeMessages();
}

} // namespace

TARLON_FUZZ_TARGET(emulator_batch)(const uint8_t* data, size_t size)
{
    static std::unique_ptr<EngineShared> batch = std::make_unique<EngineShared>();
    static std::unique_ptr<EngineShared> single = std::make_unique<EngineShared>();
    EngineProcess& p = engineProcess();
    p.saveProgramImage = false;
    p.cycleStepLimit = 5000;

    std::vector<int> batchResults;
    std::vector<int> singleResults;
    run(*batch, data, size, [](EngineShared& e, uint32_t& c, uint64_t n) { return runSteps(e, c, n); },
        batchResults);
    run(*single, data, size, singleSteps, singleResults);

    if (batchResults != singleResults || std::memcmp(&batch->cpu, &single->cpu, sizeof(EmuCpuState)) != 0
        || std::memcmp(&batch->globals, &single->globals, sizeof(EngineGlobals)) != 0
        || batch->VorherZustand != single->VorherZustand)
        std::abort();
    return 0;
}
