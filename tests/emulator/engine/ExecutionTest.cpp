// Execution control: the run-time error message and its state changes, the
// transfer error with OB 32, STOP and RUN with the cold restart, the
// restart in RUN, the cycle watch, the batch loop against single steps and
// the section lock.

#include "EngineTestSupport.h"

#include "emulator/engine/EngineProcess.h"
#include "emulator/engine/Interface.h"
#include "emulator/engine/OpcodeTable.h"
#include "emulator/engine/SharedSection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tarlon::emulator::test {
namespace {

using namespace mc5;

TEST(OpcodeTable, everyOpcodeHasAHandlerAndOnlyTheUnassignedAreIllegal)
{
    int illegal = 0;
    for (int op = 0; op < 256; ++op) {
        const Mc5OpcodeEntry& e = Mc5OpcodeTable[op];
        ASSERT_NE(e.handler, nullptr) << op;
        EXPECT_EQ(e.mnemonic[9], '\0');
        EXPECT_EQ(std::string(e.mnemonic).size(), 9u) << op;
        illegal += e.opClass == 0;
        const bool listed = std::find(std::begin(kIllegalOpcodes), std::end(kIllegalOpcodes), op)
            != std::end(kIllegalOpcodes);
        EXPECT_EQ(e.opClass == 0, listed) << std::hex << op;
        EXPECT_EQ(e.opClass == 3, op == 0x30 || op == 0x58 || op == 0x78) << std::hex << op;
    }
    EXPECT_EQ(illegal, 31);
    EXPECT_STREQ(Mc5OpcodeTable[0x83].mnemonic, "U     M.3");
    EXPECT_STREQ(Mc5OpcodeTable[0xF7].mnemonic, "R    EA.7");
    EXPECT_STREQ(Mc5OpcodeTable[0xBE].mnemonic, "ILLEGALOP");
}

TEST(OpcodeTable, unassignedOpcodesStopWithError1WhateverTheLowByte)
{
    for (uint8_t op : kIllegalOpcodes) {
        for (uint8_t low : { 0x00, 0x5A, 0xFF }) {
            Plc p;
            p.program({ mc5::op(op, low) });
            EXPECT_EQ(p.runToError(1), 1) << std::hex << int(op) << " " << int(low);
        }
    }
}

TEST(OpcodeTable, nopWordsChangeOnlySta)
{
    Plc p;
    p.program({ 0x0000, 0xFFFF, 0x1000 });
    p.setStatus(status::STA | status::VKE);
    p.step(3);
    EXPECT_EQ(p.status(), status::VKE);
    EXPECT_TRUE(p.running());
}

TEST(RunTimeError, messageNamesBlockInstructionAndText)
{
    Plc p;
    p.program({ L_KB(1), 0x1A00 });
    EXPECT_EQ(p.step(), kStepDone);
    EXPECT_EQ(p.step(), kStepStopped);
    const auto m = p.messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0], "Quorl Fehlermeldung|BST : OB   1   CMD : 1A00\nERR : unbekannter Befehl\n");
    EXPECT_EQ(getStatus(p.e()), 2);
    EXPECT_EQ(p.status(), status::ER);
    EXPECT_TRUE(steuerbits(p.c()) & control::runtimeError);
    EXPECT_EQ(p.step(), kStepStopped) << "every further step reports the stop";

    // A second error while stopped shows nothing but still sets its bits.
    EmuFehlerMeldung(p.e(), 2);
    EXPECT_TRUE(p.messages().empty());
    EXPECT_TRUE(steuerbits(p.c()) & control::stopInstruction);
}

TEST(RunTimeError, englishTextAndTitle)
{
    Plc p;
    p.e().globals.Sprache = 1;
    p.program({ 0x1A00 });
    p.step();
    const auto m = p.messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0], "Quorl error message|BST : OB   1   CMD : 1A00\nERR : illegal OpCode\n");
}

