// Loading a symbol file of 10,000 records (read, both maps built, the
// duplicate check) and writing it: both should take well under 50 ms.

#include "symbols/SymbolFile.h"

#include <benchmark/benchmark.h>

using namespace tarlon::symbols;

namespace {

std::string tenThousandRecords()
{
    SymbolTable t;
    for (int i = 0; i < 10000; ++i) {
        // The byte.bit part differs for each i, so no operand repeats and the duplicate check
        // finds nothing: i = 10 gives A1.2, i = 9999 gives E1249.7.
        const std::string operand = (i % 3 == 0 ? "E" : i % 3 == 1 ? "A" : "M") + std::to_string(i / 8) + "."
            + std::to_string(i % 8);
        t.list.push_back(std::make_unique<SymbolEntry>(
            MakeSymbolEntry(operand, "Symbol_" + std::to_string(i), "Kommentar zum Operanden " + std::to_string(i))));
    }
    return FormatSymbolText(t.list);
}

void BM_LoadSymbolFile(benchmark::State& state)
{
    // Built before the loop, so that generating the text is not timed.
    const std::string bytes = tenThousandRecords();
    for (auto _ : state) {
        // A fresh table for each pass; its destruction is timed along with the parse.
        SymbolTable t;
        ParseSymbolText(bytes, t, {});
        benchmark::DoNotOptimize(t.byOperand.size());
    }
}
BENCHMARK(BM_LoadSymbolFile)->Unit(benchmark::kMillisecond);

void BM_FormatSymbolFile(benchmark::State& state)
{
    SymbolTable t;
    ParseSymbolText(tenThousandRecords(), t, {});
    for (auto _ : state) {
        // The map rebuild counts towards the measured time, while the parse above does not.
        t.rebuildMaps({});
        benchmark::DoNotOptimize(FormatSymbolText(t.list));
    }
}
BENCHMARK(BM_FormatSymbolFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
