// Listing and compiling back an S7 block of 10,000 statements with a
// 200-entry interface: each should take well under 10 ms. The compile is
// timed only when it stores the bytes the block was listed from.

#include "S7Program.h"
#include "TimedCompile.h"

#include "stl/Engine.h"
#include "stl/FrontDoor.h"
#include "stl/InstrTable.h"
#include "stl/LineAssembly.h"
#include "stl/LineTypes.h"
#include "stl/S7Blocks.h"

#include "blocks/Block.h"
#include "platform/ResourcePack.h"

#include <benchmark/benchmark.h>

using namespace tarlon;
using namespace tarlon::stl;

namespace {

struct Setup : test::S7EngineSetup
{
    Setup()
    {
        LineList lines;
        AddNewLineTail(lines)->lineType = LtS7HeadFb;
        const uint8_t types[] = { S7Bool, S7Int, S7Word, S7Real, S7Dint, S7Byte };
        for (int i = 0; i < 200; ++i) {
            TextLine* d = AddNewLineTail(lines);
            d->lineType = LtS7DeclFb;
            d->kind = uint8_t(1 + i % 5);
            d->paramType = types[i % 6];
            d->codeLength = 2;
            if (i % 3 == 0 && d->kind != SectionTemp && d->kind != SectionInOut)
                d->kind |= kKindHasValue;
            SetDeclName(*d, "var" + std::to_string(i));
        }
        const char* statements[] = { "U    E 1.0", "O    M 3.3", "=    A 2.1", "L    MW 10", "+I", "T    MW 12",
            "L    DBW 4", "T    LW 0", "NOP 0", "BLD 255" };
        int network = 1;
        TextLine* header = AddNewLineTail(lines);
        header->lineType = LtObNetwork;
        header->network = 1;
        for (int i = 0; i < 10000; ++i) {
            TextLine* s = AddNewLineTail(lines);
            s->lineType = LtS7Statement;
            s->network = uint16_t(network);
            PutText(*s, GetOpCol(LtS7Statement), i == 9999 ? "BE" : statements[i % 10]);
            AssembleLine(*s, &program);
            if (i % 10 == 3)
                PutText(*s, GetCommentCol(LtS7Statement), "comment " + std::to_string(i));
            if (i % 10 == 9 && i != 9999) {
                TextLine* h = AddNewLineTail(lines);
                h->lineType = LtObNetwork;
                h->network = uint16_t(++network);
            }
        }
        LinesToBlock(lines, &program, test::keyOf(8, 1));
    }

    test::S7Program program;
};

Setup& setup()
{
    static Setup s;
    return s;
}

void BM_ListS7Block(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state) {
        BlockKey key = test::keyOf(8, 1);
        LineListPtr list = BlockToLines(key, &s.program, false);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_ListS7Block)->Unit(benchmark::kMillisecond);

void BM_CompileS7Block(benchmark::State& state)
{
    Setup& s = setup();
    BlockKey key = test::keyOf(8, 1);
    // The listed block compiles back to the bytes the set-up's compile
    // stored.
    const std::vector<uint8_t> listed = *s.program.get(8, 1);
    LineListPtr list = BlockToLines(key, &s.program, false);
    test::timeCompile(state, *list, s.program, key, listed);
}
BENCHMARK(BM_CompileS7Block)->Unit(benchmark::kMillisecond);

} // namespace
