// Reads arbitrary bytes as a program file and writes what was read again.
// The first byte chooses S5 or S7 mode.

#include "blocks/ProgramFile.h"
#include "support/fakeplc/FakeAppContext.h"
#include "support/FuzzTarget.h"

#include <cstddef>
#include <cstdint>

TARLON_FUZZ_TARGET(program_file)(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    tarlon::test::FakeAppContext app;
    app.s7Mode = (data[0] & 1) != 0;
    tarlon::ProgramFile program;
    program.SetPath(app.s7Mode ? "FUZZ.S7D" : "FUZZ.S5D");
    program.LoadImage(std::span<const uint8_t>(data + 1, size - 1));
    program.BuildKeyList();
    std::vector<uint8_t> again;
    program.SaveImage(again);
    return 0;
}
