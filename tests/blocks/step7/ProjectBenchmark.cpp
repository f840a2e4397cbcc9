// Saving and reading back a STEP 7 project of 1,000 blocks with their
// pre-headers (3,000 sub-blocks, 2,000 block records): the export matches
// records by type and number and the index is rebuilt on closing, both of
// which must stay well below quadratic cost. Loading a program costs the
// same per block at 1,000, 10,000 and 40,000 blocks (the "per_block" time),
// and a program of a project of 14 programs loads, with its symbols, in
// the time of its own tables, not of the whole project's.
#include "blocks/step7/ProjectExport.h"
#include "blocks/step7/ProjectImport.h"
#include "blocks/step7/SymbolTable.h"

#include "ProjectTestSupport.h"
#include "RealProject.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace tarlon;

step7::ProjectProgram bigProgram(int blocks)
{
    step7::ProjectProgram p;
    for (int i = 1; i <= blocks; ++i) {
        const uint16_t n = uint16_t(i);
        if (i % 2) {
            p.insertSorted(244, test::block(n, test::mc7Image(0x0C, n, 200, 40, 10, uint8_t(i))));
            p.insertSorted(245, test::block(n, test::mc7Image(0x05, n, 20, 0, 0, uint8_t(i + 1))));
        } else {
            p.insertSorted(1, test::block(n, test::mc7Image(0x0A, n, 0, 60, 0, uint8_t(i))));
            p.insertSorted(6, test::block(n, test::mc7Image(0x06, n, 20, 0, 0, uint8_t(i + 1))));
        }
    }
    return p;
}

std::filesystem::path freshFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tarlon-bench-XXXXXX").string();
    return mkdtemp(pattern.data());
}

void SaveProject(benchmark::State& state)
{
    const auto program = bigProgram(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        const auto folder = freshFolder();
        step7::forgetProjectStates();
        step7::ProjectObserver quiet;
        state.ResumeTiming();
        benchmark::DoNotOptimize(step7::WriteS7Project(folder / "Big.S7P", program, {}, quiet));
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
}
BENCHMARK(SaveProject)->Arg(1000)->Unit(benchmark::kMillisecond);

void SaveIntoExistingAndLoad(benchmark::State& state)
{
    const auto program = bigProgram(int(state.range(0)));
    const auto folder = freshFolder();
    step7::ProjectObserver quiet;
    step7::WriteS7Project(folder / "Big.S7P", program, {}, quiet);
    for (auto _ : state) {
        benchmark::DoNotOptimize(step7::WriteS7Project(folder / "Big.S7P", program, {}, quiet));
        step7::ProjectProgram back;
        benchmark::DoNotOptimize(step7::ImportS7Project(folder / "BIG" / "Big.S7P", back, quiet));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(SaveIntoExistingAndLoad)->Arg(1000)->Unit(benchmark::kMillisecond);

// The blocks of the program (each with its pre-header: twice as many
// sub-block records) in an order that is not that of their numbers, as
// records stand in a project that grew over years.
void LoadProject(benchmark::State& state)
{
    const int blocks = int(state.range(0));
    step7::ProjectProgram program = bigProgram(blocks);
    for (step7::ProjectBlockList& list : program.lists)
        std::reverse(list.blocks.begin() + long(list.blocks.size() / 2), list.blocks.end());
    const auto folder = freshFolder();
    step7::ProjectObserver quiet;
    step7::WriteS7Project(folder / "Big.S7P", program, {}, quiet);
    for (auto _ : state) {
        step7::forgetProjectStates();
        step7::ProjectProgram back;
        benchmark::DoNotOptimize(step7::ImportS7Project(folder / "BIG" / "Big.S7P", back, quiet));
    }
    state.counters["per_block"]
        = benchmark::Counter(double(blocks), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    std::filesystem::remove_all(folder);
}
BENCHMARK(LoadProject)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// One program of a project of 14 programs on 14 stations, with its symbols,
// each in turn.
void LoadProgramOfManyPrograms(benchmark::State& state)
{
    test::RealProject project(test::RealLinks::Step7, 14);
    struct Choosing : step7::ProjectObserver
    {
        int choice = 0;
        int chooseProgram(const std::vector<std::string>&) override { return choice; }
    } observer;
    for (auto _ : state) {
        step7::forgetProjectStates();
        step7::ProjectProgram program;
        benchmark::DoNotOptimize(step7::ImportS7Project(project.file, program, observer));
        std::vector<step7::SymbolRow> rows;
        benchmark::DoNotOptimize(step7::ReadS7SymbolList(project.file, rows, observer));
        observer.choice = (observer.choice + 1) % 14;
    }
}
BENCHMARK(LoadProgramOfManyPrograms)->Unit(benchmark::kMillisecond);

} // namespace