TEST(RunTimeError, stopInstructionsLeaveSazBehindThemselves)
{
    Plc p;
    p.program({ STP });
    const uint16_t start = saz(p.c());
    EXPECT_EQ(p.runToError(1), 2);
    EXPECT_EQ(saz(p.c()), start + 2);
    EXPECT_TRUE(steuerbits(p.c()) & control::stopInstruction);
}

TEST(TransferError, ob32TakesOverAndRunsToItsEnd)
{
    Plc p;
    ASSERT_TRUE(p.load(blocktype::DB, 5, { 1, 2 }));
    ASSERT_TRUE(p.load(blocktype::OB, 32, { SET_M(50, 0), SET_M(50, 1), BE }));
    p.program({ A_DB(5), L_DW(2), SET_M(60, 0) });
    EXPECT_EQ(p.runToError(2), 20);
    EXPECT_EQ(p.messages().size(), 1u);
    EXPECT_TRUE(steuerbits(p.c()) & control::transferError);

    // The next step continues at OB 32 with the block stack empty, and OB 32
    // runs to its block end, which ends the cycle.
    p.setStatus(status::ER | status::VKE);
    EXPECT_EQ(p.step(), kStepDone);
    EXPECT_EQ(p.c().BstNr, 32);
    EXPECT_EQ(p.c().BStackTiefe, 0);
    p.c().BSWorte[bs::status] = status::ER | status::VKE;
    EXPECT_EQ(p.step(), kStepDone);
    EXPECT_EQ(p.c().BstNr, 32) << "OB 32 was abandoned for a cold restart";
    EXPECT_EQ(p.step(), kStepCycleEnd);
    EXPECT_EQ(p.flagByte(50), 0x03);
    EXPECT_EQ(p.c().BstNr, 1);
}

TEST(TransferError, withoutOb32ThePlcStaysStopped)
{
    Plc p;
    ASSERT_TRUE(p.load(blocktype::DB, 5, { 1 }));
    p.program({ A_DB(5), L_DW(4) });
    EXPECT_EQ(p.runToError(2), 20);
    EXPECT_EQ(p.step(3), kStepStopped);
}

TEST(StopAndRun, coldRestartClearsTheAreasAndStartsOb21)
{
    Plc p;
    ASSERT_TRUE(p.load(blocktype::OB, 21, { SET_M(1, 1), BE }));
    p.program({ L_KB(9), T_MB(0) });
    p.setFlagByte(7, 0x55);
    p.setInputByte(3, 0x66);
    wrWord(p.c(), uint16_t(p.c().Sys.AdrT + 10), 0x1234);
    wrWord(p.c(), uint16_t(p.c().Sys.AdrZ + 10), 0x4321);
    wrByte(p.c(), uint16_t(p.c().Sys.AdrPAA + 9), 0x77);

    setStatus(p.e(), 2);
    EXPECT_EQ(getStatus(p.e()), 2);
    EXPECT_EQ(p.step(), kStepStopped);
    setStatus(p.e(), 0);
    EXPECT_EQ(p.flagByte(7), 0);
    EXPECT_EQ(p.inputByte(3), 0);
    EXPECT_EQ(p.timerWord(5), 0);
    EXPECT_EQ(p.counterWord(5), 0);
    EXPECT_EQ(p.outputByte(9), 0);
    EXPECT_EQ(alarmFreigabe(p.c()), 0) << "OB 13 stays off until the program enables it";
    EXPECT_EQ(p.c().BstNr, 21);
    EXPECT_TRUE(p.mode() & mode::ANLAUF);
    EXPECT_EQ(p.cycle(), kStepCycleEnd);
    EXPECT_EQ(p.flagByte(1), 0x02);
    EXPECT_FALSE(p.mode() & mode::ANLAUF);
    // The next steps start OB 1 at its first word.
    EXPECT_EQ(p.c().BstNr, 1);
    p.step(2);
    EXPECT_EQ(p.flagByte(0), 9);
}

