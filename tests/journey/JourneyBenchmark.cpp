// The steps of the journey as a person takes them, in the program's windows
// (offscreen) against the emulated PLC: the start to the main window with
// the demo open (a second start, the settings there), opening OB 1 from the
// directory, and one cycle of PB 2's block status in the emulated PLC (from
// one answer to the next, the PLC running on its 55 ms clock).
//
// The benchmark has its own main: the journey (the application, its windows
// and the emulated PLC) ends after the last benchmark while Qt is still
// there, and the folders it ran in go with it.

#include "JourneySupport.h"

#include "blockstatus/BlockStatus.h"
#include "services/DriverChoice.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace tarlon;
using namespace tarlon::journey;

namespace {

// The benchmark's own folders in place of the home folder, and the
// offscreen platform, before anything runs.
struct Sandbox
{
    fs::path root;
    Sandbox()
    {
        std::string pattern = (fs::temp_directory_path() / "tarlon-journey-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::temp_directory_path();
        for (const char* name : { "HOME", "APPDATA", "XDG_CONFIG_HOME", "WINDIR" }) {
            const fs::path folder = root / name;
            fs::create_directories(folder);
            ::setenv(name, folder.c_str(), 1);
        }
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ~Sandbox()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

std::unique_ptr<Sandbox> theSandbox;
std::unique_ptr<Journey> theJourney;

// A journey that started once (the first start's questions answered).
Journey& journey()
{
    if (!theJourney) {
        theJourney = std::make_unique<Journey>(0);
        if (!theJourney->start())
            std::abort();
    }
    return *theJourney;
}

// The window closed as the program's event loop takes it: the closed
// window goes, and the one behind it comes to the front.
void closeActiveWindow(Journey& j)
{
    if (framework::ChildFrame* frame = j.workspace().activeFrame())
        frame->close();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void BM_StartToTheDemoOpen(benchmark::State& state)
{
    Journey& j = journey();
    j.stop();
    for (auto _ : state) {
        if (!j.start() || j.directoryBlocks(j.demo()).empty()) {
            state.SkipWithError("the demo did not open");
            break;
        }
        state.PauseTiming();
        j.stop();
        state.ResumeTiming();
    }
    j.start();
}
BENCHMARK(BM_StartToTheDemoOpen)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OpenOb1FromTheDirectory(benchmark::State& state)
{
    Journey& j = journey();
    for (auto _ : state) {
        // The opening alone: the demo's blocks open in the statement list,
        // and the check of the View menu that the journey makes is no part of it.
        if (!j.openBlockAsShown(j.demo(), "OB   001") || !j.activeEditor()) {
            state.SkipWithError("OB 1 did not open");
            break;
        }
        state.PauseTiming();
        closeActiveWindow(j);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenOb1FromTheDirectory)->Unit(benchmark::kMillisecond);

void BM_BlockStatusCycleOfPb2(benchmark::State& state)
{
    Journey& j = journey();
    CS5Doc* plc = j.openPlcProgram();
    editor::StlEditorView* view = plc ? j.openBlock(plc, "PB   002") : nullptr;
    const DriverApi* driver = j.app->plcAccess() ? j.app->plcAccess()->Driver() : nullptr;
    if (!view || !driver || j.app->plcAccess()->OpenPlcConnection(j.app->AG, false) != 1) {
        state.SkipWithError("PB 2 of the emulated PLC did not open");
        return;
    }
    editor::BlockStatusJob job(view->txtDoc(), j.app->AG, *driver, false);
    if (!job.start(1)) {
        state.SkipWithError("the block status did not start");
        return;
    }
    for (auto _ : state) {
        int answered = 0;
        while ((answered = job.poll()) == 0)
            ::usleep(200);
        if (answered < 0) {
            state.SkipWithError("the driver failed");
            break;
        }
    }
    job.stop();
    j.app->plcAccess()->ClosePlcConnection(j.app->AG);
    closeActiveWindow(j);
    closeActiveWindow(j);
}
BENCHMARK(BM_BlockStatusCycleOfPb2)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char** argv)
{
    theSandbox = std::make_unique<Sandbox>();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The program's windows and documents go while the application runs,
    // and what they left to delete later is deleted before the folders go.
    theJourney.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    theSandbox.reset();
    return 0;
}
