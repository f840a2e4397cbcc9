// Listing and compiling back an S7 block of 10,000 statements with a
// 200-entry interface: each should take well under 10 ms. The compile is
// timed only when it stores the bytes the block was listed from.
//
// Listing and compiling back an FB of the kind real libraries hold, of 600
// and of 6,000 lines: networks of calls with parameter lists (an FB with
// its instance DB, an FC, a multi-instance, a UC with parameter pointers)
// and jumps to labels half the block away. Each should cost the same per
// line at both sizes; the 6,000 lines well under 25 ms each. A save from
// the editor runs the block check before the compile: the two together are
// timed too.

#include "S7MultiInstanceFixture.h"
#include "S7Program.h"
#include "TimedCompile.h"

#include "stl/BlockChecks.h"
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

// FB 100 of `units` networks of 25 lines each (the network's header, a
// labelled L MW 10, CALL FB 3, DB 5 with three parameters, CALL FC 96 with
// one, CALL #instK of FB 2 with four, UC FC 318 with four pointers, seven
// statements and a jump to the label of the network half the block away),
// its four instances of FB 2 in its static data. The image is stored and
// must come back from its listing byte for byte.
struct LibraryFb
{
    explicit LibraryFb(int units)
    {
        test::putFb3AndDb5(program);
        test::putFc96(program);
        test::putFb2(program);
        std::vector<uint8_t> entries = { 0x05, 0x04 };
        std::string text = "\r\nVAR\r\n  w : INT ;\t\r\n";
        for (int k = 0; k < 4; ++k) {
            entries.insert(entries.end(), { 0x15, 0x04, 0x02, 0x11, 0x04, 0x05 });
            entries.insert(entries.end(), test::kFb2Entries.begin(), test::kFb2Entries.end());
            text += "  inst" + std::to_string(k) + " : FB 2 ;\t\r\n";
        }
        text += "END_VAR\r\n";
        std::vector<uint8_t> code;
        std::vector<uint16_t> networks;
        std::vector<uint16_t> jumps;
        std::vector<uint8_t> labels;
        std::vector<size_t> labelAt(static_cast<size_t>(units), 0);
        std::vector<size_t> jumpAt(static_cast<size_t>(units), 0);
        for (int u = 0; u < units; ++u) {
            const size_t start = code.size();
            labelAt[size_t(u)] = code.size() / 2;
            code.insert(code.end(), { 0x12, 0x0A });
            code.insert(code.end(), test::kFb3Call.begin(), test::kFb3Call.end());
            code.insert(code.end(), test::kFc96Call.begin(), test::kFc96Call.end());
            const uint16_t o = uint16_t(2 + 10 * (u % 4));
            const auto hi = [&](int add) { return uint8_t(((o + add) * 8) >> 8); };
            const auto lo = [&](int add) { return uint8_t((o + add) * 8); };
            std::vector<uint8_t> member = test::memberCallCode(14, 0,
                { 0x80, 0x01, 0x79, 0xDA, hi(0), lo(0), 0x12, 0x0A, 0xBE, 0x5E, hi(2), lo(2), 0x12, 0x0E, 0xBE, 0x5E, hi(6),
                    lo(6) },
                { 0xFE, 0x0A, hi(0), lo(0), 0x75, 0x02 },
                { 0xBE, 0x5A, hi(4), lo(4), 0x13, 0x0C, 0xBE, 0x5A, hi(6), lo(6), 0x13, 0x0E });
            code.insert(code.end(), member.begin(), member.end() - 2);
            code.insert(code.end(), { 0xFB, 0x70, 0x01, 0x3E, 0x70, 0x0B, 0x00, 0x0A });
            for (uint8_t i = 0; i < 4; ++i)
                code.insert(code.end(), { 0x83, 0x00, 0x00, uint8_t(i * 8) });
            code.insert(code.end(), { 0x80, 0x01, 0x81, 0x02, 0x12, 0x0A, 0x13, 0x0C, 0x12, 0x0E, 0x13, 0x10, 0x13, 0x12 });
            jumpAt[size_t(u)] = code.size() / 2;
            code.insert(code.end(), { 0x70, 0x0B, 0x00, 0x00 });
            networks.push_back(uint16_t(code.size() - start));
        }
        code.insert(code.end(), { 0x65, 0x00 });
        for (int u = 0; u < units; ++u) {
            const size_t target = labelAt[size_t((u + units / 2) % units)];
            const int distance = int(target) - int(jumpAt[size_t(u)]);
            code[jumpAt[size_t(u)] * 2 + 2] = uint8_t(uint16_t(distance) >> 8);
            code[jumpAt[size_t(u)] * 2 + 3] = uint8_t(distance);
            jumps.push_back(uint16_t(jumpAt[size_t(u)]));
            char name[6] = {};
            std::snprintf(name, sizeof name, "M%03d", ((u + units / 2) % units) % 1000);
            labels.insert(labels.end(), name, name + 5);
        }
        image = test::mc7Image(8, 100, code, entries, {}, networks, jumps, 8);
        program.put(8, 100, image);
        program.put(13, 100, test::documentationImage(13, 100, text));
        program.put(65, 100, test::labelComments(65, 100, 1, labels));
        BlockKey key = test::keyOf(8, 100);
        LineListPtr list = BlockToLines(key, &program, false);
        lines = list ? list->size() : 0;
    }

