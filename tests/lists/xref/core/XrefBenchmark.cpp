// Building the cross-reference list of a program of 1,000 blocks (S7 FCs
// of 40 statements each, 40,000 uses): the scan, the sort and the layout.
// A list that does not hold the 40,000 uses ends the run with an error.
// With TARLON_XREF_LIST set, the last list of each form is written as a
// list file of that name with the form's number behind it ("x.QVL0"), so
// that the lists of two builds can be compared byte for byte.

#include "XrefFixture.h"

#include "stl/FrontDoor.h"
#include "stl/S7TestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace tarlon;
using namespace tarlon::lists;

namespace {

struct Setup
{
    Setup()
    {
        program.s7Mode = true;
        std::vector<stl::test::Row> rows { { 'N', "" } };
        for (int i = 0; i < 10; ++i) {
            rows.push_back({ 'S', "", "U E " + std::to_string(i) + "." + std::to_string(i % 8), "" });
            rows.push_back({ 'S', "", "= A " + std::to_string(i + 10) + ".1", "" });
            rows.push_back({ 'S', "", "L MW " + std::to_string(2 * i), "" });
            rows.push_back({ 'S', "", "T DBW " + std::to_string(4 * i), "" });
        }
        rows.push_back({ 'S', "", "BE", "" });
        for (uint16_t n = 1; n <= 1000; ++n) {
            const BlockKey key = test::xrefKey(244, n);
            stl::LineList lines = stl::test::buildList(key, rows, &program);
            stl::LinesToBlock(lines, &program, key);
        }
        program.RebuildKeyLists();
        settings.s7Mode = true;
    }

    stl::test::S7Engine engine;
    CS5Doc program;
    XrefSettings settings;
};

void BM_BuildList(benchmark::State& state)
{
    static Setup s;
    s.settings.compact = state.range(0) != 0;
    size_t uses = 0;
    for (auto _ : state) {
        XrefList list(s.settings);
        list.SetProgramDocument(&s.program);
        XrefOptions options;
        list.Build(options, true);
        list.Distribute(&options);
        list.FilterByOptions(options, true);
        benchmark::DoNotOptimize(list.recordCount());
        state.PauseTiming();
        uses = 0;
        for (const QvlRecord& r : list.records())
            uses += r.isUse() ? (s.settings.compact ? r.refCount : 1) : 0;
        if (const char* name = std::getenv("TARLON_XREF_LIST"))
            list.WriteQvl(name + std::to_string(state.range(0)), true);
        state.ResumeTiming();
    }
    state.counters["uses"] = double(uses);
    if (uses != 40000)
        state.SkipWithError(("the list holds " + std::to_string(uses) + " uses, not 40000").c_str());
}
BENCHMARK(BM_BuildList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
