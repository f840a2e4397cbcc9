// The exports of quorldll32.so as a host sees them: loaded by name and
// bound into the entry table, on a shared section of this test process's
// own, with a second process that loads the library beside it.

#include "emulator/engine/QuorlApi.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarlon::emulator::test {
namespace {

// Block type codes as the exports take them. create() also writes them into byte 2 of the block
// header.
constexpr int OB = 16;
constexpr int FB = 8;
constexpr int FX = 5;

// The process id keeps test programs running side by side on separate sections. A second process
// has another id and would compute another name, so it must take the section from the inherited
// TARLON_EMULATOR_SHM instead.
std::string sectionName()
{
    return "/tarlon-engine-test-" + std::to_string(::getpid());
}

// One library for the whole test process, as a host keeps it.
class Engine : public testing::Environment
{
public:
    // The section name is put into the environment before the library is loaded, so no export can
    // run before it is set.
    void SetUp() override
    {
        // A second process of a test works on its parent's section.
        if (!std::getenv("QUORL_TEST_CHILD"))
            ::setenv("TARLON_EMULATOR_SHM", sectionName().c_str(), 1);
        ASSERT_EQ(library.load(kQuorlLibrary), platform::DynamicLibrary::Status::Loaded) << library.error();
        std::string missing;
        ASSERT_TRUE(api.bind(library, &missing)) << missing;
    }
    void TearDown() override
    {
        // Only the first process removes the name, since a second process merely borrows the
        // section.
        if (!std::getenv("QUORL_TEST_CHILD"))
            ::shm_unlink(sectionName().c_str());
    }

    static platform::DynamicLibrary library;
    static QuorlApi api;
};

platform::DynamicLibrary Engine::library;
QuorlApi Engine::api;
// Initialising this variable registers the environment before any test runs. GoogleTest takes
// ownership of the object and deletes it, so it must not be freed here.
const auto* const kEngine = testing::AddGlobalTestEnvironment(new Engine);

// The table is filled by Engine::SetUp, so calls through it are valid only once the tests have
// started.
QuorlApi& q()
{
    return Engine::api;
}

// A program image folder of the test's own and an engine opened on it.
class Exports : public testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("TARLON_EMULATOR_DIR", dir.path().c_str(), 1);
        // The library outlives each test, and hooks set by an earlier one point to objects on that
        // test's stack. They are removed before the engine is opened again.
        q().QuorlSetMessageHook(nullptr, nullptr);
        q().QuorlSetTimerHook(nullptr, nullptr, nullptr);
        h = q().QuorlOpen(kQuorlNoPort);
        ASSERT_NE(h, nullptr);
    }
    void TearDown() override
    {
        // 3 is both connection bits, 1 for the front end and 2 for the programming device. They go
        // first because closing with the device still attached leaves the engine's timer running.
        q().QuorlConnectionStop(h, 3);
        q().QuorlClose();
    }

    // Creates a block from PLC words.
    bool create(int type, int number, std::initializer_list<uint16_t> body)
    {
        // Bytes 8 and 9 hold the length in words, low byte first, including the five words of the
        // header itself. A body of one word gives 1 + 5 = 6, so the bytes are 6 and 0. The body
        // words below go the other way round, high byte first.
        uint8_t header[10] = { 0x70, 0x70, uint8_t(type), uint8_t(number), 0, 0, 0, 0 };
        const uint16_t words = uint16_t(body.size() + 5);
        header[8] = uint8_t(words);
        header[9] = uint8_t(words >> 8);
        std::vector<uint8_t> bytes;
        for (uint16_t w : body)
            bytes.insert(bytes.end(), { uint8_t(w >> 8), uint8_t(w) });
        return q().QuorlCreateBst(h, type, number, header, bytes.data()) == 1;
    }

    tarlon::test::TempDir dir;
    // A test that closes and reopens the engine must store the new handle here, because TearDown
    // uses it.
    EmulatorHandle h = nullptr;
};

