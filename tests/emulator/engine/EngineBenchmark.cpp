// MC5 statements per second on one core, through the exports a host calls:
// QuorlRunZyklus and QuorlRunSteps (the batch loop) and QuorlStep (the
// front end's run loop, one statement per call), on two programs:
//
// - bit logic: OB 1 is about 2,000 scans and assignments on flag, input
//   and output bits, straight through; it keeps ten 16-bit ripple counters
//   in flag words, each advanced by one per cycle, and mirrors the first to
//   output word AW 0;
// - word arithmetic: OB 1 runs a loop of loads, transfers, additions,
//   subtractions, word logic, compares and conditional jumps fifty times
//   a cycle (about 1,600 statements) and keeps its sums in flag words.
//
// A rate is reported only for statements that ran: every call's result is
// checked (a PLC that stopped ends the benchmark with an error), the
// statements of one cycle are counted by single steps before the clock
// starts, and after the run the flags the program computed are read back
// and compared with what the same number of cycles must give.

#include "emulator/engine/QuorlApi.h"

#include "platform/DynamicLibrary.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace tarlon::emulator;

constexpr int kOB = 16;

// Instruction words.
constexpr uint16_t op(int opcode, int parameter) { return uint16_t((opcode << 8) | (parameter & 0xFF)); }
constexpr uint16_t U_M(int byte, int bit) { return op(0x80 + bit, byte); }
constexpr uint16_t O_M(int byte, int bit) { return op(0x88 + bit, byte); }
constexpr uint16_t S_M(int byte, int bit) { return op(0x90 + bit, byte); }
constexpr uint16_t SET_M(int byte, int bit) { return op(0x98 + bit, byte); }
constexpr uint16_t UN_M(int byte, int bit) { return op(0xA0 + bit, byte); }
constexpr uint16_t ON_M(int byte, int bit) { return op(0xA8 + bit, byte); }
constexpr uint16_t R_M(int byte, int bit) { return op(0xB0 + bit, byte); }
constexpr uint16_t U_E(int byte, int bit) { return op(0xC0 + bit, byte); }
constexpr uint16_t SET_A(int byte, int bit) { return op(0xD8 + bit, byte + 128); }
constexpr uint16_t L_KB(int n) { return op(0x28, n); }
constexpr uint16_t L_MW(int n) { return op(0x12, n); }
constexpr uint16_t T_MW(int n) { return op(0x13, n); }
constexpr uint16_t ADD_BF(int n) { return op(0x50, n); }
constexpr uint16_t INC(int n) { return op(0x11, n); }
constexpr uint16_t SPB(int d) { return op(0xFA, d); }
constexpr uint16_t SPZ(int d) { return op(0x45, d); }
constexpr uint16_t SPN(int d) { return op(0x35, d); }
constexpr uint16_t SPP(int d) { return op(0x15, d); }
constexpr uint16_t SPM(int d) { return op(0x25, d); }
constexpr uint16_t SPA(int d) { return op(0x2D, d); }
constexpr uint16_t L_K = 0x3000; // followed by the constant
constexpr uint16_t ADD_KF = 0x5800; // followed by the constant
constexpr uint16_t ADD_F = 0x7900;
constexpr uint16_t SUB_F = 0x5900;
constexpr uint16_t UW = 0x4100;
constexpr uint16_t XOW = 0x5100;
constexpr uint16_t CMP_GT = 0x2120;
constexpr uint16_t CMP_LT = 0x2140;
constexpr uint16_t CMP_NE = 0x2160;
constexpr uint16_t BE = 0x6500;

// The bit of a flag word: bits 0-7 in the low byte MB n+1, 8-15 in MB n.
struct Bit
{
    int byte;
    int bit;
};
Bit counterBit(int word, int j)
{
    return j < 8 ? Bit { word + 1, j } : Bit { word, j - 8 };
}

constexpr int kCounters = 10;
constexpr int kCounterBase = 10; // MW 10, MW 12, ...
constexpr int kCarry = 200; // M 200.0 the carry, M 201.0 the next carry, M 202.0 scratch