TEST(StopAndRun, restartInRunTakesOb22AndKeepsTheAreas)
{
    Plc p;
    ASSERT_TRUE(p.load(blocktype::OB, 22, { BE }));
    p.program({ L_KB(1) });
    p.setFlagByte(7, 0x55);
    setStatus(p.e(), 0);
    EXPECT_EQ(p.c().BstNr, 22);
    EXPECT_EQ(p.flagByte(7), 0x55);
    EXPECT_EQ(p.status(), status::ER | status::VKE);
}

TEST(StopAndRun, restartAfterAnErrorInsideNestedCallsEmptiesTheStack)
{
    Plc p;
    ASSERT_TRUE(p.load(blocktype::PB, 2, { 0x1A00, BE }));
    ASSERT_TRUE(p.load(blocktype::PB, 1, { SPA_PB(2), BE }));
    p.program({ SPA_PB(1) });
    EXPECT_EQ(p.runToError(5), 1);
    EXPECT_EQ(p.c().BStackTiefe, 2);
    setStatus(p.e(), 0);
    EXPECT_EQ(p.c().BStackTiefe, 0);
    // Replace PB 2 so that the program can end its cycle.
    ASSERT_TRUE(p.load(blocktype::PB, 2, { BE }));
    EXPECT_EQ(p.cycle(), kStepCycleEnd);
}

TEST(StopAndRun, withoutOb1EveryStepEndsACycleInRun)
{
    Plc p;
    EXPECT_EQ(p.step(), kStepCycleEnd);
    EXPECT_TRUE(p.running());
    // OB 1 loaded later starts at its first word.
    ASSERT_TRUE(p.load(blocktype::OB, 1, { L_KB(8), T_MB(3), BE }));
    EXPECT_EQ(p.step(2), kStepDone);
    EXPECT_EQ(p.flagByte(3), 8);
}

TEST(CycleWatch, aCycleThatNeverEndsStopsWithError58)
{
    // A program that loops for ever must not hold its caller for ever.
    Plc p;
    engineProcess().cycleStepLimit = 1000;
    p.program({ SPA(0) });
    EXPECT_EQ(p.cycle(), kStepStopped);
    engineProcess().cycleStepLimit = kCycleStepLimit;
    EXPECT_EQ(engineProcess().lastErrorCode, kErrorCycleTime);
    EXPECT_TRUE(fehlerbits(p.c()) & kFehlerbitsCycleTime);
}

// The batch loop keeps the registers in locals; wherever it stops they must
// stand in the section exactly as single steps leave them.
struct BatchCase
{
    const char* name;
    std::vector<uint16_t> ob1;
    uint64_t steps;
    uint32_t cycleStepLimit;
};

void runBoth(const BatchCase& t, void (*prepare)(Plc&))
{
    Plc batch;
    Plc single;
    for (Plc* p : { &batch, &single }) {
        std::vector<uint16_t> body = t.ob1;
        body.push_back(BE);
        ASSERT_TRUE(p->load(blocktype::OB, 1, body));
        EmuWiederanlauf(p->e());
        if (prepare)
            prepare(*p);
    }
    engineProcess().cycleStepLimit = t.cycleStepLimit;
    uint32_t cycles = 1000;
    const int batchResult = runSteps(batch.e(), cycles, t.steps);
    const std::vector<std::string> batchMessages = batch.messages();
    int singleResult = kStepDone;
    uint32_t singleCycles = 1000;
    for (uint64_t i = 0; i < t.steps; ++i) {
        singleResult = EmuStep(single.e());
        if (singleResult == kStepStopped)
            break;
        singleResult = singleResult == kStepCycleEnd && --singleCycles == 0 ? kStepCycleEnd : kStepDone;
        if (singleResult == kStepCycleEnd)
            break;
    }
    engineProcess().cycleStepLimit = kCycleStepLimit;
    EXPECT_EQ(batchResult, singleResult) << t.name;
    EXPECT_EQ(cycles, singleCycles) << t.name;
    EXPECT_EQ(std::memcmp(&batch.c(), &single.c(), sizeof(EmuCpuState)), 0) << t.name;
    EXPECT_EQ(batch.e().globals.cycleSteps, single.e().globals.cycleSteps) << t.name;
    EXPECT_EQ(batchMessages, single.messages()) << t.name;
}

