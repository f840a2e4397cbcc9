// Writes the default programs that the program folder holds for each mode
// and mnemonic language ("defaultg.s5d" ... "defaultf.s7d"): the reference
// programs, empty until the installation puts its own library blocks in.
//
//   tarlon-default-programs FOLDER

#include "blocks/ProgramFile.h"
#include "platform/AtomicFile.h"

#include <cstdio>
#include <filesystem>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    for (const char* name : { "defaultg.s5d", "defaulte.s5d", "defaultf.s5d", "defaultg.s7d", "defaulte.s7d",
             "defaultf.s7d" }) {
        tarlon::ProgramFile program;
        program.SetPath((folder / name).string());
        std::vector<uint8_t> bytes;
        if (!program.SaveImage(bytes)
            || !tarlon::platform::writeFileAtomically(folder / name, std::span<const uint8_t>(bytes))) {
            std::fprintf(stderr, "%s: cannot be written\n", name);
            return 1;
        }
    }
    return 0;
}
