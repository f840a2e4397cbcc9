// Symbols over a block of 10,000 statements with a table of 10,000 symbols:
// the symbolic display looks up every operand, and typed symbols are
// resolved into absolute operands line by line. Both should take well
// under 50 ms.

#include "MemoryProgram.h"

#include "stl/Engine.h"
#include "stl/Formatter.h"
#include "stl/InstrTable.h"
#include "stl/LineAssembly.h"
#include "stl/LineTypes.h"
#include "stl/Symbols.h"

#include "platform/ResourcePack.h"

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace tarlon::stl;

namespace {

// Shared data for both benchmarks. Row i picks its operand by i % 3 and the name Sym_i: row 12
// gives "E 1.4" (12 / 8 = 1, 12 % 8 = 4), row 10 gives "MW 10". The names are unique, but the
// operands repeat, since row 3084 yields "E 1.4" again.
struct SymbolSetup
{
    SymbolSetup()
    {
        pack.load("tarlonger.dll");
        // Must follow the load and precede the two calls below, which read from the current pack.
        // Declared after pack, scope is also destroyed before it.
        scope = std::make_unique<tarlon::platform::ScopedResourcePack>(&pack);
        LoadInstrTable("ADEF.TXT");
        engine().texts.LoadListingTexts();
        for (int i = 0; i < 10000; ++i) {
            const int kind = i % 3;
            const std::string operand = kind == 0 ? "E " + std::to_string(i / 8 % 128) + "." + std::to_string(i % 8)
                : kind == 1                       ? "MW " + std::to_string(i % 256)
                                                  : "A " + std::to_string(i / 8 % 128) + "." + std::to_string(i % 8);
            const std::string symbol = "Sym_" + std::to_string(i);
            program.addSymbol(operand, symbol, "Kommentar " + std::to_string(i));
            const std::string op = kind == 0 ? "U " : kind == 1 ? "L " : "= ";
            TextLine line = NewClearedLine();
            line.lineType = LtPbStatement;
            PutText(line, GetOpCol(LtPbStatement), op + operand);
            AssembleLine(line, &program);
            lines.push_back(line);
            // This twin line is left unassembled, so that the resolving benchmark starts from text
            // alone, such as "U -Sym_0".
            TextLine symbolic = NewClearedLine();
            symbolic.lineType = LtPbStatement;
            PutText(symbolic, GetOpCol(LtPbStatement), op + "-" + symbol);
            typed.push_back(symbolic);
        }
    }

    tarlon::platform::ResourcePack pack;
    std::unique_ptr<tarlon::platform::ScopedResourcePack> scope;
    test::MemoryProgram program;
    LineList lines;
    std::vector<TextLine> typed;
};

SymbolSetup& symbolSetup()
{
    static SymbolSetup s;
    return s;
}

void BM_ShowSymbolsOfBlock(benchmark::State& state)
{
    SymbolSetup& s = symbolSetup();
    engine().settings.symbolicDisplay = true;
    for (auto _ : state) {
        RefreshLineList(&s.lines, &s.program);
        benchmark::DoNotOptimize(s.lines.front().text[11]);
        state.counters["symbolic"] = double(std::count_if(s.lines.begin(), s.lines.end(), [](const TextLine& l) { return (l.flags & LineSymbolic) != 0; }));
    }
    // The setting lives in the global engine and would otherwise carry over into whatever runs
    // next.
    engine().settings.symbolicDisplay = false;
}
BENCHMARK(BM_ShowSymbolsOfBlock)->Unit(benchmark::kMillisecond);

void BM_ResolveTypedSymbols(benchmark::State& state)
{
    SymbolSetup& s = symbolSetup();
    const FormatContext context = MakeFormatContext(&s.program, test::keyOf(4, 1));
    for (auto _ : state) {
        int resolved = 0;
        // The copy is deliberate: resolving rewrites the line, so by reference a second pass would
        // no longer see the typed text.
        for (TextLine line : s.typed)
            resolved += ResolveLineSymbol(context, line);
        benchmark::DoNotOptimize(resolved);
        // Sums return values, 1 for a resolved line and negative for a refused one, so it reaches
        // 10000 only when every line resolves.
        state.counters["resolved"] = resolved;
    }
}
BENCHMARK(BM_ResolveTypedSymbols)->Unit(benchmark::kMillisecond);

} // namespace