TEST(BatchLoop, leavesTheStateAsSingleStepsWhereverItStops)
{
    const BatchCase cases[] = {
        // The batch ends inside the cycle, after an inlined instruction.
        { "batch end", { L_KB(3), L_KB(4), ADD_F, T_MW(0), U_M(0, 0), SET_M(1, 1), SPA(-6) }, 11, kCycleStepLimit },
        // An inlined instruction reports an error: the message names its
        // word and the registers are those it left.
        { "error inlined", { L_KB(9), L_KB(2), 0x2110 }, 50, kCycleStepLimit },
        // A handler of the table (a call, TAK's group neighbour STP) in
        // between inlined instructions.
        { "table handler", { L_KB(1), TAK, SPA_PB(1), L_KB(2), STP }, 50, kCycleStepLimit },
        // The cycle watch stops a loop of inlined instructions.
        { "cycle watch", { L_KB(1), SPA(-1) }, 5000, 700 },
        // Cycles end and begin again inside one batch.
        { "cycles", { L_MW(2), ADD_BF(1), T_MW(2) }, 25, kCycleStepLimit },
    };
    for (const BatchCase& t : cases)
        runBoth(t, [](Plc& p) { ASSERT_TRUE(p.load(blocktype::PB, 1, { L_KB(7), T_MB(9), BE })); });
}

// PB 1's list entry at an odd address, where L KB 5, T MB 7, BE stand.
void placePb1AtAnOddAddress(Plc& p)
{
    EmuCpuState& c = p.c();
    const uint16_t at = 0xD001;
    const uint8_t code[] = { 0x28, 0x05, 0x0B, 0x07, 0x65, 0x00 };
    for (size_t i = 0; i < sizeof code; ++i)
        wrByte(c, uint16_t(at + i), code[i]);
    wrWord(c, uint16_t(c.BstListeAdr[blocktype::listIndex(blocktype::PB)] + 2), at);
}

TEST(BatchLoop, aBlockAtAnOddAddressRunsAsInSingleSteps)
{
    // A list entry may point anywhere (the program can write it): words at
    // an odd address are composed from two bytes, the batch loop as well as
    // a single step.
    runBoth({ "odd block", { SPA_PB(1), L_KB(1), T_MB(5) }, 40, kCycleStepLimit }, placePb1AtAnOddAddress);
    Plc p;
    p.program({ SPA_PB(1) });
    placePb1AtAnOddAddress(p);
    EXPECT_EQ(p.cycle(), kStepCycleEnd);
    EXPECT_EQ(p.flagByte(7), 5);
}

TEST(SectionLock, excludesTheOtherThreadAndIsTakenOverFromADeadHolder)
{
    auto e = std::make_unique<EngineShared>();
    initialiseSection(*e);
    uint32_t counter = 0;
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            SectionLock lock(*e);
            counter = counter + 1;
        }
    };
    std::thread other(work);
    work();
    other.join();
    EXPECT_EQ(counter, 40000u);
    EXPECT_EQ(e->lockOwner, 0u);

    // A process that died holding the lock (its id left in the word) does
    // not keep the PLC locked for ever.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    e->lockOwner = uint32_t(child);
    {
        SectionLock lock(*e);
        EXPECT_EQ(e->lockOwner, uint32_t(::getpid()));
    }
    EXPECT_EQ(e->lockOwner, 0u);
}

} // namespace
} // namespace tarlon::emulator::test
