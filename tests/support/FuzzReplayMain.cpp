// The replay of a single fuzz target that names its entry
// LLVMFuzzerTestOneInput itself: fuzz_replay FOLDER...
#include "support/FuzzReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    return tarlon::test::replayCorpusFolders(&LLVMFuzzerTestOneInput, argc - 1, argv + 1);
}
