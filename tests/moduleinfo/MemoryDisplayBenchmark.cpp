// The memory display of a byte-addressed CPU read from the scripted PLC:
// the window made, its first page read and painted, in both columns' forms
// (hexadecimal beside characters) and with the bits alone.

#include "moduleinfo/MemoryCommands.h"
#include "moduleinfo/dialogs/MemoryWindows.h"
#include "platform/ResourcePack.h"
#include "services/AppCore.h"
#include "services/DriverChoice.h"
#include "support/fakeplc/FakePlc.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

using namespace tarlon;
using namespace tarlon::moduleinfo;

namespace {

// The statics live as long as the process because QApplication keeps references to argc and argv;
// the application is made on the first call and never deleted.
QApplication& qt()
{
    static int argc = 1;
    static char name[] = "memory-benchmark";
    static char* argv[] = { name, nullptr };
    static QApplication* app = [] {
        // Set before the constructor runs, since Qt picks its platform plugin there; no display is
        // needed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Opening and closing only report success, so the connection adds no work to the timing; reads go
// through the driver table that bind fills.
class BoundPlc : public shell::PlcAccess
{
public:
    BoundPlc()
    {
        m_plc.systemData().BstKopfLaenge = 10;
        m_plc.systemData().ZweiteCPUKennung = 0x0002;
        m_plc.bind(m_api);
        // Each byte holds the low eight bits of its address: 0x1000 holds 00, 0x10FF holds FF,
        // 0x1100 holds 00 again.
        for (size_t i = 0; i < 0x20000; ++i)
            m_plc.memory()[i] = uint8_t(i);
    }
    int LoadDefaultDriver() override { return 1; }
    int UnloadDriver() override { return 0; }
    const DriverApi* Driver() const override { return &m_api; }
    int OpenPlcConnection(S7&, bool) override { return 1; }
    int ClosePlcConnection(S7&) override { return 1; }

private:
    test::FakePlc m_plc;
    DriverApi m_api {};
};

void BM_MemoryDisplayToFirstPaint(benchmark::State& state)
{
    qt();
    platform::ResourcePack pack;
    pack.load("tarloneng.dll");
    platform::ScopedResourcePack scope(&pack);
    BoundPlc plc;
    shell::TarlonAppCore app;
    app.setPlcAccess(&plc);
    app.AG.Code = kCallerCode;
    plc.Driver()->S5Init(&app.AG, 0);
    MemoryOptions options;
    options.start = "1000h";
    // Argument 0 gives hexadecimal beside characters, argument 1 binary with no right column.
    options.left = state.range(0) == 0 ? kHex : kBinary;
    options.right = state.range(0) == 0 ? kCharacters : kNone;
    // View and dialog are made anew in each pass, so their construction and destruction are timed,
    // the setup above is not.
    for (auto _ : state) {
        PlcMemoryView view(app, options);
        MemoryDisplayDialog dialog(view);
        dialog.resize(dialog.sizeHint());
        // grab renders the dialog into a pixmap without show().
        const QPixmap shot = dialog.grab();
        benchmark::DoNotOptimize(shot.width());
    }
    app.setPlcAccess(nullptr);
}
BENCHMARK(BM_MemoryDisplayToFirstPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
