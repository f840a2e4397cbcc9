// The graphic editor on a block of 200 networks: opening it in FBD and in
// LAD up to the first paint of its window, the next network shown and
// painted, a page scrolled and painted, and an edited network committed
// into the block's lines. Aim:
// under 50 ms to the first paint.

#include "graphic/window/GfxEditorView.h"

#include "support/BenchmarkProgram.h"

#include "blockdoc/TxtDoc.h"
#include "blockdoc/UndoList.h"

#include <benchmark/benchmark.h>

#include <QScrollBar>

#include <memory>

using namespace tarlon;
using tarlon::graphic::GfxEditorView;

namespace {

constexpr int kNetworks = 200;

// Networks of two contacts in series and two coils.
std::vector<uint8_t> networksCode()
{
    std::vector<uint8_t> code;
    for (int i = 0; i < kNetworks; ++i) {
        const uint8_t n = uint8_t(i % 100);
        const uint8_t output = uint8_t(0x80 | n);
        // U E n.0, U E n.1, = A n.0, = A n.1
        code.insert(code.end(), { 0xC0, n, 0xC1, n, 0xD8, output, 0xD9, output });
        if (i + 1 < kNetworks)
            code.insert(code.end(), { 0x10, 0xFF }); // ***
    }
    code.insert(code.end(), { 0x65, 0x00 }); // BE
    return code;
}

test::BenchmarkProgram& networks()
{
    static test::BenchmarkProgram program(networksCode());
    return program;
}

// The block open in a window of a mode, painted once.
struct OpenedView
{
    explicit OpenedView(int mode)
        : doc(networks().open())
        , view(doc.get(), mode)
    {
        view.resize(900, 600);
        view.OnInitialUpdate();
        view.canvas().viewport()->grab();
    }
    ~OpenedView() { view.detachDocument(); }
    std::unique_ptr<editor::TxtDoc> doc;
    GfxEditorView view;
};

// Argument: editor mode 1 FBD, 2 LAD.
void BM_OpenBlockOf200NetworksToFirstPaint(benchmark::State& state)
{
    test::benchmarkApp();
    test::BenchmarkProgram& b = networks();
    for (auto _ : state) {
        std::unique_ptr<editor::TxtDoc> doc = b.open();
        GfxEditorView view(doc.get(), int(state.range(0)));
        view.resize(900, 600);
        view.OnInitialUpdate();
        const QPixmap shot = view.canvas().viewport()->grab();
        benchmark::DoNotOptimize(shot.width());
        view.detachDocument();
    }
}
BENCHMARK(BM_OpenBlockOf200NetworksToFirstPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_NextNetworkShownAndPainted(benchmark::State& state)
{
    test::benchmarkApp();
    OpenedView opened(int(state.range(0)));
    GfxEditorView& view = opened.view;
    for (auto _ : state) {
        if (!view.editor()->NextNetwork())
            view.editor()->ShowNetwork(1);
        const QPixmap shot = view.canvas().viewport()->grab();
        benchmark::DoNotOptimize(shot.width());
    }
}
BENCHMARK(BM_NextNetworkShownAndPainted)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A page scrolled down (Page Down with the scroll bar) and the part now in
// view painted, at 100 %; at the end of the page back to the top.
void BM_PageScrolledAndPainted(benchmark::State& state)
{
    test::benchmarkApp();
    OpenedView opened(int(state.range(0)));
    GfxEditorView& view = opened.view;
    view.editor()->SetZoomMode(graphic::kZoomModeFull);
    QScrollBar* bar = view.canvas().verticalScrollBar();
    if (bar->maximum() <= 0) {
        state.SkipWithError("nothing to scroll");
        return;
    }
    for (auto _ : state) {
        if (bar->value() >= bar->maximum())
            bar->setValue(0);
        else
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        const QPixmap shot = view.canvas().viewport()->grab();
        benchmark::DoNotOptimize(shot.width());
    }
}
BENCHMARK(BM_PageScrolledAndPainted)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A contact put into the first rung of LAD network 1 and given its
// operand, the network committed into the block's lines and painted; then
// the contact deleted and committed again (two edits, two commits).
void BM_EditedNetworkCommitted(benchmark::State& state)
{
    test::benchmarkApp();
    OpenedView opened(2);
    GfxEditorView& view = opened.view;
    editor::TxtDoc* doc = opened.doc.get();
    graphic::GfxEditor& editor = *view.editor();
    graphic::GfxNetwork& network = editor.network();
    for (auto _ : state) {
        const bool placed = network.KopPlaceElement(1, 0, 0) == 1 && network.SetElementOperand(0, 1, "M 1.0", 1) == 1;
        doc->SetModifiedFlag(true);
        const bool stored = placed && editor.CommitNetwork() && network.GetCell(0, 1)->main.GetText() == "M 1.0";
        view.canvas().viewport()->grab();
        const bool deleted = network.KopDeleteElement(0, 1) == 1;
        doc->SetModifiedFlag(true);
        if (!stored || !deleted || !editor.CommitNetwork()) {
            state.SkipWithError("the edit or its commit failed");
            break;
        }
    }
    editor::UndoList::instance().Clear();
}
BENCHMARK(BM_EditedNetworkCommitted)->Unit(benchmark::kMicrosecond);

} // namespace
