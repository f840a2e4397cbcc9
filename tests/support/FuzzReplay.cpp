// Replays fuzz targets' corpora as ordinary tests: every file below the
// folders given is fed to the target once.
#include "support/FuzzReplay.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace tarlon::test {

namespace {

// Built on the first call, since targets register from static initializers of other source files,
// whose order is not fixed; a map at namespace scope might not exist yet.
std::map<std::string, FuzzEntry>& fuzzTargets()
{
    static std::map<std::string, FuzzEntry> targets;
    return targets;
}

} // namespace

bool registerFuzzTarget(const char* name, FuzzEntry entry)
{
    // A name registered twice keeps its first entry, and the answer is still true.
    fuzzTargets().emplace(name, entry);
    return true;
}

FuzzEntry findFuzzTarget(const char* name)
{
    const auto found = fuzzTargets().find(name);
    return found == fuzzTargets().end() ? nullptr : found->second;
}

int replayCorpusFolders(FuzzEntry entry, int folders, char** paths)
{
    namespace fs = std::filesystem;
    size_t count = 0;
    for (int i = 0; i < folders; ++i) {
        std::error_code ec;
        // With ec an error while looking does not throw but counts as missing; folders before this
        // one have been replayed by then.
        if (!fs::exists(paths[i], ec)) {
            std::fprintf(stderr, "corpus folder %s is missing\n", paths[i]);
            return 1;
        }
        for (const auto& file : fs::recursive_directory_iterator(paths[i])) {
            if (!file.is_regular_file())
                continue;
            std::ifstream in(file.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The result is dropped: a target fails the replay by crashing or throwing. An empty
            // file arrives with size 0.
            entry(bytes.data(), bytes.size());
            ++count;
        }
    }
    // Empty folders, or none given, also end here with 0.
    std::printf("replayed %zu corpus files\n", count);
    return 0;
}

} // namespace tarlon::test
