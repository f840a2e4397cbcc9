// The front end's run control on the one emulated PLC that the main program
// reaches through DornakE at the same time.

#include "SharedPlcFixture.h"

#include "emulator/frontend/app/core/QuorlAppCore.h"
#include "emulator/frontend/app/core/QuorlCommands.h"
#include "emulator/frontend/app/core/RunControl.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tarlon::quorl::test {
namespace {

using namespace mc5;

// Set in the process the case below starts for itself.
constexpr const char* kOwnProcess = "TARLON_FRONTEND_OWN_PROCESS";

class RecordingHost : public RunHost
{
public:
    int sent = 0;
    int posted = 0;
    int loops = 0;
    int languageNotices = 0;
    uint32_t tick = 1000;
    std::vector<std::pair<std::string, std::string>> messages;

    void sendRefresh() override { ++sent; }
    void postRefresh() override { ++posted; }
    void updateCommandStates() override { }
    void loopStarted() override { ++loops; }
    void languageChanged() override { ++languageNotices; }
    void engineMessage(const std::string& title, const std::string& text) override
    {
        messages.emplace_back(title, text);
    }
    uint32_t tickMs() override { return tick; }
};

class FrontEnd : public SharedPlc
{
protected:
    bool checked(int id)
    {
        framework::CommandState state;
        run.commands().onUpdateCommand(id, state);
        return state.checked.value_or(false);
    }
    // The run loop's passes until the flag word moved on by n cycles.
    int passesUntil(int flagWord, uint16_t value)
    {
        for (int pass = 1; pass <= 10000; ++pass) {
            ++host.tick;
            run.runPass();
            if (readFlagWord(flagWord) >= value)
                return pass;
        }
        return -1;
    }

