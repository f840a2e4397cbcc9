// The replay of the fuzz targets linked in (TARLON_FUZZ_TARGET):
// tarlon_fuzz_replay TARGET FOLDER...
#include "support/FuzzReplay.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TARGET FOLDER...\n", argv[0]);
        return 2;
    }
    const tarlon::test::FuzzEntry entry = tarlon::test::findFuzzTarget(argv[1]);
    if (!entry) {
        std::fprintf(stderr, "no fuzz target %s\n", argv[1]);
        return 2;
    }
    return tarlon::test::replayCorpusFolders(entry, argc - 2, argv + 2);
}
