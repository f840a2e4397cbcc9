// A program of 1,000 blocks: opening its file and filling the directory's
// rows with every cell, and sorting the rows by each column. Each should
// take well under 20 ms.

#include "directory/core/DirectoryRows.h"
#include "program/ProgramDoc.h"

#include "platform/ResourcePack.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "ProgramFixture.h"

using namespace tarlon;
using namespace tarlon::directory;

namespace {

// Times two jobs on one generated program file: opening it and reading every cell, and sorting its
// rows by one column. The fixture writes the file to the temporary directory and removes it when
// it is destroyed. program() builds it on first use, before either timing loop starts, so the cost
// of writing it is not measured.
struct ThousandBlocks
{
    // Declared before the scope that takes its address, so it is destroyed after it.
    platform::ResourcePack pack;
    std::unique_ptr<platform::ScopedResourcePack> scope;
    std::filesystem::path file;

    ThousandBlocks()
    {
        pack.load("tarlonger.dll");
        scope = std::make_unique<platform::ScopedResourcePack>(&pack);
        // The process id keeps benchmark runs at the same time from writing the same file.
        file = std::filesystem::temp_directory_path() / ("tarlon-bench-" + std::to_string(::getpid()) + ".S5D");
        ProgramFile program;
        program.SetPath(file.string());
        const uint8_t types[] = { 1, 2, 4, 5, 8, 12, 16 };
        // Type and number together make each key unique: i = 0 gives type 1 number 1, i = 7 type 1
        // number 2, i = 999 type 12 number 143. Lengths spread over 20 to 419.
        for (int i = 0; i < 1000; ++i)
            test::putBlock(program, test::keyOf(types[i % 7], uint16_t(i / 7 + 1)), size_t(20 + (i * 37) % 400),
                uint8_t(i));
        program.Save();
    }
    ~ThousandBlocks() { std::filesystem::remove(file); }
};

ThousandBlocks& program()
{
    static ThousandBlocks blocks;
    return blocks;
}

void BM_OpenAndFillDirectory(benchmark::State& state)
{
    const std::string path = program().file.string();
    for (auto _ : state) {
        ProgramDoc doc;
        doc.OnOpenDocument(path);
        DirectoryRows rows(doc.program());
        rows.RebuildRowList();
        size_t characters = 0;
        for (size_t row = 0; row < rows.rowCount(); ++row)
            for (int c = 0; c < kColumnCount; ++c)
                characters += rows.cellText(row, Column(c)).size();
        // Keeps the compiler from dropping the cell reads as unused.
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(BM_OpenAndFillDirectory)->Unit(benchmark::kMillisecond);

void BM_SortDirectory(benchmark::State& state)
{
    ProgramDoc doc;
    doc.OnOpenDocument(program().file.string());
    DirectoryRows rows(doc.program());
    rows.RebuildRowList();
    const Column column = Column(state.range(0));
    bool descending = false;
    for (auto _ : state) {
        rows.sortBy(column, descending);
        // Turning the direction each round keeps the sort from meeting rows already in the order
        // asked for.
        descending = !descending;
        benchmark::DoNotOptimize(rows.GetRowKey(0));
    }
}
BENCHMARK(BM_SortDirectory)->DenseRange(0, kColumnCount - 1)->Unit(benchmark::kMicrosecond);

} // namespace