TEST_F(Exports, openedEngineIsFoundAgainAndRunsWithoutOb1)
{
    EXPECT_EQ(q().QuorlGetCPU(), h);
    EXPECT_EQ(q().QuorlGetStatus(h), 0);
    EXPECT_EQ(q().QuorlGetConnection(h), 0);
    EXPECT_EQ(q().QuorlStep(h), 1) << "no OB 1: every step ends a cycle";
    EXPECT_EQ(q().QuorlRunZyklus(h, 0), 2);
    EXPECT_EQ(q().QuorlRunZyklus(nullptr, 1), 2);
    EXPECT_EQ(q().QuorlStep(nullptr), 2);
    // The address of an ordinary variable is readable memory but no engine, and must give the same
    // result as a null handle.
    int stranger = 0;
    EXPECT_EQ(q().QuorlStep(&stranger), 2) << "a pointer that is no engine handle";
    EXPECT_EQ(q().QuorlGetStatus(nullptr), 2);
    EXPECT_EQ(q().WEP(0), 1);
}

TEST_F(Exports, aBatchOfStepsCountsItsCycleEnds)
{
    // The words are L KB 1, L MW 0, +F, T MW 0 and BE. 50 steps therefore make 50 / 5 = 10 cycle
    // ends, and the 3 steps after them stop behind the addition without reaching one.
    ASSERT_TRUE(create(OB, 1, { 0x2801, 0x1200, 0x7900, 0x1300, 0x6500 })); // five words a cycle
    q().QuorlSetStatus(h, 0);
    // Starts at a value no count can have, so the check also proves that the call wrote it.
    int32_t cycles = -1;
    EXPECT_EQ(q().QuorlRunSteps(h, 50, &cycles), 1);
    EXPECT_EQ(cycles, 10);
    EXPECT_EQ(q().QuorlRunSteps(h, 3, &cycles), 0);
    EXPECT_EQ(cycles, 0);
    q().QuorlSetStatus(h, 2);
    EXPECT_EQ(q().QuorlRunSteps(h, 10, &cycles), 2);
    EXPECT_EQ(q().QuorlRunSteps(nullptr, 10, &cycles), 2);
}

