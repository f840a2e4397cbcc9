// Fuzzes a shared section as another process may have left it: the input
// patches the engine's initial image (offset, four bytes low first; a
// length byte; that many bytes), the section check an attaching process
// makes decides whether it is used, and a usable one runs a few steps and
// a stop. Whatever the section holds, the engine must stay inside it.

#include "emulator/engine/EngineProcess.h"
#include "emulator/engine/EngineState.h"
#include "emulator/engine/Execution.h"
#include "emulator/engine/Interface.h"
#include "emulator/engine/SharedSection.h"
#include "support/FuzzTarget.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>

using namespace tarlon::emulator;

TARLON_FUZZ_TARGET(emulator_section)(const uint8_t* data, size_t size)
{
    // A private block: the section's name and locks are not under test.
    static std::unique_ptr<EngineShared> section = std::make_unique<EngineShared>();
    EngineShared& e = *section;
    EngineProcess& p = engineProcess();
    p.saveProgramImage = false;
    p.cycleStepLimit = 2000;
    initialiseSection(e);
    EmuNeustart(e, 0, true);

    auto* bytes = reinterpret_cast<uint8_t*>(&e);
    size_t at = 0;
    while (at + 5 <= size) {
        uint32_t offset = 0;
        std::memcpy(&offset, data + at, 4);
        offset = uint32_t(offset % sizeof(EngineShared));
        size_t length = data[at + 4];
        at += 5;
        length = std::min({ length, size - at, sizeof(EngineShared) - offset });
        std::memcpy(bytes + offset, data + at, length);
        at += length;
    }
    // A lock word or timer guard held by a living process is waited for
    // by design; the one that left this section has gone.
    e.lockOwner = 0;
    e.TimFnAktiv = 0;
    e.timFnOwner = 0;

    if (!sectionOfThisBuild(e))
        return 0;
    uint32_t cycles = 1;
    runSteps(e, cycles, 50);
    setStatus(e, 0);
    cycles = 2;
    runSteps(e, cycles, 200);
    setStatus(e, 2);
    p.takeMessages();
    return 0;
}