    test::S7Program program;
    std::vector<uint8_t> image;
    size_t lines = 0;
};

LibraryFb& libraryFb(int units)
{
    static LibraryFb small(22);
    static LibraryFb large(220);
    return units == 22 ? small : large;
}

// The FB of the benchmark's size, with the engine set up.
LibraryFb& libraryFbOf(const benchmark::State& state)
{
    (void)setup();
    return libraryFb(int(state.range(0)));
}

// The FB's lines and the time per line.
void countLines(benchmark::State& state, const LibraryFb& fb)
{
    state.counters["lines"] = double(fb.lines);
    state.counters["per_line"] = benchmark::Counter(double(fb.lines), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ListLibraryFb(benchmark::State& state)
{
    LibraryFb& fb = libraryFbOf(state);
    for (auto _ : state) {
        BlockKey key = test::keyOf(8, 100);
        LineListPtr list = BlockToLines(key, &fb.program, false);
        benchmark::DoNotOptimize(list);
    }
    countLines(state, fb);
}
BENCHMARK(BM_ListLibraryFb)->Arg(22)->Arg(220)->Unit(benchmark::kMillisecond);

void BM_CompileLibraryFb(benchmark::State& state)
{
    LibraryFb& fb = libraryFbOf(state);
    BlockKey key = test::keyOf(8, 100);
    LineListPtr list = BlockToLines(key, &fb.program, false);
    test::timeCompile(state, *list, fb.program, key, fb.image);
    countLines(state, fb);
}
BENCHMARK(BM_CompileLibraryFb)->Arg(22)->Arg(220)->Unit(benchmark::kMillisecond);

// What a save from the editor runs: the check of the whole block (its jump
// labels among it) and the compile.
void BM_SaveLibraryFb(benchmark::State& state)
{
    LibraryFb& fb = libraryFbOf(state);
    BlockKey key = test::keyOf(8, 100);
    LineListPtr list = BlockToLines(key, &fb.program, false);
    const int storesBefore = fb.program.stores;
    for (auto _ : state) {
        uint32_t position = 0;
        if (CheckBlockLines(*list, key, false, position) != 1) {
            state.SkipWithError(("the check failed at line " + std::to_string(position >> 16)).c_str());
            return;
        }
        if (LinesToBlock(*list, &fb.program, key) != 1) {
            state.SkipWithError("the compile failed");
            return;
        }
    }
    const std::vector<uint8_t>* stored = fb.program.get(8, 100);
    if (fb.program.stores - storesBefore < int(state.iterations()) || !stored || *stored != fb.image)
        state.SkipWithError("the saved block differs from the listed one");
    countLines(state, fb);
}
BENCHMARK(BM_SaveLibraryFb)->Arg(22)->Arg(220)->Unit(benchmark::kMillisecond);

} // namespace
