// A data block of 10,000 words listed and compiled back (timed only when
// the compile stores the words it was listed from), and a search and
// replace over a block of 10,000 statements.

#include "MemoryProgram.h"
#include "TimedCompile.h"

#include "stl/Engine.h"
#include "stl/FrontDoor.h"
#include "stl/InstrTable.h"
#include "stl/LineSearch.h"
#include "stl/LineTypes.h"

#include "platform/ResourcePack.h"

#include <benchmark/benchmark.h>

using namespace tarlon::stl;

namespace {

struct DataSetup
{
    DataSetup()
    {
        pack.load("tarlonger.dll");
        scope = std::make_unique<tarlon::platform::ScopedResourcePack>(&pack);
        LoadInstrTable("ADEF.TXT");
        engine().texts.LoadListingTexts();
        engine().suppressListingQuestions = true;

        // DB 10: 10,000 words in runs of KH, KF, KC and KG, with a comment
        // every 50 words.
        std::vector<uint8_t> data;
        std::vector<uint8_t> formats(8, 0);
        std::vector<test::CommentRecord> comments { { false, 1, "Daten" } };
        const uint8_t runFormats[] = { 2, 5, 4, 8 };
        for (unsigned w = 0; w < 10000; ++w) {
            if (w % 100 == 0) {
                formats.insert(formats.end(), { 0, runFormats[(w / 100) % 4], uint8_t(w >> 8), uint8_t(w) });
            }
            data.push_back(uint8_t('A' + w % 26));
            data.push_back(uint8_t('a' + w % 26));
            if (w % 50 == 0 && (w / 100) % 4 != 2)
                comments.push_back({ true, w, "Wort " + std::to_string(w) });
        }
        formats.insert(formats.end(), { 0, 0, uint8_t(10000 >> 8), uint8_t(10000 & 0xFF) });
        program.put(1, 10, test::s5Image(1, 10, data));
        std::vector<uint8_t> header(formats);
        test::BuildS5Header(header, test::keyOf(6, 10));
        program.put(6, 10, header);
        program.put(91, 10, test::commentImage(91, 10, comments));

        // PB 1: 10,000 statements of loads and transfers.
        std::vector<uint8_t> code;
        for (unsigned i = 0; i < 10000; ++i) {
            const uint8_t op = i % 3 == 0 ? 0x12 : i % 3 == 1 ? 0x13 : 0xC0;
            code.insert(code.end(), { op, uint8_t(i % 128) });
        }
        code.insert(code.end(), { 0x65, 0x00 });
        program.put(4, 1, test::s5Image(4, 1, code));
    }

    tarlon::platform::ResourcePack pack;
    std::unique_ptr<tarlon::platform::ScopedResourcePack> scope;
    test::MemoryProgram program;
};

DataSetup& setup()
{
    static DataSetup s;
    return s;
}

void BM_ListDataBlock(benchmark::State& state)
{
    DataSetup& s = setup();
    for (auto _ : state) {
        BlockKey key = test::keyOf(1, 10);
        LineListPtr list = BlockToLines(key, &s.program, false);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_ListDataBlock)->Unit(benchmark::kMillisecond);

void BM_CompileDataBlock(benchmark::State& state)
{
    DataSetup& s = setup();
    BlockKey key = test::keyOf(1, 10);
    LineListPtr list = BlockToLines(key, &s.program, false);
    test::MemoryProgram out;
    // The words come back as they were listed.
    test::timeCompile(state, *list, out, key, *s.program.get(1, 10));
}
BENCHMARK(BM_CompileDataBlock)->Unit(benchmark::kMillisecond);

// Every "MW 5" replaced by "MW 6", match by match from the head, as the
// editor's replace-all does.
void BM_SearchAndReplace(benchmark::State& state)
{
    DataSetup& s = setup();
    BlockKey key = test::keyOf(4, 1);
    const LineListPtr listed = BlockToLines(key, &s.program, false);
    for (auto _ : state) {
        LineList list = *listed;
        int index = 0;
        int column = 0;
        int start = 0;
        int length = 0;
        int replaced = 0;
        while (TextLine* line = SearchLines(list, index, 0, 0, "MW5", column, length, start, SearchOperand,
                   SearchForward, &index)) {
            const int width = NextTabStop(line->lineType, column) - column;
            ReplaceTextInField(line->text + column, width, "MW 6", length);
            start = column + 4;
            ++replaced;
        }
        benchmark::DoNotOptimize(replaced);
        state.counters["replaced"] = replaced;
    }
}
BENCHMARK(BM_SearchAndReplace)->Unit(benchmark::kMillisecond);

} // namespace
