// Loads a program image "S5PROG.BIN" as the engine does at a restart: the
// file's bytes become the user memory, the block lists are rebuilt from the
// headers found there, and the PLC runs a few cycles on what it found. A
// file that another program or a damaged disk left must not take the
// engine outside its memory.

#include "emulator/engine/Blocks.h"
#include "emulator/engine/EngineProcess.h"
#include "emulator/engine/EngineState.h"
#include "emulator/engine/Execution.h"
#include "emulator/engine/Interface.h"
#include "emulator/engine/SharedSection.h"

#include "support/FuzzFiles.h"
#include "support/FuzzTarget.h"

#include <cstdlib>
#include <memory>

using namespace tarlon::emulator;

TARLON_FUZZ_TARGET(emulator_image)(const uint8_t* data, size_t size)
{
    static const bool folder = ::setenv("TARLON_EMULATOR_DIR", tarlon::test::fuzzFolder().c_str(), 1) == 0;
    static std::unique_ptr<EngineShared> e = std::make_unique<EngineShared>();
    if (!folder)
        return 0;
    EngineProcess& p = engineProcess();
    p.saveProgramImage = false;
    p.cycleStepLimit = 20000;
    tarlon::test::putFile(EmuDateiPfad("S5PROG.BIN"), data, size);
    initialiseSection(*e);
    EmuProgrammLaden(*e);
    EmuKomprimieren(e->cpu);
    EmuBstListenAufbauen(e->cpu);
    setStatus(*e, 0);
    uint32_t cycles = 2;
    runSteps(*e, cycles, 20000);
    p.takeMessages();
    return 0;
}
