// The graphic model's costs: a ladder network of 50 elements laid out, a
// block of 200 such networks converted one after the other (a person paging
// through the block), the laid-out network written back as statement lines,
// and the undo snapshot of a laid-out grid written and read back. Aim: well
// under 1 ms a network.

#include "graphic/model/Classify.h"
#include "graphic/model/Keywords.h"
#include "graphic/model/Network.h"

#include "GraphicTestSupport.h"
#include "stl/LineTypes.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

using namespace tarlon;
using namespace tarlon::graphic;

namespace {

// Network n: ten rungs of five elements, "A a; A b; O c; A d; = q" each.
void addNetwork(stl::LineList& lines, uint16_t n)
{
    stl::TextLine& header = lines.emplace_back(stl::NewClearedLine());
    header.lineType = stl::LtPbNetwork;
    header.network = n;
    auto add = [&](const char* operation, uint32_t cls, int byte, int bit) {
        stl::TextLine& line = lines.emplace_back(stl::NewClearedLine());
        line.lineType = stl::LtPbStatement;
        line.network = n;
        line.instrClass = cls;
        stl::PutText(line, stl::GetOpCol(line.lineType), operation);
        const std::string operand = std::string(cls == ClsAssign ? "Q " : "I ") + std::to_string(byte) + "."
            + std::to_string(bit);
        stl::PutText(line, stl::GetOperandCol(line.lineType), operand);
    };
    for (int rung = 0; rung < 10; ++rung) {
        add("A", ClsAnd, rung, 0);
        add("A", ClsAnd, rung, 1);
        add("O", ClsOr, rung, 2);
        add("A", ClsAndNot, rung, 3);
        add("=", ClsAssign, rung, 4);
    }
}

int usedCells(const GfxNetwork& network)
{
    int count = 0;
    for (int row = 0; row < network.GetRowCount(); ++row)
        for (int column = 0; column < network.GetColumnCount(); ++column)
            if (const NetCell* cell = network.GetCell(row, column); cell && cell->IsBox())
                ++count;
    return count;
}

struct Block {
    explicit Block(int networks)
    {
        for (int n = 1; n <= networks; ++n)
            addNetwork(lines, uint16_t(n));
        lines.emplace_back(stl::NewClearedLine()).lineType = stl::LtPbStatement; // the block end
        network.SetBoxLibrary(&library);
        network.SetLineList(&lines);
    }
    // Lays out network n; false unless all its 50 elements stand in the grid.
    bool load(unsigned n)
    {
        const auto start = network.FindNetworkStart(n);
        auto end = network.FindNetworkStart(n + 1);
        if (!start)
            return false;
        network.ClearGrid();
        network.SetStateFlags(0);
        network.BuildLayers(*start, end ? *end : std::prev(lines.end()));
        network.ConvertLadLayers();
        int rows = 0;
        int columns = 0;
        network.GetUsedSize(rows, columns);
        network.SetUsedSize(rows, columns);
        return network.GetStateFlags() == 0 && usedCells(network) == 50;
    }

    test::GraphicEnvironment environment;
    test::FakeLibrary library { true };
    stl::LineList lines;
    GfxNetwork network;
};

void BM_LayOutNetworkOf50Elements(benchmark::State& state)
{
    Block block(1);
    for (auto _ : state)
        if (!block.load(1))
            state.SkipWithError("the network was not laid out whole");
}
BENCHMARK(BM_LayOutNetworkOf50Elements)->Unit(benchmark::kMicrosecond);

void BM_ConvertBlockOf200Networks(benchmark::State& state)
{
    Block block(200);
    for (auto _ : state)
        for (unsigned n = 1; n <= 200; ++n)
            if (!block.load(n)) {
                state.SkipWithError("a network was not laid out whole");
                break;
            }
}
BENCHMARK(BM_ConvertBlockOf200Networks)->Unit(benchmark::kMillisecond);

void BM_NetworkWrittenBackAsLines(benchmark::State& state)
{
    Block block(1);
    if (!block.load(1))
        state.SkipWithError("the network was not laid out whole");
    GfxKeywords& keywords = gfxKeywords();
    for (const auto& [id, text] : { std::pair { KwAnd, "A " }, { KwAndNot, "AN " }, { KwOr, "O " }, { KwAssign, "= " } })
        keywords.set(id, text);
    for (auto _ : state) {
        const std::optional<stl::LineList> lines = block.network.GenerateLines();
        // Ten rungs of five statements and the empty lines between them.
        if (!lines || lines->size() != 59) {
            state.SkipWithError("the network was not written whole");
            break;
        }
    }
}
BENCHMARK(BM_NetworkWrittenBackAsLines)->Unit(benchmark::kMicrosecond);

void BM_GridSnapshotWrittenAndRead(benchmark::State& state)
{
    Block block(1);
    if (!block.load(1))
        state.SkipWithError("the network was not laid out whole");
    for (auto _ : state) {
        const std::string text = block.network.SaveGridText();
        Layer layer;
        if (!layer.LoadText(nullptr, text))
            state.SkipWithError("the snapshot did not read back");
        benchmark::DoNotOptimize(layer.Hoehe);
    }
}
BENCHMARK(BM_GridSnapshotWrittenAndRead)->Unit(benchmark::kMicrosecond);

} // namespace