// OB 1 of the bit-logic mix. Per counter bit b with the carry c in M 200.0:
// t = c & b; b = b xor c (set when c and not b, reset when t); c = t. The
// carry comes in from input E 0.0, which the benchmark holds at 1.
std::vector<uint16_t> bitLogicProgram()
{
    std::vector<uint16_t> w;
    for (int k = 0; k < kCounters; ++k) {
        const int word = kCounterBase + 2 * k;
        w.insert(w.end(), { U_E(0, 0), SET_M(kCarry, 0) });
        for (int j = 0; j < 16; ++j) {
            const Bit b = counterBit(word, j);
            w.insert(w.end(),
                {
                    U_M(kCarry, 0), U_M(b.byte, b.bit), SET_M(kCarry + 1, 0), // t = c & b
                    ON_M(kCarry, 0), O_M(b.byte, b.bit), SET_M(kCarry + 2, 0), // n = !c | b
                    UN_M(kCarry + 2, 0), S_M(b.byte, b.bit), // set when c & !b
                    U_M(kCarry + 1, 0), R_M(b.byte, b.bit), // reset when c & b
                    O_M(kCarry + 1, 0), SET_M(kCarry, 0), // c = t
                });
        }
    }
    for (int j = 0; j < 16; ++j) {
        const Bit b = counterBit(kCounterBase, j);
        w.insert(w.end(), { U_M(b.byte, b.bit), SET_A(b.byte - kCounterBase, b.bit) });
    }
    w.push_back(BE);
    return w;
}

// OB 1 of the arithmetic mix; MW 0 is the loop index i, which runs 1 to 50.
// Flag words: MW 2 the sum of i (per cycle); kept over the cycles: MW 4
// counts i <= 3 in its low byte, MW 6 twice i <= 25, MW 8 1000 per i
// divisible by 8, MW 14 minus one per pass, MW 20 the cycles.
constexpr int kLoops = 50;

std::vector<uint16_t> arithmeticProgram()
{
    std::vector<uint16_t> w = {
        L_KB(0), T_MW(0), // i = 0
        L_K, 0, T_MW(2), // sum = 0
    };
    const int loop = int(w.size());
    const std::vector<uint16_t> body = {
        L_MW(0), ADD_BF(1), T_MW(0), // i += 1
        L_MW(2), ADD_F, T_MW(2), // sum += i
        L_MW(0), L_KB(3), SUB_F, SPP(4), // i - 3 > 0: skip
        L_MW(4), INC(1), T_MW(4), //   MW 4 += 1
        L_MW(0), L_KB(25), CMP_GT, SPB(4), // i > 25: skip
        L_MW(6), ADD_BF(2), T_MW(6), //   MW 6 += 2
        L_MW(0), L_KB(7), UW, SPN(5), // i & 7 not zero: skip
        L_MW(8), ADD_KF, 1000, T_MW(8), //   MW 8 += 1000
        L_KB(25), L_MW(0), XOW, SPZ(2), // i == 25: skip the SPM
        SPM(4), // i xor 25 is never negative: never taken
        L_MW(14), ADD_BF(-1), T_MW(14), // MW 14 -= 1
        L_MW(0), L_KB(kLoops), CMP_LT, // i < 50
    };
    w.insert(w.end(), body.begin(), body.end());
    const int back = loop - int(w.size()); // from the jump word to the loop head
    w.push_back(SPB(back));
    w.insert(w.end(), { L_MW(20), ADD_BF(1), T_MW(20), SPA(1), BE });
    return w;
}

