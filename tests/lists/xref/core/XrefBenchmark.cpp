// Building the cross-reference list of a program of 1,000 blocks (S7 FCs
// of 40 statements each, 40,000 uses): the scan, the sort and the layout.

#include "XrefFixture.h"

#include "stl/FrontDoor.h"
#include "stl/S7TestSupport.h"

#include <benchmark/benchmark.h>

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
    for (auto _ : state) {
        XrefList list(s.settings);
        list.SetProgramDocument(&s.program);
        XrefOptions options;
        list.Build(options, true);
        list.Distribute(&options);
        list.FilterByOptions(options, true);
        benchmark::DoNotOptimize(list.recordCount());
    }
}
BENCHMARK(BM_BuildList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
