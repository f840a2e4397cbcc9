// Block calls and returns with the block stack, jumps, FB parameters and
// the formal operands, and the processing of flag and data words.

#include "EngineTestSupport.h"

#include "emulator/engine/EngineProcess.h"
#include "emulator/engine/Instructions.h"
#include "emulator/engine/Interface.h"

#include <gtest/gtest.h>

namespace tarlon::emulator::test {
namespace {

using namespace mc5;

TEST(BlockStack, fifteenNestedCallsWorkAndTheSixteenthStops)
{
    Plc p;
    for (int n = 1; n <= 15; ++n)
        ASSERT_TRUE(p.load(blocktype::PB, uint8_t(n), { SPA_PB(n + 1), BE }));
    ASSERT_TRUE(p.load(blocktype::PB, 16, { BE }));
    p.program({ SPA_PB(1) });
    EXPECT_EQ(p.runToError(15), 0);
    EXPECT_EQ(p.c().BStackTiefe, 15);
    EXPECT_EQ(p.c().BstNr, 15);
    // The 16th call stores nothing and stops the PLC: running on without a
    // frame would return to the wrong place.
    EXPECT_EQ(p.runToError(1), kErrorStackOverflow);
    EXPECT_EQ(p.c().BStackTiefe, 15);
    EXPECT_TRUE(steuerbits(p.c()) & control::stackOverflow);
    EXPECT_EQ(p.c().BstRahmen[14].BstNr, 14);
    EXPECT_EQ(p.step(), kStepStopped);
    uint16_t words[kBlockStackWords];
    uint16_t count = 0;
    ASSERT_EQ(blockStack(p.e(), words, &count), 1);
    EXPECT_EQ(count, 30);
}

TEST(BlockStack, calleeOpensAnotherDataBlockAndTheCallerKeepsItsOwn)
{
    Plc p;
    ASSERT_TRUE(p.load(blocktype::DB, 3, { 0x0303, 0x0304 }));
    ASSERT_TRUE(p.load(blocktype::DB, 4, { 0x0404 }));
    ASSERT_TRUE(p.load(blocktype::PB, 7, { A_DB(4), L_DW(0), BE }));
    p.program({ A_DB(3), SPA_PB(7), L_DW(1) });
    const uint16_t db3 = EmuBstAdresse(p.c(), blocktype::DB, 3, false);
    EXPECT_EQ(p.runToError(6), 0);
    EXPECT_EQ(p.c().DBNr, 3);
    EXPECT_EQ(dbAdr(p.c()), db3);
    EXPECT_EQ(p.c().DBLaenge, 2);
    // Akku1 of the callee is visible to the caller: the last load moved it.
    EXPECT_EQ(akku2(p.c()), 0x0404);
    EXPECT_EQ(akku1(p.c()), 0x0304);
}

TEST(BlockStack, returnRecordsAndTheBlockStackPicture)
{
    Plc p;
    ASSERT_TRUE(p.load(blocktype::FB, 5, { STP, BE }));
    p.program({ SPA_FB(5), SPA(1) });
    const uint16_t ob1 = EmuBstAdresse(p.c(), blocktype::OB, 1, false);
    EXPECT_EQ(p.runToError(2), 2);
    uint16_t words[kBlockStackWords];
    uint16_t count = 0;
    ASSERT_EQ(blockStack(p.e(), words, &count), 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(words[0], 0) << "OB 1 had no data block open";
    EXPECT_EQ(words[1], ob1 + 2) << "the return address behind the call";
}

TEST(Calls, missingBlocksStopWithTheirCodes)
{
    const struct {
        uint16_t word;
        int code;
    } rows[] = { { SPA_FB(9), 3 }, { SPA_OB(9), 4 }, { SPA_PB(9), 5 }, { SPA_SB(9), 6 }, { SPB_FB(9), 3 } };
    for (const auto& r : rows) {
        Plc p;
        p.program({ r.word });
        p.setStatus(status::VKE);
        EXPECT_EQ(p.runToError(1), r.code) << std::hex << r.word;
        EXPECT_EQ(p.c().BStackTiefe, 1) << "the push has already happened";
    }
}

TEST(Calls, conditionalCallIsTakenWithTheOrMemory)
{
    Plc p;
    ASSERT_TRUE(p.load(blocktype::PB, 2, { BE }));
    p.program({ SPB_PB(2) });
    p.setStatus(status::OR);
    p.step();
    EXPECT_EQ(p.c().BstNr, 2);
    EXPECT_EQ(p.status() & (status::ER | status::OR), status::ER);

    Plc q;
    ASSERT_TRUE(q.load(blocktype::PB, 2, { BE }));
    q.program({ SPB_PB(2), BE });
    q.setStatus(0);
    q.step();
    EXPECT_EQ(q.c().BstNr, 1) << "VKE 0 and OR 0: no call";
    EXPECT_EQ(q.status() & (status::ER | status::OR | status::VKE), status::ER | status::VKE);
}

TEST(Jumps, displacementsCountFromTheJumpWord)
{
    struct Row
    {
        const char* name;
        std::initializer_list<uint16_t> words;
        uint8_t status;
        int steps;
        int expectedWord; // index of the word SAZ points at afterwards
    } rows[] = {
        { "spa_back_one", { L_KB(1), SPA(-1) }, 0, 2, 0 },
        { "spa_to_itself", { SPA(0) }, 0, 1, 0 },
        { "spb_with_or_only_not_taken", { SPB(3), L_KB(1) }, status::OR, 1, 1 },
        { "spb_taken", { SPB(3) }, status::VKE, 1, 3 },
        { "spz_on_zero", { SPZ(2) }, 0, 1, 2 },
        { "spn_on_negative", { SPN(2) }, status::ANZ0, 1, 2 },
        { "spp_not_on_negative", { SPP(2) }, status::ANZ0, 1, 1 },
        { "spm_on_negative", { SPM(2) }, status::ANZ0, 1, 2 },
        { "spo_on_overflow", { SPO(2) }, status::OV, 1, 2 },
        { "long_jump_back_to_first_word", { SPR, 0xFFFF }, 0, 1, 0 },
        { "long_jump_forward", { SPR, 3 }, 0, 1, 4 },
    };
    for (const Row& r : rows) {
        Plc p;
        p.program(r.words);
        const uint16_t start = saz(p.c());
        p.setStatus(r.status);
        EXPECT_EQ(p.step(r.steps), kStepDone) << r.name;
        EXPECT_EQ(saz(p.c()), start + 2 * r.expectedWord) << r.name;
    }
}

TEST(Jumps, spbResetsTheChainEitherWay)
{
    Plc p;
    p.program({ SPB(2), L_KB(1) });
    p.setStatus(status::OR);
    p.step();
    EXPECT_EQ(p.status() & (status::VKE | status::OR | status::ER), status::VKE | status::ER);
}

TEST(BlockEnd, conditionalBlockEnd)
{
    Plc p;
    ASSERT_TRUE(p.load(blocktype::PB, 2, { BEB, L_KB(5), BE }));
    p.program({ SPA_PB(2), SPA_PB(2) });
    p.step(); // call
    p.setStatus(0);
    p.step(); // BEB not taken
    EXPECT_EQ(p.c().BstNr, 2);
    EXPECT_EQ(p.status() & (status::VKE | status::ER | status::OR), status::VKE | status::ER);
    p.step(2); // L KB 5, BE
    p.step(); // second call
    p.setStatus(status::VKE);
    p.step(); // BEB taken
    EXPECT_EQ(p.c().BstNr, 1);
    EXPECT_EQ(p.c().BStackTiefe, 0);
}

// FB 20 with three parameters and a code part; the call passes them.
class FbCall : public testing::Test
{
protected:
    // Loads FB 20 with the given code and OB 1 calling it with the actual
    // parameters.
    void load(std::initializer_list<uint16_t> code, std::initializer_list<uint16_t> actual)
    {
        ASSERT_TRUE(p.load(blocktype::FB, 20,
            fbBody("TEST", { { 2, 0x80, "IN" }, { 8, 0x20, "OUT" }, { 2, 0x40, "BY" } }, code)));
        std::vector<uint16_t> ob1 { SPA_FB(20), SPA(int(actual.size()) + 1) };
        ob1.insert(ob1.end(), actual);
        ob1.push_back(BE);
        ASSERT_TRUE(p.load(blocktype::OB, 1, ob1));
        EmuWiederanlauf(p.e());
    }

    Plc p;
};

TEST_F(FbCall, formalOperandsBecomeTheirActualOperation)
{
    // S =1 with the parameter "U M 5.1" executes S M 5.1; T =2 with
    // "L MW 8" executes T MW 8; L =3 with "L MB 12" loads MB 12.
    load({ op(0x17, 1), L_KB(0x42), op(0x66, 2), op(0x46, 3), BE }, { U_M(5, 1), L_MW(8), L_MB(12) });
    p.setFlagByte(12, 0x77);
    p.setStatus(status::VKE);
    EXPECT_EQ(p.runToError(1), 0);
    p.setStatus(status::VKE);
    EXPECT_EQ(p.runToError(5), 0);
    EXPECT_EQ(p.flagByte(5), 0x02);
    EXPECT_EQ(p.flagWord(8), 0x0042);
    EXPECT_EQ(akku1(p.c()), 0x77);
    EXPECT_EQ(p.c().BstNr, 20) << "still in the FB";
    EXPECT_EQ(p.c().BearbeiteAktiv, 0u);
}

TEST_F(FbCall, loadParameterWordByDeclaredKind)
{
    load({ op(0x3F, 1), op(0x3F, 2), BE }, { U_M(5, 1), 0x1208 });
    p.step(4); // the call, the jump over the declarations, LWX 1, LWX 2
    EXPECT_EQ(akku2(p.c()), U_M(5, 1));
    EXPECT_EQ(akku1(p.c()), 0x1208);
}

TEST_F(FbCall, aFormalJumpDoesNotHangAndCountsFromItsOwnPlace)
{
    // BX =1 whose parameter is a jump: the jump leaves the substitution slot,
    // and is taken from the place of BX in the FB instead of running on in
    // the system data.
    load({ op(0x76, 1), L_KB(1), L_KB(2), L_KB(3), BE }, { SPA(3) });
    p.step(2); // the call and the jump over the declarations
    const uint16_t bx = saz(p.c());
    EXPECT_EQ(p.runToError(1), 0);
    EXPECT_EQ(saz(p.c()), bx + 6);
    EXPECT_EQ(p.c().BearbeiteAktiv, 0u);
}

TEST_F(FbCall, aFormalOperandNamingItselfStopsInsteadOfRecursing)
{
    // BX =1 whose parameter is BX =1 again took its own place for ever and
    // ran the engine's stack out.
    load({ op(0x76, 1), BE }, { op(0x76, 1) });
    EXPECT_EQ(p.runToError(3), 16);
}

TEST(ProcessWord, aProcessedProcessingInstructionStops)
{
    Plc p;
    p.program({ op(0x4E, 0), op(0x4E, 0) });
    EXPECT_EQ(p.runToError(1), 16);
}

TEST_F(FbCall, aFormalCallRunsTheCalledBlockInsideTheInstruction)
{
    ASSERT_TRUE(p.load(blocktype::PB, 3, { L_KB(33), T_MB(40), BE }));
    load({ op(0x76, 1), L_KB(1), BE }, { SPA_PB(3) });
    p.step(3);
    EXPECT_EQ(p.flagByte(40), 33);
    EXPECT_EQ(p.c().BstNr, 20);
    EXPECT_EQ(p.c().BStackTiefe, 1);
}

TEST(ProcessWord, flagWordSuppliesOperandAndBitNumber)
{
    // B MW 10 with MW 10 = 0x0305 and the word "U E 0.0" scans E 5.3.
    Plc p;
    p.program({ op(0x4E, 10), U_E(0, 0), L_KB(1) });
    p.setFlagWord(10, 0x0305);
    p.setInputByte(5, 0x08);
    p.setStatus(status::ER);
    const uint16_t start = saz(p.c());
    p.step();
    EXPECT_EQ(p.status() & (status::VKE | status::STA), status::VKE | status::STA);
    EXPECT_EQ(saz(p.c()), start + 4);
}

TEST(ProcessWord, aProcessedJumpCountsFromTheProcessedInstruction)
{
    // DW 0 = 2 turns the following SPA 0 into a jump of two words from the
    // SPA's own place.
    Plc p;
    ASSERT_TRUE(p.load(blocktype::DB, 1, { 0x0002 }));
    p.program({ A_DB(1), op(0x6E, 0), SPA(0), L_KB(1), L_KB(2), L_KB(3) });
    const uint16_t start = saz(p.c());
    p.step(2);
    EXPECT_EQ(saz(p.c()), start + 8);
    EXPECT_EQ(p.step(), kStepDone);
    EXPECT_EQ(akku1(p.c()), 2);
}

TEST(ProcessWord, withoutAnOpenDataBlock)
{
    Plc p;
    p.program({ op(0x6E, 0), L_KB(1) });
    EXPECT_EQ(p.runToError(1), 19);
}

TEST(IntegratedFb, callLeavesTheBlockStackAsBefore)
{
    Plc p;
    p.program({ SPA_FB(242), SPA(6), L_MW(0), L_MW(2), U_M(4, 0), L_MW(6), L_MW(8) });
    p.setFlagWord(0, 300);
    p.setFlagWord(2, 300);
    p.setFlagByte(4, 0xFF);
    const uint16_t zeiger = p.c().BSWorte[bs::bstackZeiger];
    p.step();
    EXPECT_EQ(p.c().BStackTiefe, 0);
    EXPECT_EQ(p.c().BSWorte[bs::bstackZeiger], zeiger);
    EXPECT_EQ(p.c().BstNr, 1);
    EXPECT_EQ(p.flagByte(4) & 1, 0) << "Z3=0 is 0";
    EXPECT_EQ(p.flagWord(6), 0x0001);
    EXPECT_EQ(p.flagWord(8), 0x5F90);
}

} // namespace
} // namespace tarlon::emulator::test
