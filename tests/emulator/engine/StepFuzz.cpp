// Fuzzes the MC5 interpreter: the input is OB 1's code (words, high byte
// first), a data block and an FB; then the PLC runs. Whatever the words
// are, the engine must stay inside its memory and its stack and end.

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
#include <memory>
#include <vector>

using namespace tarlon::emulator;

namespace {

void load(EngineShared& e, uint8_t type, uint8_t number, const std::vector<uint8_t>& body)
{
    uint8_t header[10] = { 0x70, 0x70, type, number, 0, 0, 0, 0 };
    const uint16_t words = uint16_t(body.size() / 2 + 5);
    header[8] = uint8_t(words);
    header[9] = uint8_t(words >> 8);
    createBlock(e, type, number, header, body.data());
}

} // namespace

TARLON_FUZZ_TARGET(emulator_step)(const uint8_t* data, size_t size)
{
    static std::unique_ptr<EngineShared> e = std::make_unique<EngineShared>();
    EngineProcess& p = engineProcess();
    p.saveProgramImage = false;
    p.cycleStepLimit = 20000;
    initialiseSection(*e);
    EmuNeustart(*e, 0, true);

    // Three parts: OB 1, FB 1 (called by the program if it likes) and the
    // data of DB 1, each up to 256 words.
    const size_t third = size / 3 & ~size_t(1);
    auto part = [&](size_t from, size_t length) {
        std::vector<uint8_t> v(data + from, data + from + (length & ~size_t(1)));
        if (v.size() > 512)
            v.resize(512);
        return v;
    };
    load(*e, blocktype::DB, 1, part(2 * third, size - 2 * third));
    load(*e, blocktype::FB, 1, part(third, third));
    std::vector<uint8_t> ob1 = part(0, third);
    ob1.insert(ob1.end(), { 0x65, 0x00 });
    load(*e, blocktype::OB, 1, ob1);
    setStatus(*e, 0);

    uint32_t cycles = 3;
    runSteps(*e, cycles, 50000);
    timFnAt(*e, 1000);
    for (int i = 0; i < 30; ++i)
        timFnAt(*e, uint32_t(1000 + 55 * (i + 1)));
    runSteps(*e, cycles, 5000);
    setStatus(*e, 2);
    setStatus(*e, 0);
    runSteps(*e, cycles, 5000);
    p.takeMessages();
    return 0;
}
