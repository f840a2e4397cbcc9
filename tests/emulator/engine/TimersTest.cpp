// Timers in their five modes and counters, run by a PLC program against a
// manual clock; the time bases and the timed interrupt OB 13.

#include "EngineTestSupport.h"

#include "emulator/engine/EngineProcess.h"
#include "emulator/engine/Timers.h"

#include <gtest/gtest.h>

namespace tarlon::emulator::test {
namespace {

using namespace mc5;

// The timer procedure at a manual millisecond clock; one PLC cycle per tick.
class TimerProgram : public testing::Test
{
protected:
    // OB 1: U E 0.0, L KT, start timer 1 in the mode, [U E 0.1, R T 1,]
    // U T 1, = A 0.0.
    void load(uint16_t start, uint16_t kt)
    {
        p.program({ U_E(0, 0), L_K, kt, start, U_E(0, 1), R_T(1), U_T(1), SET_A(0, 0) });
        p.e().globals.ZeitbasisFreigabe = 1;
        timFnAt(p.e(), now);
    }
    void input(bool start, bool reset = false)
    {
        p.setInputByte(0, uint8_t((start ? 1 : 0) | (reset ? 2 : 0)));
    }
    // Runs for the time in 55 ms ticks; the output after each cycle.
    bool run(uint32_t ms)
    {
        for (uint32_t t = 0; t < ms; t += 55) {
            EXPECT_EQ(p.cycle(), kStepCycleEnd);
            now += 55;
            timFnAt(p.e(), now);
        }
        EXPECT_EQ(p.cycle(), kStepCycleEnd);
        return p.outputByte(0) & 1;
    }

    Plc p;
    uint32_t now = 5000;
};

TEST_F(TimerProgram, onDelayRunsAtRealTime)
{
    load(SE_T(1), 0x1200); // KT 200.1: 20 s
    input(true);
    EXPECT_FALSE(run(55));
    EXPECT_FALSE(run(19400)) << "the output came early";
    EXPECT_TRUE(run(1000)) << "200 units of 100 ms took longer than 20.5 s";
    EXPECT_EQ(p.timerWord(1) & 0x3FF, 0);
    input(false);
    EXPECT_FALSE(run(55));
}

TEST_F(TimerProgram, offDelayHoldsTheOutputUntilTheTimeRunsOut)
{
    load(SA_T(1), 0x1005); // KT 5.1: 0.5 s
    input(true);
    EXPECT_TRUE(run(0)) << "SA gives 1 at once";
    EXPECT_TRUE(run(2000));
    input(false);
    EXPECT_TRUE(run(300));
    EXPECT_FALSE(run(400));
}

TEST_F(TimerProgram, retentiveOnDelayKeepsTheOutputUntilReset)
{
    load(SS_T(1), 0x1003); // KT 3.1
    input(true);
    EXPECT_FALSE(run(0));
    input(false); // SS goes on without the RLO
    EXPECT_TRUE(run(600));
    EXPECT_TRUE(run(1000));
    input(false, true);
    EXPECT_FALSE(run(55));
    EXPECT_EQ(p.timerWord(1), 0);
}

TEST_F(TimerProgram, pulseEndsWithTheRlo)
{
    load(SI_T(1), 0x1005);
    input(true);
    EXPECT_TRUE(run(200));
    input(false);
    EXPECT_FALSE(run(0)) << "SI ends with the RLO";
}

TEST_F(TimerProgram, extendedPulseRunsOnWithoutTheRlo)
{
    load(SV_T(1), 0x1005);
    input(true);
    EXPECT_TRUE(run(200));
    input(false);
    EXPECT_TRUE(run(110)) << "SV runs on without the RLO";
    EXPECT_FALSE(run(400));
}

TEST(Timers, numbersAboveTheTableAndUnknownModesChangeNothing)
{
    Plc p;
    const std::vector<uint8_t> before(p.c().Speicher, p.c().Speicher + 65536);
    EXPECT_EQ(EmuZeitStarten(p.e(), 128, timermode::SE, 0x1010), runtimeError(59));
    EXPECT_EQ(EmuZeitStarten(p.e(), 1, 6, 0x1010), runtimeError(60));
    EXPECT_EQ(EmuZeitRuecksetzen(p.e(), 200), runtimeError(61));
    EXPECT_EQ(EmuZeitFreigeben(p.e(), 128), runtimeError(62));
    EXPECT_EQ(EmuZaehlerVorwaerts(p.e(), 128), runtimeError(66));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), p.c().Speicher));
}

