// A station of four S7-400 racks with 18 modules each: its window made and
// the first rack painted. Aim: under 50 ms to the first paint.

#include "tessik/window/StationView.h"

#include "tessik/app/TessikDoc.h"
#include "tessik/model/KatalogTree.h"
#include "platform/ResourcePack.h"

#include <QApplication>
#include <QTabWidget>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tarlon;
using namespace tarlon::tessik;

namespace {

constexpr int kRacks = 4;
constexpr uint32_t kDi400 = 0x001411B9;

// Answers 2 to every message without opening a box, so no modal window can halt a run.
struct QuietUi : StationUi
{
    int message(uint32_t, Buttons) override { return 2; }
};

QApplication& qt()
{
    // Static because QApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "tessik-benchmark";
    static char* argv[] = { name, nullptr };
    static QApplication* app = [] {
        // Qt reads the platform name while QApplication is constructed, so it must be set first;
        // "offscreen" needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

struct Catalogue
{
    // Declared ahead of the scope that points to it: members are destroyed in reverse order, so
    // the scope goes first.
    platform::ResourcePack pack;
    std::unique_ptr<platform::ScopedResourcePack> scope;
    CHWKatalog catalogue;
    Catalogue()
    {
        pack.load("tessikeng.dll");
        scope = std::make_unique<platform::ScopedResourcePack>(&pack);
        catalogue.BuildHWKatalog();
    }
};

// Built at the first call and kept until exit, as the documents hold a pointer to its catalogue.
Catalogue& shared()
{
    static Catalogue c;
    return c;
}

std::unique_ptr<CTessikDoc> station()
{
    const CHWKatalog& catalogue = shared().catalogue;
    auto doc = std::make_unique<CTessikDoc>(&catalogue);
    for (int r = 0; r < kRacks; ++r) {
        auto rack = MakeSelection(*catalogue.FindKatalogHWCode(kRackS7400));
        // Each slot gets a clone of its own; the catalogue's entry stays untouched.
        for (EntryPtr& slot : rack->cptrarrSlotEntries)
            slot = catalogue.FindKatalogHWCode(kDi400)->Clone();
        doc->racks().push_back(std::move(rack));
    }
    return doc;
}

void BM_FourRacksToFirstPaint(benchmark::State& state)
{
    qt();
    QuietUi ui;
    for (auto _ : state) {
        // Made inside the loop, so the time includes building the station; declared before the
        // view, so it outlives it.
        std::unique_ptr<CTessikDoc> doc = station();
        StationView::Hooks hooks;
        hooks.ui = &ui;
        hooks.selection = [] { return nullptr; };
        StationView view(doc.get(), hooks);
        view.resize(900, 500);
        view.OnInitialUpdate();
        // grab() renders at once, without a shown window or an event loop, so the paint falls
        // within the iteration.
        const QPixmap shot = view.table(0)->viewport()->grab();
        benchmark::DoNotOptimize(shot.width());
        view.detachDocument();
    }
}
BENCHMARK(BM_FourRacksToFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace
