// The three lists of a program of 1,000 S5 blocks (OB 1 calls PB 0-249,
// each PB its FB and SB, each FB its FX; every block reads inputs, writes
// outputs and moves a flag word, 40 operands a block): the cross-reference
// list, the assignment plan and the program structure, each built whole.

#include "lists/plans/core/AssignmentPlan.h"
#include "lists/plans/core/ProgramStructure.h"
#include "lists/xref/core/XrefFixture.h"

#include <benchmark/benchmark.h>

using namespace tarlon;
using namespace tarlon::lists;

namespace {

std::vector<uint8_t> body(uint8_t n, std::initializer_list<std::pair<uint8_t, uint8_t>> calls)
{
    std::vector<uint8_t> code;
    for (uint8_t i = 0; i < 10; ++i) {
        const uint8_t bit = uint8_t((n + i) % 8);
        code.insert(code.end(), { uint8_t(0xC0 | bit), uint8_t((n + i) % 128), uint8_t(0xD8 | bit),
                                    uint8_t(0x80 | ((n + i) % 64)), 0x12, uint8_t(2 * i), 0x13, uint8_t(2 * i + 20) });
    }
    for (const auto& [op, number] : calls)
        code.insert(code.end(), { op, number });
    code.insert(code.end(), { 0x65, 0x00 });
    return code;
}

struct Setup
{
    Setup()
    {
        std::vector<uint8_t> ob1;
        for (uint8_t n = 0; n < 250; ++n) {
            ob1.insert(ob1.end(), { 0x75, n });
            test::putCode(program, 4, n, body(n, { { 0x3D, n }, { 0x75 /*SPA*/, 0 } }));
            test::putCode(program, 8, n, body(n, { { 0x3D, n } }));
            test::putCode(program, 2, n, body(n, {}));
            test::putCode(program, 5, n, body(n, {}));
        }
        ob1.insert(ob1.end(), { 0x65, 0x00 });
        test::putCode(program, 16, 1, ob1);
        program.RebuildKeyLists();
    }

    stl::test::S5Engine engine;
    CS5Doc program;
};

Setup& setup()
{
    static Setup s;
    return s;
}

void BM_CrossReference(benchmark::State& state)
{
    for (auto _ : state) {
        XrefList list({});
        list.SetProgramDocument(&setup().program);
        XrefOptions options;
        list.Build(options, true);
        list.Distribute(&options);
        benchmark::DoNotOptimize(list.recordCount());
    }
}

void BM_AssignmentPlan(benchmark::State& state)
{
    for (auto _ : state) {
        AssignmentPlan plan;
        plan.Build(setup().program);
        plan.Assemble();
        benchmark::DoNotOptimize(plan.lineCount());
    }
}

void BM_ProgramStructure(benchmark::State& state)
{
    size_t lines = 0;
    for (auto _ : state) {
        ProgramStructure structure;
        structure.Build(setup().program, StructureOptions::defaults());
        lines = structure.lineCount();
    }
    state.counters["lines"] = double(lines);
}

} // namespace

BENCHMARK(BM_CrossReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssignmentPlan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramStructure)->Unit(benchmark::kMillisecond);