    QuorlAppCore app;
    RecordingHost host;
    RunControl run { &engineApi(), app, host };
};

// A counter of cycles: OB 1 adds one to MW 10 each cycle.
#define COUNTING_OB1 { L_MW(10), INC(1), T_MW(10), BE }

TEST_F(FrontEnd, TakesThePlcTheMainProgramOpenedAndLeavesItToItAtTheEnd)
{
    connectProgrammingDevice();
    ASSERT_TRUE(writeBlock(kOB, 1, COUNTING_OB1));
    ASSERT_TRUE(run.attach());
    EXPECT_FALSE(run.openedEngine()) << "the PLC the main program opened is taken, not started afresh";
    EXPECT_EQ(run.clients(), kQuorlClientFrontEnd | kQuorlClientProgrammingDevice);

    // While the front end is attached the engine's clock does not run the
    // PLC program: only the front end advances it.
    const uint16_t before = readFlagWord(10);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(readFlagWord(10), before);

    run.detach();
    EXPECT_EQ(q().QuorlGetConnection(q().QuorlGetCPU()), kQuorlClientProgrammingDevice);
    // The engine stays open, and its clock runs the PLC for the main
    // program again.
    for (int i = 0; i < 100 && readFlagWord(10) == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(readFlagWord(10), before);
}

// The engine keeps its PLC for the process: once an earlier test of the
// process set it up, the case runs again in a process of its own (it
// skipped in every run of the whole program).
TEST_F(FrontEnd, OpensThePlcWhenNoProgramHasItAndTheMainProgramJoinsIt)
{
    if (q().QuorlGetCPU()) {
        ASSERT_EQ(std::getenv(kOwnProcess), nullptr) << "a process of its own found the PLC set up";
        tarlon::test::ScopedEnvironment own(kOwnProcess, "1");
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        EXPECT_EQ(platform::runProgram(
                      self, { "--gtest_filter=FrontEnd.OpensThePlcWhenNoProgramHasItAndTheMainProgramJoinsIt" }),
            0)
            << "the case in a process of its own";
        return;
    }
    ASSERT_TRUE(run.attach());
    EXPECT_TRUE(run.openedEngine());
    EXPECT_EQ(run.clients(), kQuorlClientFrontEnd);
    connectProgrammingDevice();
    EXPECT_EQ(run.clients(), kQuorlClientFrontEnd | kQuorlClientProgrammingDevice);
}

TEST_F(FrontEnd, ABlockTheProgrammingDeviceWroteRunsInTheRunLoop)
{
    connectProgrammingDevice();
    ASSERT_TRUE(run.attach());
    ASSERT_TRUE(writeBlock(kOB, 1, COUNTING_OB1));
    const uint16_t start = readFlagWord(10);

    run.OnSimulatorRun();
    EXPECT_TRUE(run.running());
    EXPECT_EQ(host.loops, 1);
    EXPECT_TRUE(checked(command::kSimulatorRun));
    EXPECT_FALSE(checked(command::kSimulatorStop));
    EXPECT_GT(passesUntil(10, uint16_t(start + 50)), 0);
    EXPECT_GT(host.posted, 0) << "a refresh is posted once cycles have ended";

    // The run command again ends the loop after its pass: timers held, one
    // last refresh.
    run.OnSimulatorRun();
    const int sent = host.sent;
    EXPECT_EQ(run.runPass(), RunControl::Pass::Ended);
    EXPECT_EQ(host.sent, sent + 1);
    EXPECT_FALSE(run.running());
    EXPECT_TRUE(checked(command::kSimulatorStop));
    EXPECT_EQ(q().QuorlEnableTimer(0), 0) << "the timers are held once the loop has ended";
    const uint16_t after = readFlagWord(10);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(readFlagWord(10), after);
}

TEST_F(FrontEnd, OneCycleRunsExactlyOneCycleAndRefreshes)
{
    connectProgrammingDevice();
    ASSERT_TRUE(writeBlock(kOB, 1, COUNTING_OB1));
    ASSERT_TRUE(run.attach());
    // The first cycle after the block came may be the one that was running.
    run.OnSimulatorOneCycle();
    const uint16_t start = readFlagWord(10);
    for (int n = 1; n <= 3; ++n) {
        run.OnSimulatorOneCycle();
        EXPECT_EQ(readFlagWord(10), uint16_t(start + n));
    }
    EXPECT_EQ(host.sent, 4);

    // In STOP the cycle changes nothing but still refreshes.
    run.OnPlcStop();
    run.OnSimulatorOneCycle();
    EXPECT_EQ(readFlagWord(10), uint16_t(start + 3));
    EXPECT_EQ(host.sent, 5);
}

TEST_F(FrontEnd, StartAndStopFromEitherSideAreSeenByTheOther)
{
    connectProgrammingDevice();
    ASSERT_TRUE(writeBlock(kOB, 1, COUNTING_OB1));
    ASSERT_TRUE(run.attach());
    ASSERT_EQ(run.plcStatus(), 0);
    EXPECT_TRUE(checked(command::kPlcRun));

    // The main program stops the PLC: the front end shows STOP, and its run
    // loop keeps going with every step answering that the PLC stands.
    ASSERT_EQ(pg().S5AGStop(&ag), 1);
    EXPECT_EQ(run.plcStatus(), 2);
    EXPECT_TRUE(checked(command::kPlcStop));
    EXPECT_FALSE(checked(command::kPlcRun));
    run.OnSimulatorRun();
    const uint16_t stopped = readFlagWord(10);
    ++host.tick;
    EXPECT_EQ(run.runPass(), RunControl::Pass::Stopped);
    EXPECT_EQ(readFlagWord(10), stopped);
    EXPECT_TRUE(run.running());

    // The front end starts it: the main program sees RUN (outputs refused)
    // and the loop runs the program again.
    run.OnPlcRun();
    EXPECT_FALSE(plcStoppedForProgrammingDevice());
    EXPECT_GT(passesUntil(10, uint16_t(readFlagWord(10) + 5)), 0);

    // And the other way round.
    run.OnPlcStop();
    EXPECT_TRUE(plcStoppedForProgrammingDevice());
    ASSERT_EQ(pg().S5AGStart(&ag), 1);
    EXPECT_EQ(run.plcStatus(), 0);
    run.OnSimulatorStop();
    EXPECT_EQ(run.runPass(), RunControl::Pass::Ended);
}

TEST_F(FrontEnd, RunTimeErrorsOfTheEngineReachTheWindowInTheChosenLanguage)
{
    connectProgrammingDevice();
    ASSERT_TRUE(run.attach());
    ASSERT_TRUE(writeBlock(kOB, 1, { kNoInstruction, BE }));
    run.OnLanguage(kGerman);
    run.OnPlcRun();
    host.messages.clear();
    run.OnSimulatorOneCycle();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].first, "Quorl Fehlermeldung");
    EXPECT_EQ(host.messages[0].second, "BST : OB   1   CMD : 1A00\nERR : unbekannter Befehl\n");
    EXPECT_EQ(run.plcStatus(), 2);
    EXPECT_TRUE(plcStoppedForProgrammingDevice());

