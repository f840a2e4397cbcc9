// Brackets, the OR of AND groups, the bit operations on timer, counter,
// data and system data words, generating a data block, the interrupt switch
// and the stop words.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace tarlon::emulator::test {
namespace {

using namespace mc5;

TEST(Brackets, sixNestWellAndTheSeventhOverflows)
{
    Plc p;
    p.program({ U_OPEN, O_OPEN, U_OPEN, O_OPEN, U_OPEN, O_OPEN, U_OPEN });
    EXPECT_EQ(p.runToError(6), 0);
    EXPECT_EQ(p.c().BSWorte[bs::kleTiefe], 6);
    EXPECT_EQ(p.runToError(1), 56);

    Plc q;
    q.program({ CLOSE });
    EXPECT_EQ(q.runToError(1), 47);
}

TEST(Brackets, andBracketAtAFirstCheckYieldsItsContent)
{
    // U( U M 0.0 O M 0.1 ) = M 1.0 at the start of a chain.
    for (uint8_t bits : { 0, 1, 2, 3 }) {
        Plc p;
        p.program({ U_OPEN, U_M(0, 0), O_M(0, 1), CLOSE, SET_M(1, 0) });
        p.setFlagByte(0, bits);
        p.setStatus(ER);
        p.step(5);
        EXPECT_EQ(p.flagByte(1), bits != 0 ? 1 : 0) << int(bits);
    }
}

TEST(Brackets, closeCombinesWithTheSavedRloAndRestoresTheOrMemory)
{
    struct Row
    {
        const char* name;
        uint16_t open;
        uint8_t inner; // MB 0 bit 0 scanned inside
        uint8_t before; // status before the bracket
        uint8_t after; // ER, VKE, STA, OR after the close
    } rows[] = {
        { "and_1_and_1", U_OPEN, 1, VKE, VKE | STA },
        { "and_1_and_0", U_OPEN, 0, VKE, STA },
        { "or_0_or_1", O_OPEN, 1, 0, VKE },
        { "or_0_or_0", O_OPEN, 0, 0, 0 },
        // Opened with the OR memory set: it comes back at the close.
        { "or_memory_kept", U_OPEN, 0, OR | VKE, OR | VKE | STA },
    };
    for (const Row& r : rows) {
        Plc p;
        p.program({ r.open, U_M(0, 0), CLOSE });
        p.setFlagByte(0, r.inner);
        p.setStatus(r.before);
        p.step();
        // Inside the bracket a new chain begins unless the OR memory was set.
        p.setStatus(uint8_t(p.status() | ER));
        p.step(2);
        EXPECT_EQ(p.status() & (ER | VKE | STA | OR), r.after) << r.name;
    }
}

TEST(OrGroups, setsTheOrMemoryOnlyWithRlo1)
{
    Plc p;
    p.program({ O, O });
    p.setStatus(VKE | STA);
    p.step();
    EXPECT_EQ(p.status(), VKE | OR | ER);
    p.setStatus(STA);
    p.step();
    EXPECT_EQ(p.status(), ER);
}

TEST(WordBits, timerCounterAndSystemDataWords)
{
    Plc p;
    // Set bit 3 of Z 2, clear bit 15 of T 1, test bit 3 of Z 2 (P), test
    // bit 0 of BS 9 for 0 (PN).
    p.program({ 0x7015, 0x4302, 0x7025, 0x0F01, 0x7015, 0xC302, 0x7057, 0x8009 });
    wrWord(p.c(), uint16_t(p.c().Sys.AdrT + 2), 0xFFFF);
    p.step(2);
    EXPECT_EQ(p.counterWord(2), 0x0008);
    EXPECT_EQ(p.timerWord(1), 0x7FFF);
    p.setStatus(ER);
    p.step();
    EXPECT_EQ(p.status() & (ER | VKE), VKE) << "a test replaces the RLO";
    p.step();
    EXPECT_EQ(p.status() & (ER | VKE), VKE) << "BS 9 bit 0 is 0";
}

TEST(WordBits, dataWordOfTheCurrentBlockAndUnknownFunctions)
{
    Plc p;
    ASSERT_TRUE(p.load(blocktype::DB, 2, { 0, 0 }));
    p.program({ A_DB(2), 0x7046, 0x4F01, 0x7046, 0x1001 });
    EXPECT_EQ(p.runToError(2), 0);
    EXPECT_EQ(p.dataWord(2, 1), 0x8000);
    EXPECT_EQ(p.runToError(1), 43);
    Plc q;
    ASSERT_TRUE(q.load(blocktype::DB, 2, { 0 }));
    q.program({ A_DB(2), 0x7046, 0x4001 });
    EXPECT_EQ(q.runToError(2), 41);
    EXPECT_EQ(saz(q.c()), EmuBstAdresse(q.c(), blocktype::OB, 1, false) + 6) << "the second word is consumed";
}

TEST(DataWordBits, logicSetResetAndAssign)
{
    Plc p;
    ASSERT_TRUE(p.load(blocktype::DB, 3, { 0x0004, 0 }));
    // U D 0.2, UN D 0.3, = D 1.0, S D 1.5 (RLO 0: no change), R D 1.0.
    p.program({ A_DB(3), 0x783F, 0x0200, 0x783F, 0x2300, 0x783F, 0x6001, 0x783F, 0x4501, 0x783F, 0x5001 });
    p.step();
    p.setStatus(ER);
    p.step(2);
    EXPECT_EQ(p.status() & (VKE | STA), VKE) << "1 AND NOT 0; STA the last operand";
    p.step();
    EXPECT_EQ(p.dataWord(3, 1), 0x0001);
    EXPECT_EQ(p.status() & (ER | STA | OR), ER | STA);
    p.setStatus(ER); // RLO 0 and no OR memory
    p.step();
    EXPECT_EQ(p.dataWord(3, 1), 0x0001) << "set without RLO leaves the bit";
    EXPECT_EQ(p.status() & (ER | STA | OR), ER | STA) << "STA 1 for set whatever the RLO";
    p.setStatus(VKE);
    p.step();
    EXPECT_EQ(p.dataWord(3, 1), 0x0000);
    EXPECT_EQ(p.status() & (ER | STA), ER);

    Plc q;
    q.program({ 0x783F, 0x0000 });
    EXPECT_EQ(q.runToError(1), 19);
    EXPECT_EQ(saz(q.c()), EmuBstAdresse(q.c(), blocktype::OB, 1, false) + 2) << "left on the second word";
}

TEST(GenerateDataBlock, newBlockWithAkku1PlusOneWordsAndNoChangeToAnExistingOne)
{
    Plc p;
    ASSERT_TRUE(p.load(blocktype::DB, 4, { 0x1111 }));
    p.program({ L_KB(9), 0x7805, 0x0007, 0x7805, 0x0004 });
    EXPECT_EQ(p.runToError(3), 0);
    const uint16_t db7 = EmuBstAdresse(p.c(), blocktype::DB, 7, false);
    ASSERT_NE(db7, 0);
    EXPECT_EQ(rdWord(p.c(), uint16_t(db7 - 2)), 15);
    EXPECT_EQ(rdByte(p.c(), uint16_t(db7 - 8)), 0x41);
    EXPECT_EQ(rdByte(p.c(), uint16_t(db7 - 6)), 0x80);
    EXPECT_EQ(dataWordsAt(p.c(), db7), 10);
    EXPECT_EQ(freiZeiger(p.c()), db7 - 10 + 30);
    const uint16_t db4 = EmuBstAdresse(p.c(), blocktype::DB, 4, false);
    EXPECT_EQ(dataWordsAt(p.c(), db4), 1) << "an existing block keeps its length";
}

TEST(GenerateDataBlock, noRoomStopsWithError14)
{
    Plc p;
    p.program({ L_K, 0x3000, 0x7805, 0x0007 });
    EXPECT_EQ(p.runToError(2), 14);
    EXPECT_TRUE(ursache(p.c()) & kUrsacheNoUserMemory);
}

TEST(InterruptSwitch, enableDisableAndUnknownValues)
{
    Plc p;
    p.program({ AS, AF, op(0x08, 0x40) });
    p.step();
    EXPECT_EQ(alarmFreigabe(p.c()) & kAlarmOB13, 0);
    p.step();
    EXPECT_EQ(alarmFreigabe(p.c()) & kAlarmOB13, kAlarmOB13);
    EXPECT_EQ(p.runToError(1), 49);
}

TEST(Group70, stopWordsAndUnknownMembers)
{
    for (uint16_t w : { uint16_t(0x7000), uint16_t(0x7003) }) {
        Plc p;
        p.program({ w });
        EXPECT_EQ(p.runToError(1), 2);
    }
    Plc q;
    q.program({ 0x7004 });
    EXPECT_EQ(q.runToError(1), 7);
}

} // namespace
} // namespace tarlon::emulator::test