TEST_F(Exports, operandsAndTheirByteOrder)
{
    ASSERT_EQ(q().QuorlWrB(h, 'M', 1, 0x12), 1);
    ASSERT_EQ(q().QuorlWrB(h, 'M', 2, 0x34), 1);
    uint16_t w = 0;
    ASSERT_EQ(q().QuorlRdW(h, 'M', 0, 1, &w), 1);
    EXPECT_EQ(w, 0x1234) << "an odd address: MB 1 high, MB 2 low";
    uint8_t b = 0;
    ASSERT_TRUE(create(OB, 1, { 0x6500 }));
    q().QuorlSetStatus(h, 0);
    // No step runs between the restart and this read, because the end of the first cycle would end
    // the restart state.
    ASSERT_EQ(q().QuorlRdB(h, 'B', 6, &b), 1);
    EXPECT_EQ(b, 0x20) << "the high byte of BS 6: the restart cycle";
    ASSERT_EQ(q().QuorlWrBi(h, 'A', 0, 3, 6, 1), 1);
    ASSERT_EQ(q().QuorlRdBi(h, 'A', 0, 3, 6, &b), 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(q().QuorlRdW(h, 'Q', 0, 0, &w), 0) << "unknown area";
    EXPECT_EQ(q().QuorlRdW(h, 'D', 9, 0, &w), 0) << "no DB 9";
    EXPECT_EQ(q().QuorlSetAB(h, 0, 1), 0);
    EXPECT_EQ(q().QuorlGetErr(h), 18) << "outputs are set in STOP only";
    // The identification text, read before the system data are refreshed.
    EmulatorHandle again = q().QuorlOpen(kQuorlNoPort);
    // Opening an engine that is already open hands back the same handle.
    ASSERT_EQ(again, h);
    ASSERT_EQ(q().QuorlRdW(h, 'S', 0, 0xEA50, &w), 1);
    // The first character stands in the high byte: 0x5A is Z and 0x51 is Q.
    EXPECT_EQ(w, 0x5A51) << "\"ZQ\"";
}

TEST_F(Exports, systemDataMirrorTakesWritesBack)
{
    // A write through area B reaches the live word: STOP by BS 6.
    ASSERT_EQ(q().QuorlWrB(h, 'B', 6, 0x80), 1);
    EXPECT_EQ(q().QuorlGetStatus(h), 2);
}

TEST_F(Exports, directoriesAndBlocks)
{
    uint16_t list[256] = {};
    EXPECT_EQ(q().QuorlRdDir(h, FX, list), 0);
    EXPECT_EQ(q().QuorlGetErr(h), 3);
    EXPECT_EQ(q().QuorlRdDir(h, 3, list), 0);
    EXPECT_EQ(q().QuorlGetErr(h), 2);
    ASSERT_TRUE(create(OB, 1, { 0x6500 }));
    // A marker right behind the last OB entry, index 47. It survives only if the call writes no
    // more than 48 words.
    list[48] = 0xABCD;
    ASSERT_EQ(q().QuorlRdDir(h, OB, list), 1);
    EXPECT_EQ(list[1], 0x800A);
    EXPECT_EQ(list[48], 0xABCD) << "the OB list has 48 entries";

    uint8_t header[10] = {};
    uint16_t address = 0;
    // No test creates FB 243, yet it is there with a length of 37 words, and deleting it is
    // refused with error 6.
    ASSERT_EQ(q().QuorlBstInfo(h, FB, 243, header, &address), 1);
    EXPECT_EQ(header[2], 0xC8);
    EXPECT_EQ(header[8] | (header[9] << 8), 37);
    EXPECT_EQ(q().QuorlDelBst(h, FB, 243), 0);
    EXPECT_EQ(q().QuorlGetErr(h), 6);
    EXPECT_EQ(q().QuorlRdBst(h, 4, 9, header, nullptr), 0);
    EXPECT_EQ(q().QuorlGetErr(h), 1);
}

TEST_F(Exports, programImageFileAppearsWithTheFirstBlock)
{
    // Each test has a fresh folder, so the file can be checked as absent although the engine is
    // already open.
    const auto file = dir.path() / "S5PROG.BIN";
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_TRUE(create(4, 1, { 0x6500 }));
    EXPECT_EQ(std::filesystem::file_size(file), 22528u);
}

TEST_F(Exports, blockStackOfAnFbCalledFromOb1)
{
    ASSERT_TRUE(create(FB, 5, { 0x7003 })); // STP
    // The words are SPA FB 5, a jump by one word and BE. Displacements count from the jump itself,
    // so 1 leads to the next word, the BE.
    ASSERT_TRUE(create(OB, 1, { 0x3D05, 0x2D01, 0x6500 }));
    uint16_t words[30] = {};
    uint16_t count = 99;
    q().QuorlSetStatus(h, 0);
    EXPECT_EQ(q().QuorlBstack(h, words, &count), 0) << "refused in RUN";
    EXPECT_EQ(q().QuorlRunZyklus(h, 1), 2);
    ASSERT_EQ(q().QuorlBstack(h, words, &count), 1);
    // One open call takes two words on the block stack, the second being the return address.
    ASSERT_EQ(count, 2);
    uint8_t header[10];
    uint16_t ob1 = 0;
    ASSERT_EQ(q().QuorlBstInfo(h, OB, 1, header, &ob1), 1);
    EXPECT_EQ(words[0], 0);
    // Addresses count bytes and the call is one word long, so execution would resume 2 behind the
    // start of OB 1.
    EXPECT_EQ(words[1], ob1 + 2) << "the return address behind the call";
    uint16_t u[16] = {};
    ASSERT_EQ(q().QuorlUstack(h, u), 1);
    EXPECT_EQ(u[13], 0x7003) << "the instruction word";
}

struct HookCalls
{
    int messages = 0;
    // -1 is no PLC status, so it shows that the hook never ran.
    int statusSeen = -1;
    std::string text;
};

void onMessage(void* context, const char*, const char* text)
{
    auto* calls = static_cast<HookCalls*>(context);
    ++calls->messages;
    // The text is copied, so the test does not rely on the pointer after the hook has returned.
    calls->text = text;
    // The hook runs after the call released the engine: it may call in.
    calls->statusSeen = q().QuorlGetStatus(q().QuorlGetCPU());
}

TEST_F(Exports, runTimeErrorReachesTheHostHookOutsideTheLock)
{
    HookCalls calls;
    q().QuorlSetMessageHook(onMessage, &calls);
    // Language 1 selects the English text checked at the end. It is set back after the step
    // because the tests share one library.
    q().QuorlSetLanguage(1);
    ASSERT_TRUE(create(OB, 1, { 0x1A00 }));
    q().QuorlSetStatus(h, 0);
    EXPECT_EQ(q().QuorlStep(h), 2);
    q().QuorlSetLanguage(0);
    // The message has arrived by the time QuorlStep returns, so the test need not wait for it.
    EXPECT_EQ(calls.messages, 1);
    EXPECT_EQ(calls.statusSeen, 2);
    EXPECT_NE(calls.text.find("illegal OpCode"), std::string::npos);
}

struct TimerCalls
{
    int started = 0;
    int stopped = 0;
};

uintptr_t timerStart(void* context, uint32_t ms)
{
    EXPECT_EQ(ms, 55u);
    ++static_cast<TimerCalls*>(context)->started;
    // An arbitrary id; timerStop checks that the engine hands the same one back.
    return 7;
}

void timerStop(void* context, uintptr_t id)
{
    EXPECT_EQ(id, 7u);
    ++static_cast<TimerCalls*>(context)->stopped;
}

TEST_F(Exports, programmingDeviceAloneLetsTheEngineClockRunThePlc)
{
    TimerCalls timer;
    // SetUp opened the engine without timer hooks. It is closed and opened again so that the start
    // of the timer is seen by the hook.
    q().QuorlClose();
    q().QuorlSetTimerHook(timerStart, timerStop, &timer);
    h = q().QuorlOpen(kQuorlNoPort);
    EXPECT_EQ(timer.started, 1);
    // OB 1 counts its cycles in MW 0: five instructions a cycle.
    ASSERT_TRUE(create(OB, 1, { 0x2801, 0x1200, 0x7900, 0x1300, 0x6500 }));
    q().QuorlSetStatus(h, 0);

    q().QuorlConnectionStart(h, 2);
    // The test calls the timer function itself, so exactly one tick runs, whatever the real time.
    // Its 2000 instructions at five a cycle leave 400 in MW 0.
    q().TimFn(nullptr, 0, 0, 0);
    uint16_t cycles = 0;
    q().QuorlRdW(h, 'M', 0, 0, &cycles);
    EXPECT_EQ(cycles, 400) << "2000 instructions per tick";

    EXPECT_EQ(q().QuorlClose(), 1);
    EXPECT_EQ(timer.stopped, 0) << "closing leaves the timer while the device is attached";

    q().QuorlConnectionStart(h, 1);
    q().TimFn(nullptr, 0, 0, 0);
    q().QuorlRdW(h, 'M', 0, 0, &cycles);
    EXPECT_EQ(cycles, 400) << "with the front end attached the engine's clock runs no steps";
    // With both bits gone, the next close stops the timer. It still returns 1, as the earlier
    // close with the device attached did not count as the final one.
    q().QuorlConnectionStop(h, 3);
    EXPECT_EQ(q().QuorlClose(), 1);
    EXPECT_EQ(timer.stopped, 1);
    EXPECT_EQ(q().QuorlClose(), 0) << "not open any more";
    h = q().QuorlOpen(kQuorlNoPort);
}

// Runs this test program again as a second process in the given mode; its
// standard output comes back through outFd.
pid_t startSecondProcess(const char* mode, int* outFd)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    // The child replaces itself with a fresh copy of this program, which loads the library anew
    // but inherits the section name. If that fails it leaves with 127 instead of running on in the
    // parent's test. The caller has to wait for the process and close outFd.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::setenv("QUORL_TEST_CHILD", mode, 1);
        ::execl("/proc/self/exe", "emulator_exports_tests", "--gtest_filter=SecondProcess.run", nullptr);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    *outFd = pipeFds[0];
    return pid;
}

