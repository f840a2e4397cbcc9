// Load and save of a program file of 1,000 blocks: 250 each of PB, FB, DB
// and OB with images of 64 to 400 bytes.

#include "blocks/BlockTypes.h"
#include "blocks/ProgramFile.h"
#include "platform/ByteOrder.h"
#include "support/fakeplc/FakeAppContext.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>

namespace {

using namespace tarlon;

// Creates the blocks of each type through GetOrCreateBlock and hands every image over by move.
// Numbers stop at 250, so each still fits the single byte at offset 3.
void fill(ProgramFile& program)
{
    for (uint8_t type : { BlockType::PB, BlockType::FB, BlockType::DB, BlockType::OB }) {
        for (uint16_t number = 1; number <= 250; ++number) {
            // 337 is prime and above 250, so no two numbers of a type share a length: 1 gives 64 +
            // 37 = 101, 82 gives 65, 173 gives 399.
            const size_t length = 64 + (number * 37) % 337;
            std::vector<uint8_t> image(length, uint8_t(number));
            image[0] = 0x70;
            image[1] = 0x70;
            image[2] = type;
            image[3] = uint8_t(number);
            image[4] = 0x00;
            // The length in 16-bit words, rounded up when it is odd: 101 bytes give 51.
            storeBe16(image.data() + 8, uint16_t((length + 1) / 2));
            BlockKey key;
            key.type = type;
            key.number = number;
            key.length = uint16_t(length);
            key.libFlags = 0x00;
            program.GetOrCreateBlock(key)->SetData(std::move(image), key);
        }
    }
}

std::string benchmarkFile()
{
    // The process id keeps two runs at the same time from writing and deleting each other's file.
    return (std::filesystem::temp_directory_path() / ("tarlon-bench-" + std::to_string(::getpid()) + ".S5D"))
        .string();
}

void BM_SaveProgramFile(benchmark::State& state)
{
    test::FakeAppContext app;
    ProgramFile program;
    program.SetPath(benchmarkFile());
    fill(program);
    for (auto _ : state) {
        if (!program.Save())
            state.SkipWithError("save failed");
    }
    std::filesystem::remove(program.path());
    // One iteration saves all 1,000 blocks, so the reported rate is in blocks, not files.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SaveProgramFile)->Unit(benchmark::kMillisecond);

void BM_LoadProgramFile(benchmark::State& state)
{
    test::FakeAppContext app;
    const std::string path = benchmarkFile();
    {
        ProgramFile program;
        program.SetPath(path);
        fill(program);
        program.Save();
    }
    for (auto _ : state) {
        // A fresh program per iteration keeps the blocks of an earlier load out of this one.
        ProgramFile program;
        program.SetPath(path);
        if (!program.Load())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(program.typeLists().size());
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LoadProgramFile)->Unit(benchmark::kMillisecond);

// Needs no file: the blocks stay in memory and only the building of the key list is timed.
void BM_BuildKeyList(benchmark::State& state)
{
    test::FakeAppContext app;
    ProgramFile program;
    fill(program);
    for (auto _ : state)
        benchmark::DoNotOptimize(program.BuildKeyList().size());
}
BENCHMARK(BM_BuildKeyList)->Unit(benchmark::kMicrosecond);

} // namespace