TEST(Counters, limitsAndEdges)
{
    Plc p;
    p.program({ U_E(0, 0), ZV(2), U_E(0, 1), ZR(2), U_E(0, 2), L_K, 0x0998, S_Z(2), U_Z(2), SET_A(0, 0) });
    auto cycle = [&p](uint8_t inputs) {
        p.setInputByte(0, inputs);
        EXPECT_EQ(p.cycle(), kStepCycleEnd);
        return p.counterWord(2) & 0x3FF;
    };
    EXPECT_EQ(cycle(4), 998) << "S Z takes the KZ value";
    EXPECT_EQ(p.outputByte(0) & 1, 1);
    EXPECT_EQ(cycle(1), 999);
    EXPECT_EQ(cycle(0), 999);
    EXPECT_EQ(cycle(1), 999) << "ZV stops at 999";
    EXPECT_EQ(cycle(1), 999) << "no new edge";
    EXPECT_EQ(cycle(2), 998);
    EXPECT_EQ(cycle(2), 998) << "ZR counts again only after the RLO was 0";
    EXPECT_TRUE(p.counterWord(2) & 0x8000);

    wrWord(p.c(), uint16_t(p.c().Sys.AdrZ + 4), 0);
    EXPECT_EQ(cycle(0), 0);
    EXPECT_EQ(cycle(2), 0) << "ZR stops at 0";
    EXPECT_FALSE(p.counterWord(2) & 0x8000);
    EXPECT_EQ(p.outputByte(0) & 1, 0);
}

TEST(Counters, anOrOfAndGroupsEndsAtATimerOrCounter)
{
    // The OR memory of the bare O used to survive ZV and SE, so that the
    // next operation's first scan was ORed with it: A 0.0 and A 0.1 came on
    // with E 0.2 off.
    Plc p;
    p.program({ U_E(0, 0), O, U_E(0, 1), ZV(1), U_E(0, 2), SET_A(0, 0), U_E(0, 0), O, U_E(0, 1), L_K, 0x0010,
        SE_T(1), U_E(0, 2), SET_A(0, 1) });
    p.setInputByte(0, 1);
    EXPECT_EQ(p.cycle(), kStepCycleEnd);
    EXPECT_EQ(p.counterWord(1) & 0x3FF, 1) << "the OR still counts";
    EXPECT_EQ(p.outputByte(0) & 3, 0);
    p.setInputByte(0, 5);
    EXPECT_EQ(p.cycle(), kStepCycleEnd);
    EXPECT_EQ(p.outputByte(0) & 3, 3);
}

TEST(TimeBases, standStillWhileTheTimerIsOff)
{
    Plc p;
    p.program({ U_E(0, 0), L_K, 0x0100, SE_T(1) });
    p.setInputByte(0, 1);
    p.cycle();
    p.e().globals.ZeitbasisFreigabe = 0;
    uint32_t now = 1000;
    for (int i = 0; i < 100; ++i)
        timFnAt(p.e(), now += 55);
    EXPECT_EQ(p.timerWord(1) & 0x3FF, 100);
    for (uint16_t z : p.e().globals.Zeitbasis)
        EXPECT_EQ(z, 0);
}

TEST(TimedInterrupt, everyTenthPassAndNotRecursive)
{
    Plc p;
    ASSERT_TRUE(p.load(blocktype::OB, 13, { L_MB(0), INC(1), T_MB(0), U_M(1, 0), BE }));
    p.program({ AF, L_KB(7) });
    p.e().globals.ZeitbasisFreigabe = 1;
    p.cycle(); // AF enables OB 13
    uint32_t now = 1000;
    timFnAt(p.e(), now);
    for (int pass = 0; pass < 10; ++pass) {
        for (int tick = 0; tick < 3; ++tick)
            timFnAt(p.e(), now += 55);
        EXPECT_EQ(p.c().BstNr, pass == 9 ? 13 : 1) << pass;
    }
    // OB 13 runs and returns; the interrupted block gets its accumulators
    // and status back (the cycle had left 7 and the first check).
    p.step(5);
    EXPECT_EQ(p.flagByte(0), 1);
    EXPECT_EQ(p.c().BstNr, 1);
    EXPECT_EQ(akku1(p.c()), 7);
    EXPECT_EQ(p.status(), status::ER);

    // The next interrupt comes while OB 13 itself runs: stop.
    for (int i = 0; i < 27; ++i)
        timFnAt(p.e(), now += 55);
    ASSERT_EQ(p.step(), kStepDone);
    EXPECT_EQ(p.c().BstNr, 1);
    for (int i = 0; i < 3; ++i)
        timFnAt(p.e(), now += 55);
    ASSERT_EQ(p.c().BstNr, 13);
    for (int i = 0; i < 30; ++i)
        timFnAt(p.e(), now += 55);
    EXPECT_TRUE(p.mode() & mode::STOP);
    EXPECT_EQ(engineProcess().lastErrorCode, 57);
}

TEST(TimedInterrupt, withoutOb1TheReturnEndsTheCycle)
{
    // OB 13 arrives before OB 1 (a download in progress). It interrupts "no
    // block"; its block end returns there. The batch loop ran on from the
    // return address through memory and stopped at the first block header
    // with error 7, where a single step ends the cycle.
    Plc p;
    ASSERT_TRUE(p.load(blocktype::OB, 13, { L_KB(1), T_MB(0), BE }));
    p.e().globals.ZeitbasisFreigabe = 1;
    uint32_t now = 1000;
    timFnAt(p.e(), now);
    for (int i = 0; i < 30 && p.c().BstNr != 13; ++i)
        timFnAt(p.e(), now += 55);
    ASSERT_EQ(p.c().BstNr, 13);
    EXPECT_EQ(p.cycle(), kStepCycleEnd);
    EXPECT_TRUE(p.running());
    EXPECT_EQ(p.flagByte(0), 1);
    EXPECT_EQ(p.c().BStackTiefe, 0);
}

} // namespace
} // namespace tarlon::emulator::test