// Waits for the line in the second process's output; false at its end.
bool waitForLine(int fd, const std::string& wanted)
{
    std::string line;
    char c = 0;
    pollfd pfd { fd, POLLIN, 0 };
    // Reading single bytes takes nothing beyond the wanted line. The limit of 10 seconds applies
    // to each byte, not to the whole wait, and running into it also gives false. GoogleTest's own
    // lines are read and passed over.
    while (::poll(&pfd, 1, 10000) == 1 && ::read(fd, &c, 1) == 1) {
        if (c != '\n') {
            line.push_back(c);
            continue;
        }
        if (line == wanted)
            return true;
        line.clear();
    }
    return false;
}

TEST(SecondProcess, run)
{
    const char* mode = std::getenv("QUORL_TEST_CHILD");
    if (!mode)
        GTEST_SKIP() << "by design: runs only as the second process of another test";
    // Finds the engine the parent has opened instead of opening one.
    EmulatorHandle h = q().QuorlGetCPU();
    if (!h)
        std::_Exit(10);
    if (std::string(mode) == "read") {
        uint8_t header[10];
        uint16_t address = 0;
        uint16_t w = 0;
        const bool ok = q().QuorlBstInfo(h, OB, 1, header, &address) == 1 && q().QuorlRdW(h, 'M', 0, 0, &w) == 1
            && w == 0x1234 && q().QuorlGetStatus(h) == 2;
        // std::_Exit ends the process at once, without GoogleTest's remaining output or
        // Engine::TearDown. The code tells the parent the outcome: 0 for success, 10 for no
        // engine, 11 for wrong contents.
        std::_Exit(ok ? 0 : 11);
    }
    // "attach": attach the front end and wait to be killed.
    q().QuorlConnectionStart(h, 1);
    std::printf("attached\n");
    // Standard output is a pipe here and therefore buffered; without the flush the parent would
    // wait in vain for the line.
    std::fflush(stdout);
    for (;;)
        ::pause();
}

