// One status cycle against the emulated PLC through DornakE, as a status
// table runs it: the read of the armed request, the values composed into
// the rows and the changed cells marked. The S5 drivers take at most 45
// items in one request, so the table of 100 rows holds 45 rows with
// operands (bytes, words of timers and counters, data words) between data
// block select rows and empty rows; a second case composes the values of
// 100 rows from a request held in memory. Aim: far below the 55 ms clock.
//
// Between two status cycles the PLC runs a cycle of its OB 1 (outside the
// time), which adds 1 to every flag byte of the table: the run ends with an
// error unless every status cycle brings every one of them changed, so that
// a cycle that reads nothing cannot pass for a fast one.

#include "blocks/AppContext.h"
#include "common/DriverApi.h"
#include "emulator/engine/QuorlApi.h"
#include "platform/DynamicLibrary.h"
#include "platform/ResourcePack.h"
#include "status/StatusItems.h"
#include "status/StatusRun.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace tarlon;
using namespace tarlon::status;

// The operand keywords come from the language pack.
struct Pack
{
    Pack()
    {
        pack.load("tarlonger.dll");
        platform::setCurrentResourcePack(&pack);
    }
    platform::ResourcePack pack;
};
const Pack& pack()
{
    static Pack p;
    return p;
}

struct Host : StatusHost
{
    int32_t running = 0;
    int32_t IsStatusRunning() const override { return running; }
    void SetStatusRunning(int32_t on) override { running = on; }
};

// The application's side: DornakE's entries and the connection record.
class Context : public AppContext
{
public:
    DriverApi api {};
    S7& Connection() override { return m_record; }
    const DriverApi& Driver() override { return api; }
    int OpenPlcConnection(S7& record, bool) override
    {
        record.Code = kCallerCode;
        return api.S5Init ? api.S5Init(&record, 0) : 0;
    }

private:
    S7 m_record {};
};

// The flag bytes of the table: "MB n" for every fourth operand.
std::vector<int> flagBytes()
{
    std::vector<int> bytes;
    for (int operand = 0; operand < 45; operand += 4)
        bytes.push_back(operand);
    return bytes;
}

// OB 1: L MB n, I 1, T MB n for every flag byte of the table, BE.
std::vector<uint8_t> countingOb1()
{
    std::vector<uint8_t> code;
    for (int n : flagBytes())
        code.insert(code.end(), { 0x0A, uint8_t(n), 0x11, 0x01, 0x0B, uint8_t(n) });
    code.insert(code.end(), { 0x65, 0x00 });
    return code;
}

// Rows typed as the user types them: 45 operands, 55 select and empty
// rows; the rows of the flag bytes.
std::vector<StatusVariable*> fill(StatusTable& table)
{
    std::vector<StatusVariable*> flagRows;
    int operands = 0;
    for (int i = 0; i < 100; ++i) {
        StatusVariable& row = table.InsertRow(table.RowCount());
        if (i % 20 == 0) {
            row.SetOperandText("DB 2");
            continue;
        }
        if (operands == 45 || i % 2) {
            continue;
        }
        static const char* kForms[] = { "MB ", "T ", "Z ", "DW " };
        const std::string op = kForms[operands % 4] + std::to_string(operands % 4 == 3 ? operands % 8 : operands);
        row.SetOperandText(op);
        row.SetFormatText("KH");
        if (operands % 4 == 0)
            flagRows.push_back(&row);
        ++operands;
    }
    while (operands < 45) {
        StatusVariable& row = table.InsertRow(table.RowCount());
        row.SetOperandText("MB " + std::to_string(100 + operands));
        row.SetFormatText("KH");
        ++operands;
    }
    return flagRows;
}

