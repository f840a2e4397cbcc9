// Execution control: the run-time error message and its state changes, the
// transfer error with OB 32, STOP and RUN with the cold restart, the
// restart in RUN, and the cycle watch.

#include "EngineTestSupport.h"

#include "emulator/engine/EngineProcess.h"
#include "emulator/engine/Interface.h"
#include "emulator/engine/OpcodeTable.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace tarlon::emulator::test