TEST_F(Exports, aSecondProcessSeesTheSamePlc)
{
    ASSERT_TRUE(create(OB, 1, { 0x6500 }));
    q().QuorlWrW(h, 'M', 0, 0, 0x1234);
    q().QuorlSetStatus(h, 2);
    int out = -1;
    const pid_t pid = startSecondProcess("read", &out);
    ASSERT_GT(pid, 0);
    int status = 0;
    // The reading end stays open until the child has ended, so its output cannot fail on a closed
    // pipe.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(out);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Exports, aCrashedClientsBitIsCleared)
{
    q().QuorlConnectionStart(h, 2);
    int out = -1;
    const pid_t pid = startSecondProcess("attach", &out);
    ASSERT_GT(pid, 0);
    // The line is printed after the child has attached, so the query below cannot come too early.
    // This process holds bit 2 and the child bit 1, together 3.
    EXPECT_TRUE(waitForLine(out, "attached"));
    EXPECT_EQ(q().QuorlGetConnection(h), 3) << "a living client keeps its bit";
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(out);
    // SIGKILL gives the child no chance to withdraw its bit, and it has been waited for, so its
    // process no longer exists. Bit 2 belongs to this living process and stays.
    EXPECT_EQ(q().QuorlGetConnection(h), 2) << "the bit of a process that died";
}

} // namespace
} // namespace tarlon::emulator::test