// What the arithmetic mix computes after n cycles, and its statements per
// cycle, from the same loop in C++.
struct ArithmeticResult
{
    uint16_t sum;
    uint16_t upTo3;
    uint16_t upTo25;
    uint16_t eighths;
    uint16_t others;
    uint16_t cycles;
    uint64_t statementsPerCycle;
};
ArithmeticResult arithmeticExpected(uint64_t n)
{
    ArithmeticResult r {};
    uint64_t statements = 2 + 2; // L KB, T MW; L K (one statement), T MW
    uint16_t sum = 0;
    uint32_t upTo3 = 0;
    uint32_t upTo25 = 0;
    uint32_t eighths = 0;
    uint32_t others = 0;
    for (int i = 1; i <= kLoops; ++i) {
        statements += 6;
        sum = uint16_t(sum + i);
        statements += 4;
        if (i - 3 <= 0) {
            statements += 3;
            ++upTo3;
        }
        statements += 4;
        if (!(i > 25)) {
            statements += 3;
            ++upTo25;
        }
        statements += 4;
        if ((i & 7) == 0) {
            statements += 3; // ADD KF is one statement of two words
            ++eighths;
        }
        statements += 4;
        if ((i ^ 25) != 0)
            statements += 1; // SPM, never taken
        statements += 3;
        ++others;
        statements += 4; // L MW, L KB, <F, SPB
    }
    statements += 5; // L MW, ADD BF, T MW, SPA, BE
    r.sum = sum;
    r.upTo3 = uint8_t(upTo3 * n); // I counts in the low byte only
    r.upTo25 = uint16_t(2 * upTo25 * n);
    r.eighths = uint16_t(1000 * eighths * n);
    r.others = uint16_t(-int64_t(others * n));
    r.cycles = uint16_t(n);
    r.statementsPerCycle = statements;
    return r;
}