void StatusCycleOnTheEmulator(benchmark::State& state)
{
    pack();
    std::string folder = (std::filesystem::temp_directory_path() / "tarlon-status-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    for (const char* name : { "HOME", "APPDATA", "XDG_CONFIG_HOME", "WINDIR", "TARLON_EMULATOR_DIR" })
        ::setenv(name, folder.c_str(), 1);
    const std::string section = "/tarlon-status-bench-" + std::to_string(::getpid());
    ::setenv("TARLON_EMULATOR_SHM", section.c_str(), 1);
    platform::DynamicLibrary engineLibrary;
    platform::DynamicLibrary driver;
    emulator::QuorlApi q;
    if (engineLibrary.load("QUORLDLL32.DLL") != platform::DynamicLibrary::Status::Loaded || !q.bind(engineLibrary)
        || driver.load("DornakE.DLL") != platform::DynamicLibrary::Status::Loaded) {
        state.SkipWithError("the engine or DornakE cannot be loaded");
        return;
    }
    EmulatorHandle h = q.QuorlOpen(kQuorlNoPort);
    uint8_t header[10] = { 0x70, 0x70, 1, 2, 0, 0, 0, 0, 13, 0 };
    std::vector<uint8_t> body(17, 0);
    q.QuorlCreateBst(h, 1, 2, header, body.data());
    std::vector<uint8_t> code = countingOb1();
    const uint16_t words = uint16_t(5 + code.size() / 2);
    uint8_t ob[10] = { 0x70, 0x70, 16, 1, 0, 0, 0, 0, uint8_t(words), uint8_t(words >> 8) };
    q.QuorlCreateBst(h, 16, 1, ob, code.data());
    q.QuorlSetStatus(h, 0);
    if (q.QuorlGetStatus(h) != 0) {
        state.SkipWithError("the emulated PLC is not in RUN");
        q.QuorlClose();
        return;
    }

    Context context;
    ScopedAppContext installed(&context);
#define BIND(name, result, params) context.api.name = driver.entry<name##Fn>(#name);
    TARLON_DRIVER_ENTRIES(BIND)
#undef BIND
    // The driver binds the engine when the program opens it.
    if (!context.api.S5OpenAll || !context.api.S5OpenAll()) {
        state.SkipWithError("DornakE does not reach the engine");
        return;
    }
    Host host;
    StatusTable table;
    table.SetS7Mode(false);
    const std::vector<StatusVariable*> flagRows = fill(table);
    StatusRun run(table, host);
    if (!run.OnStartStatus()) {
        const std::string why = "the request was not armed, status " + std::to_string(context.Connection().Fehler)
            + ", items " + std::to_string(CountStatusOperands(table.rows));
        state.SkipWithError(why.c_str());
    } else {
        std::vector<uint32_t> before(flagRows.size());
        int64_t changedCycles = 0;
        for (auto _ : state) {
            state.PauseTiming();
            for (size_t i = 0; i < flagRows.size(); ++i)
                before[i] = flagRows[i]->value;
            const int32_t ended = q.QuorlRunZyklus(h, 1);
            state.ResumeTiming();
            run.StatusCycle();
            state.PauseTiming();
            bool all = ended == 1;
            for (size_t i = 0; i < flagRows.size(); ++i)
                all = all && flagRows[i]->value != before[i];
            changedCycles += all ? 1 : 0;
            state.ResumeTiming();
        }
        state.counters["changed"] = double(changedCycles);
        if (flagRows.size() != flagBytes().size())
            state.SkipWithError("the table lost its flag rows");
        else if (changedCycles != int64_t(state.iterations()))
            state.SkipWithError("a status cycle did not bring the values the PLC changed");
        run.OnStopStatus();
        run.EndStatusRun();
    }
    context.api.S5CloseAll();
    q.QuorlConnectionStop(h, 3);
    q.QuorlClose();
    ::shm_unlink(section.c_str());
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(StatusCycleOnTheEmulator)->Unit(benchmark::kMillisecond);

void ComposeHundredRows(benchmark::State& state)
{
    pack();
    StatusTable table;
    table.SetS7Mode(false);
    for (int i = 0; i < 100; ++i) {
        StatusVariable& row = table.InsertRow(table.RowCount());
        row.SetOperandText("MD " + std::to_string(4 * (i % 60)));
    }
    std::vector<StatusOperand> items;
    FillStatusOperands(table.rows, items, 0, false);
    uint16_t v = 0;
    for (auto _ : state) {
        for (StatusOperand& item : items)
            item.value = uint8_t(++v);
        for (auto& row : table.rows) {
            if (const std::optional<uint32_t> value = ComposeValue(*row, items.data(), int(items.size()))) {
                if (*value != row->value) {
                    row->value = *value;
                    row->redrawMask = int16_t(row->redrawMask | 8);
                }
            }
        }
        benchmark::DoNotOptimize(table.rows.front()->value);
    }
}
BENCHMARK(ComposeHundredRows);

} // namespace
