// Listing and compiling back an S5 block of 10,000 statements: both should
// take well under 100 ms. The compile is timed only when it stores the
// bytes the block was listed from.

#include "MemoryProgram.h"
#include "TimedCompile.h"

#include "stl/Engine.h"
#include "stl/FrontDoor.h"
#include "stl/InstrTable.h"

#include "platform/ResourcePack.h"

#include <benchmark/benchmark.h>

using namespace tarlon::stl;

namespace {

struct Setup
{
    Setup()
    {
        pack.load("tarlonger.dll");
        scope = std::make_unique<tarlon::platform::ScopedResourcePack>(&pack);
        LoadInstrTable("ADEF.TXT");
        engine().texts.LoadListingTexts();
        engine().suppressListingQuestions = true;

        // FB 5 with two parameters, called now and then.
        program.put(8, 5,
            test::s5Image(8, 5,
                { 0x2D, 0x0B, 'M', 'O', 'T', 'O', 'R', ' ', ' ', ' ', 0x02, 0x80, 'E', 'I', 'N', '1', 0x04, 0x04,
                    'Z', 'A', 'H', 'L', 0x65, 0x00 }));
        std::vector<uint8_t> code;
        std::vector<test::CommentRecord> comments;
        int statements = 0;
        int network = 1;
        int position = 1;
        while (statements < 10000) {
            const int i = statements;
            switch (i % 10) {
            case 0: code.insert(code.end(), { 0xC0, uint8_t(i & 0x7F) }); break; // U E n.0
            case 1: code.insert(code.end(), { 0xBA, 0x00 }); break; // U(
            case 2: code.insert(code.end(), { 0x89, uint8_t(i) }); break; // O M n.1
            case 3: code.insert(code.end(), { 0xBF, 0x00 }); break; // )
            case 4: code.insert(code.end(), { 0xDA, uint8_t(0x80 | (i & 0x7F)) }); break; // = A n.2
            case 5: code.insert(code.end(), { 0x30, 0x04, uint8_t(i >> 8), uint8_t(i) }); break; // L KF
            case 6: code.insert(code.end(), { 0x13, uint8_t(i) }); break; // T MW
            case 7:
                code.insert(code.end(), { 0x3D, 0x05, 0x2D, 0x03, 0xC1, 0x01, 0x00, 0x07 }); // SPA FB 5
                break;
            case 8: code.insert(code.end(), { 0x12, uint8_t(i) }); break; // L MW
            case 9: code.insert(code.end(), { 0x10, 0xFF }); break; // ***
            }
            if (i % 10 == 4)
                comments.push_back({ true, unsigned(position), "Ausgang " + std::to_string(i) });
            position += i % 10 == 7 ? 4 : 1;
            if (i % 10 == 9) {
                comments.push_back({ false, unsigned(network), "Netzwerk " + std::to_string(network) });
                ++network;
                position = 1;
            }
            ++statements;
        }
        code.insert(code.end(), { 0x65, 0x00 });
        program.put(16, 1, test::s5Image(16, 1, code));
        program.put(81, 1, test::commentImage(81, 1, comments));
    }

    tarlon::platform::ResourcePack pack;
    std::unique_ptr<tarlon::platform::ScopedResourcePack> scope;
    test::MemoryProgram program;
};

Setup& setup()
{
    static Setup s;
    return s;
}

void BM_ListS5Block(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state) {
        BlockKey key = test::keyOf(16, 1);
        LineListPtr list = BlockToLines(key, &s.program, false);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_ListS5Block)->Unit(benchmark::kMillisecond);

void BM_CompileS5Block(benchmark::State& state)
{
    Setup& s = setup();
    BlockKey key = test::keyOf(16, 1);
    // The listed block compiles back to the bytes it was listed from.
    const std::vector<uint8_t> listed = *s.program.get(16, 1);
    LineListPtr list = BlockToLines(key, &s.program, false);
    test::timeCompile(state, *list, s.program, key, listed);
}
BENCHMARK(BM_CompileS5Block)->Unit(benchmark::kMillisecond);

} // namespace