// The engine as a host has it: the library loaded by name, a section and
// a program image folder of this benchmark's own.
class Engine
{
public:
    Engine()
    {
        std::string folder = (std::filesystem::temp_directory_path() / "tarlon-bench-XXXXXX").string();
        if (::mkdtemp(folder.data()))
            m_dir = folder;
        for (const char* name : { "HOME", "APPDATA", "XDG_CONFIG_HOME", "WINDIR", "TARLON_EMULATOR_DIR" })
            ::setenv(name, m_dir.c_str(), 1);
        m_section = "/tarlon-bench-" + std::to_string(::getpid());
        ::setenv("TARLON_EMULATOR_SHM", m_section.c_str(), 1);
        if (m_library.load(kQuorlLibrary) != tarlon::platform::DynamicLibrary::Status::Loaded
            || !m_api.bind(m_library)) {
            m_error = "cannot load the engine: " + m_library.error();
            return;
        }
    }
    ~Engine()
    {
        if (m_handle) {
            m_api.QuorlConnectionStop(m_handle, 3);
            m_api.QuorlClose();
        }
        ::shm_unlink(m_section.c_str());
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // Opens the engine afresh with OB 1 and the PLC in RUN; false with the
    // reason in error().
    bool start(const std::vector<uint16_t>& ob1)
    {
        if (!m_error.empty())
            return false;
        m_handle = m_api.QuorlOpen(kQuorlNoPort);
        if (!m_handle)
            return fail("QuorlOpen failed");
        m_api.QuorlSetMessageHook(&Engine::message, this);
        m_api.QuorlConnectionStart(m_handle, kQuorlClientFrontEnd); // the engine's own clock stays out
        uint8_t header[10] = { 0x70, 0x70, kOB, 1, 0, 0, 0, 0 };
        const uint16_t words = uint16_t(ob1.size() + 5);
        header[8] = uint8_t(words);
        header[9] = uint8_t(words >> 8);
        std::vector<uint8_t> bytes;
        for (uint16_t w : ob1)
            bytes.insert(bytes.end(), { uint8_t(w >> 8), uint8_t(w) });
        if (m_api.QuorlCreateBst(m_handle, kOB, 1, header, bytes.data()) != 1)
            return fail("OB 1 not loaded");
        m_api.QuorlSetStatus(m_handle, 0);
        if (m_api.QuorlGetStatus(m_handle) != 0)
            return fail("the PLC is not in RUN");
        return true;
    }

    // The statements of one cycle, counted step by step from a cycle start.
    uint64_t countCycle()
    {
        for (uint64_t n = 1; n < 1'000'000; ++n) {
            const int r = m_api.QuorlStep(m_handle);
            if (r == 1)
                return n;
            if (r != 0)
                return 0;
        }
        return 0;
    }

    uint16_t flagWord(int n)
    {
        uint16_t w = 0xDEAD;
        m_api.QuorlRdW(m_handle, 'M', 0, n, &w);
        return w;
    }
    uint16_t outputWord(int n)
    {
        uint8_t high = 0;
        uint8_t low = 0;
        m_api.QuorlRdB(m_handle, 'A', n, &high);
        m_api.QuorlRdB(m_handle, 'A', n + 1, &low);
        return uint16_t((high << 8) | low);
    }

    bool fail(std::string text)
    {
        m_error = std::move(text);
        return false;
    }
    const std::string& error() const { return m_error; }
    QuorlApi& api() { return m_api; }
    EmulatorHandle handle() const { return m_handle; }

private:
    static void message(void* context, const char* title, const char* text)
    {
        static_cast<Engine*>(context)->m_error = std::string(title) + ": " + text;
    }

    std::filesystem::path m_dir;
    std::string m_section;
    tarlon::platform::DynamicLibrary m_library;
    QuorlApi m_api;
    EmulatorHandle m_handle = nullptr;
    std::string m_error;
};

enum class Mix
{
    BitLogic,
    Arithmetic
};

// Checks the flags of the mix after the given number of ended cycles
// (counted from the first one the benchmark ran).
bool check(Engine& engine, Mix mix, uint64_t cycles)
{
    if (mix == Mix::BitLogic) {
        const uint16_t want = uint16_t(cycles);
        for (int k = 0; k < kCounters; ++k) {
            const uint16_t got = engine.flagWord(kCounterBase + 2 * k);
            if (got != want)
                return engine.fail(
                    "counter MW " + std::to_string(kCounterBase + 2 * k) + " is " + std::to_string(got)
                    + ", not " + std::to_string(want));
        }
        if (engine.outputWord(0) != want)
            return engine.fail("AW 0 is " + std::to_string(engine.outputWord(0)));
        return true;
    }
    const ArithmeticResult r = arithmeticExpected(cycles);
    const struct
    {
        int word;
        uint16_t want;
    } rows[] = { { 0, kLoops }, { 2, r.sum }, { 4, r.upTo3 }, { 6, r.upTo25 }, { 8, r.eighths }, { 14, r.others },
        { 20, r.cycles } };
    for (const auto& row : rows) {
        const uint16_t got = engine.flagWord(row.word);
        if (got != row.want)
            return engine.fail("MW " + std::to_string(row.word) + " is " + std::to_string(got) + ", not "
                + std::to_string(row.want));
    }
    return true;
}

// Starts the mix and counts one cycle by single steps, which the checks
// include. The statements per cycle in perCycle.
bool prepare(Engine& engine, Mix mix, uint64_t& perCycle)
{
    const std::vector<uint16_t> ob1 = mix == Mix::BitLogic ? bitLogicProgram() : arithmeticProgram();
    if (!engine.start(ob1))
        return false;
    engine.api().QuorlWrB(engine.handle(), 'E', 0, 1); // the counters' carry in
    perCycle = engine.countCycle();
    const uint64_t expected = mix == Mix::BitLogic ? ob1.size() : arithmeticExpected(1).statementsPerCycle;
    if (perCycle != expected)
        return engine.fail(
            "a cycle took " + std::to_string(perCycle) + " statements, not " + std::to_string(expected));
    return check(engine, mix, 1);
}

void report(benchmark::State& state, Engine& engine, Mix mix, uint64_t cycles, uint64_t statements, uint64_t perCycle)
{
    if (!engine.error().empty())
        return state.SkipWithError(engine.error().c_str());
    if (!check(engine, mix, cycles))
        return state.SkipWithError(engine.error().c_str());
    state.counters["statements/s"] = benchmark::Counter(double(statements), benchmark::Counter::kIsRate);
    state.counters["statements/cycle"] = double(perCycle);
}

// QuorlRunZyklus: whole cycles per call.
void runZyklus(benchmark::State& state, Mix mix)
{
    Engine engine;
    uint64_t perCycle = 0;
    if (!prepare(engine, mix, perCycle))
        return state.SkipWithError(engine.error().c_str());
    constexpr int kCyclesPerCall = 100;
    uint64_t cycles = 1;
    uint64_t statements = 0;
    for (auto _ : state) {
        if (engine.api().QuorlRunZyklus(engine.handle(), kCyclesPerCall) != 1) {
            engine.fail("QuorlRunZyklus did not end its cycles: the PLC stopped");
            break;
        }
        cycles += kCyclesPerCall;
        statements += kCyclesPerCall * perCycle;
    }
    report(state, engine, mix, cycles, statements, perCycle);
}

// QuorlRunSteps: batches of statements that end cycles on the way.
void runSteps(benchmark::State& state, Mix mix)
{
    Engine engine;
    uint64_t perCycle = 0;
    if (!prepare(engine, mix, perCycle))
        return state.SkipWithError(engine.error().c_str());
    constexpr int32_t kStepsPerCall = 200'000;
    uint64_t cycles = 1;
    uint64_t statements = 0;
    for (auto _ : state) {
        int32_t ended = 0;
        if (engine.api().QuorlRunSteps(engine.handle(), kStepsPerCall, &ended) == 2) {
            engine.fail("QuorlRunSteps: the PLC stopped");
            break;
        }
        cycles += uint64_t(ended);
        statements += kStepsPerCall;
    }
    // Complete the cycle in progress so that the flags are those of whole
    // cycles; those statements run outside the clock and are not counted.
    if (engine.error().empty() && statements % perCycle != 0) {
        if (cycles != 1 + statements / perCycle)
            engine.fail("QuorlRunSteps reported " + std::to_string(cycles - 1) + " cycle ends for "
                + std::to_string(statements) + " statements");
        else if (engine.api().QuorlRunZyklus(engine.handle(), 1) != 1)
            engine.fail("the PLC stopped");
        else
            ++cycles;
    }
    report(state, engine, mix, cycles, statements, perCycle);
}

// QuorlStep: one statement per call, as the front end's run loop makes 200
// of them per pass.
void step(benchmark::State& state, Mix mix)
{
    Engine engine;
    uint64_t perCycle = 0;
    if (!prepare(engine, mix, perCycle))
        return state.SkipWithError(engine.error().c_str());
    QuorlApi& api = engine.api();
    const EmulatorHandle h = engine.handle();
    uint64_t cycles = 1;
    uint64_t statements = 0;
    for (auto _ : state) {
        uint64_t ended = 0;
        int stopped = 0;
        for (int i = 0; i < 10'000; ++i) {
            const int r = api.QuorlStep(h);
            ended += r == 1;
            stopped |= r == 2;
        }
        if (stopped) {
            engine.fail("QuorlStep: the PLC stopped");
            break;
        }
        cycles += ended;
        statements += 10'000;
    }
    if (engine.error().empty() && statements % perCycle != 0) {
        if (cycles != 1 + statements / perCycle)
            engine.fail("QuorlStep reported " + std::to_string(cycles - 1) + " cycle ends for "
                + std::to_string(statements) + " statements");
        else if (api.QuorlRunZyklus(h, 1) != 1)
            engine.fail("the PLC stopped");
        else
            ++cycles;
    }
    report(state, engine, mix, cycles, statements, perCycle);
}

void BM_RunZyklusBitLogic(benchmark::State& state) { runZyklus(state, Mix::BitLogic); }
void BM_RunZyklusArithmetic(benchmark::State& state) { runZyklus(state, Mix::Arithmetic); }
void BM_RunStepsBitLogic(benchmark::State& state) { runSteps(state, Mix::BitLogic); }
void BM_RunStepsArithmetic(benchmark::State& state) { runSteps(state, Mix::Arithmetic); }
void BM_StepBitLogic(benchmark::State& state) { step(state, Mix::BitLogic); }
void BM_StepArithmetic(benchmark::State& state) { step(state, Mix::Arithmetic); }

BENCHMARK(BM_RunZyklusBitLogic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunZyklusArithmetic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunStepsBitLogic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunStepsArithmetic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepBitLogic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepArithmetic)->Unit(benchmark::kMillisecond);

} // namespace