    // The language switch reaches the engine at once; the user interface
    // follows at the next start (message 1013).
    run.OnLanguage(kEnglish);
    EXPECT_EQ(app.language(), kEnglish);
    EXPECT_EQ(host.languageNotices, 2);
    EXPECT_TRUE(checked(command::kLanguageEnglish));
    run.OnPlcRun();
    run.OnSimulatorOneCycle();
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1].first, "Quorl error message");
    EXPECT_EQ(host.messages[1].second, "BST : OB   1   CMD : 1A00\nERR : illegal OpCode\n");

    // French: the engine has no French texts and speaks English.
    run.OnLanguage(kFrench);
    EXPECT_EQ(q().QuorlSetLanguage(-1), 1);
    EXPECT_TRUE(checked(command::kLanguageFrench));
}

// The reset wrote zero words at byte addresses 0 to 253 of each area: it
// ran from the inputs into the outputs and never reached MB 255. It clears
// exactly the flags, both images, and the timers and counters 0 to 127.
TEST_F(FrontEnd, ResetClearsFlagsImagesTimersAndCountersAndRuns)
{
    connectProgrammingDevice();
    ASSERT_TRUE(run.attach());
    const EmulatorHandle h = run.handle();
    run.OnPlcStop();
    for (int area : { 'M', 'A', 'E' })
        ASSERT_EQ(q().QuorlWrB(h, area, area == 'M' ? 255 : 127, 0x5A), 1);
    ASSERT_EQ(q().QuorlWrW(h, 'T', 0, 127, 0x1234), 1);
    ASSERT_EQ(q().QuorlWrW(h, 'Z', 0, 127, 0x0042), 1);

    run.OnPlcReset();
    for (int area : { 'M', 'A', 'E' }) {
        uint8_t b = 0xFF;
        ASSERT_EQ(q().QuorlRdB(h, area, area == 'M' ? 255 : 127, &b), 1);
        EXPECT_EQ(b, 0) << char(area);
    }
    for (int area : { 'T', 'Z' }) {
        uint16_t w = 0xFFFF;
        ASSERT_EQ(q().QuorlRdW(h, area, 0, 127, &w), 1);
        EXPECT_EQ(w, 0) << char(area);
    }
    EXPECT_EQ(run.plcStatus(), 0);
}

TEST(FrontEndWithoutEngine, ShowsStopAndItsCommandsDoNothing)
{
    QuorlAppCore app;
    RecordingHost host;
    RunControl run(nullptr, app, host);
    EXPECT_FALSE(run.attach());
    EXPECT_EQ(run.plcStatus(), 2);
    for (int id : { command::kSimulatorOneCycle, command::kSimulatorRun, command::kPlcRun, command::kPlcStop,
             command::kPlcReset })
        EXPECT_TRUE(run.commands().onCommand(id));
    EXPECT_FALSE(run.running());
    EXPECT_EQ(host.loops, 0);
    EXPECT_EQ(host.sent, 1) << "one cycle refreshes";
    framework::CommandState state;
    run.commands().onUpdateCommand(command::kPlcStop, state);
    EXPECT_TRUE(state.checked.value_or(false));
}

} // namespace
} // namespace tarlon::quorl::test
