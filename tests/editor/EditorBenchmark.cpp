// The statement-list editor on a block of 10,000 statements: opening it
// (listing, editor and the first screen painted), scrolling through it page
// by page, and committing an edited line in its middle. Aims: under 50 ms
// to the first paint, under 2 ms per commit.

#include "editor/StlEditorView.h"
#include "editor/core/StlEditor.h"
#include "blockdoc/TxtDoc.h"
#include "blockdoc/UndoList.h"
#include "support/BenchmarkProgram.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tarlon;
using namespace tarlon::editor;

namespace {

constexpr int kStatements = 10000;

// Networks of 20 statements: bit logic, loads and transfers.
std::vector<uint8_t> bigCode()
{
    std::vector<uint8_t> code;
    for (int i = 0; i < kStatements - 1; ++i) {
        const uint8_t n = uint8_t(i % 200);
        switch (i % 20) {
        case 19: code.insert(code.end(), { 0x10, 0xFF }); break; // ***
        case 0: code.insert(code.end(), { 0xC0, n }); break; // U E n.0
        case 1: code.insert(code.end(), { 0xD8, n }); break; // = A n.0
        case 2: code.insert(code.end(), { 0x12, n }); break; // L MW n
        default: code.insert(code.end(), { 0x13, n }); break; // T MW n
        }
    }
    code.insert(code.end(), { 0x65, 0x00 }); // BE
    return code;
}

using BigBlock = test::BenchmarkProgram;

QApplication& qt()
{
    return test::benchmarkApp();
}

BigBlock& block()
{
    static BigBlock b(bigCode());
    return b;
}

void BM_OpenAndPaintFirstScreen(benchmark::State& state)
{
    qt();
    BigBlock& b = block();
    for (auto _ : state) {
        std::unique_ptr<TxtDoc> doc = b.open();
        StlEditorView view(doc.get());
        view.resize(900, 600);
        view.OnInitialUpdate();
        const QPixmap shot = view.grid().viewport()->grab();
        benchmark::DoNotOptimize(shot.width());
        view.detachDocument();
    }
}
BENCHMARK(BM_OpenAndPaintFirstScreen)->Unit(benchmark::kMillisecond);

void BM_ScrollPageByPage(benchmark::State& state)
{
    qt();
    BigBlock& b = block();
    std::unique_ptr<TxtDoc> doc = b.open();
    StlEditorView view(doc.get());
    view.resize(900, 600);
    view.OnInitialUpdate();
    view.grid().viewport()->grab();
    for (auto _ : state) {
        if (view.editor().caretLine() >= view.editor().lineCount() - 1)
            view.editor().GotoPos(0, 6);
        view.editor().keyDown(GridKey::PageDown);
        const QPixmap shot = view.grid().viewport()->grab();
        benchmark::DoNotOptimize(shot.width());
    }
    view.detachDocument();
}
BENCHMARK(BM_ScrollPageByPage)->Unit(benchmark::kMicrosecond);

void BM_CommitEditedLineInTheMiddle(benchmark::State& state)
{
    BigBlock& b = block();
    std::unique_ptr<TxtDoc> doc = b.open();
    StlEditor ed(*doc);
    ed.setClientSize(40, 100);
    ed.OnInitialUpdate();
    ed.setInsertMode(false);
    const int middle = doc->GetLineCount() / 2;
    // A line of bit logic: U and O alternate, so that every commit changes
    // the line.
    int line = middle;
    while (doc->GetLineAt(line)->code[0] != 0xC0)
        ++line;
    bool toggle = false;
    for (auto _ : state) {
        ed.GotoPos(line, 6);
        ed.typeChar(toggle ? 'U' : 'O');
        toggle = !toggle;
        benchmark::DoNotOptimize(ed.CommitCaretLine());
    }
    UndoList::instance().Clear();
}
BENCHMARK(BM_CommitEditedLineInTheMiddle)->Unit(benchmark::kMicrosecond);

} // namespace
