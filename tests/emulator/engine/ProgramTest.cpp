// Whole programs: OB 1 calling a PB and an FB with a data block, the
// integrated function blocks, and variable and block status as the engine
// interface serves them.

#include "EngineTestSupport.h"

#include "emulator/engine/BlockStatus.h"
#include "emulator/engine/EngineProcess.h"
#include "emulator/engine/Interface.h"

#include <gtest/gtest.h>

namespace tarlon::emulator::test {
namespace {

using namespace mc5;

// OB 1: A 0.0 follows E 0.0; PB 1 counts the cycles in MW 6; FB 20 adds
// DW 1 of the open DB 10 to its input and writes its output, when enabled.
void loadProgram(Plc& p)
{
    ASSERT_TRUE(p.load(blocktype::DB, 10, { 0, 100 }));
    ASSERT_TRUE(p.load(blocktype::PB, 1, { L_KB(1), L_MW(6), ADD_F, T_MW(6), BE }));
    // op(0x27, 3) tests the third parameter, EN, negated: with EN 0 the result is 1 and BEB leaves
    // the block before anything is stored. Otherwise op(0x46, 1) loads IN, DW 1 is added and
    // op(0x66, 2) stores the sum in OUT. The second number is the parameter's place in the
    // declaration, counted from 1.
    ASSERT_TRUE(p.load(blocktype::FB, 20,
        fbBody("ADDER", { { 2, 0x20, "IN" }, { 8, 0x20, "OUT" }, { 2, 0x80, "EN" } },
            { op(0x27, 3), BEB, op(0x46, 1), L_DW(1), ADD_F, op(0x66, 2), BE })));
    // The three words after SPA(4) are the FB's actual parameters in declared order: MW 0 for IN,
    // MW 2 for OUT, M 4.0 for EN. The jump carries OB 1 over them; its distance counts from the
    // jump itself, so it is the number of parameters plus one and must change with them.
    p.program({ U_E(0, 0), SET_A(0, 0), SPA_PB(1), A_DB(10), SPA_FB(20), SPA(4), L_MW(0), L_MW(2), U_M(4, 0) });
}

TEST(Program, cyclesAndProducesItsOutputs)
{
    Plc p;
    loadProgram(p);
    p.setFlagWord(0, 5);
    p.setFlagByte(4, 0x01);
    p.setInputByte(0, 0x01);
    for (int cycle = 1; cycle <= 3; ++cycle) {
        ASSERT_EQ(p.cycle(), kStepCycleEnd) << cycle;
        EXPECT_EQ(p.flagWord(6), cycle);
    }
    EXPECT_EQ(p.flagWord(2), 105);
    EXPECT_EQ(p.outputByte(0) & 1, 1);

    // Disabled: the FB ends at once and leaves its output alone.
    p.setFlagByte(4, 0);
    // MW 0 moves from 5 to 7 so that an FB that still ran would show: MW 2 would become 107
    // instead of staying at 105.
    p.setFlagWord(0, 7);
    p.setInputByte(0, 0);
    ASSERT_EQ(p.cycle(), kStepCycleEnd);
    EXPECT_EQ(p.flagWord(2), 105);
    EXPECT_EQ(p.outputByte(0) & 1, 0);
    EXPECT_EQ(p.c().BStackTiefe, 0);
    EXPECT_FALSE(p.mode() & mode::ANLAUF);
}

TEST(Program, stopAndRunRestartCold)
{
    Plc p;
    loadProgram(p);
    p.cycle();
    p.cycle();
    EXPECT_EQ(p.flagWord(6), 2);
    setStatus(p.e(), 2);
    EXPECT_EQ(p.step(), kStepStopped);
    EXPECT_EQ(p.flagWord(6), 2);
    setStatus(p.e(), 0);
    EXPECT_EQ(p.flagWord(6), 0) << "the cold restart cleared the flags";
    ASSERT_EQ(p.cycle(), kStepCycleEnd);
    EXPECT_EQ(p.flagWord(6), 1);
}

// One call of an integrated FB with its actual parameters.
void callFb(Plc& p, int number, std::initializer_list<uint16_t> parameters)
{
    std::vector<uint16_t> ob1 { SPA_FB(number), SPA(int(parameters.size()) + 1) };
    ob1.insert(ob1.end(), parameters);
    ob1.push_back(BE);
    ASSERT_TRUE(p.load(blocktype::OB, 1, ob1));
    // This restart puts the PLC at the start of the new OB 1 but keeps the flags, which the tests
    // fill before the call; setStatus(0) would clear them.
    EmuWiederanlauf(p.e());
    ASSERT_EQ(p.step(), kStepDone);
}

TEST(IntegratedFb, codeConversions)
{
    Plc p;
    p.setFlagWord(0, 0x1234);
    p.setFlagByte(2, 0x01);
    callFb(p, 240, { L_MW(0), U_M(2, 0), L_MW(4) });
    EXPECT_EQ(int16_t(p.flagWord(4)), -1234);

    // Five decimal digits need two outputs: 32767 gives 3 in the byte and 0x2767 in the word.
    // -32768 is the edge case, since its magnitude does not fit in int16_t.
    const struct {
        int16_t dual;
        uint8_t sign;
        uint8_t bcd2;
        uint16_t bcd1;
    } rows[] = { { -567, 1, 0, 0x0567 }, { 32767, 0, 3, 0x2767 }, { -32768, 1, 3, 0x2768 }, { 0, 0, 0, 0 } };
    for (const auto& r : rows) {
        Plc q;
        q.setFlagWord(0, uint16_t(r.dual));
        // MB 2 starts as 0xFE so that the check also covers the seven bits beside the sign: they
        // must stay 1 whatever bit 0 becomes.
        q.setFlagByte(2, 0xFE);
        callFb(q, 241, { L_MW(0), U_M(2, 0), L_MB(3), L_MW(4) });
        EXPECT_EQ(q.flagByte(2), 0xFE | r.sign) << r.dual;
        EXPECT_EQ(q.flagByte(3), r.bcd2) << r.dual;
        EXPECT_EQ(q.flagWord(4), r.bcd1) << r.dual;
    }
}

TEST(IntegratedFb, divisionWithItsErrorAndOverflow)
{
    Plc p;
    // One PLC serves all the divisions, so their order matters: the results in MW 6 and MW 8 and
    // the bits in MB 4 carry over, which shows what a later call keeps or resets.
    auto divide = [&p](int16_t z1, int16_t z2) {
        p.setFlagWord(0, uint16_t(z1));
        p.setFlagWord(2, uint16_t(z2));
        callFb(p, 243, { L_MW(0), L_MW(2), U_M(4, 0), U_M(4, 1), U_M(4, 2), U_M(4, 3), L_MW(6), L_MW(8) });
    };
    // The quotient is cut towards zero and the remainder takes the dividend's sign: -3 * -2 + 1 =
    // 7.
    divide(7, -2);
    EXPECT_EQ(int16_t(p.flagWord(6)), -3);
    EXPECT_EQ(int16_t(p.flagWord(8)), 1);
    EXPECT_EQ(p.flagByte(4), 0x00);
    divide(7, 0);
    EXPECT_EQ(p.flagByte(4), 0x02) << "FEH";
    EXPECT_EQ(int16_t(p.flagWord(6)), -3) << "the results keep their values";
    divide(6, 3);
    EXPECT_EQ(p.flagByte(4), 0x08) << "FEH 0 again, remainder 0";
    EXPECT_EQ(p.flagWord(6), 2);
    // The true quotient is 32768, one above the int16_t range. Bit 0 reports the overflow and bit
    // 3 the remainder 0, together 0x09, and MW 6 holds the wrapped value 0x8000.
    divide(-32768, -1);
    EXPECT_EQ(p.flagByte(4), 0x09) << "OV for the one quotient that does not fit";
    EXPECT_EQ(p.flagWord(6), 0x8000);
}

TEST(IntegratedFb, print1IncrementsItsOutputWordEveryCall)
{
    Plc p;
    p.program({ SPA_FB(250), SPA(13), U_M(0, 0), U_E(0, 0), U_A(0, 0), L_MB(1), op(0x4A, 1), op(0x4A, 0x81),
        L_MW(2), L_EW(2), op(0x52, 0x84), L_T(3), L_Z(3), 0x1234 });
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(p.cycle(), kStepCycleEnd);
        EXPECT_EQ(p.outputWord(4), i);
    }
}

TEST(IntegratedFb, anUnresolvableParameterEndsTheHandlerQuietly)
{
    Plc p;
    p.setFlagWord(0, 6);
    p.setFlagWord(8, 0x5555);
    // 0x9902 stands where the divisor's operand belongs. The 0x5555 in the remainder's word shows
    // that no result was written there, and the PLC must stay in run.
    callFb(p, 243, { L_MW(0), 0x9902, U_M(4, 0), U_M(4, 1), U_M(4, 2), U_M(4, 3), L_MW(6), L_MW(8) });
    EXPECT_EQ(p.flagWord(8), 0x5555);
    EXPECT_TRUE(p.running());
}

StatusOperand item(uint8_t code, uint16_t address = 0)
{
    StatusOperand s {};
    s.area = code;
    s.codeAddress = address;
    return s;
}

TEST(BlockStatus, registersThenStepOfTwoInstructions)
{
    Plc p;
    p.program({ L_KB(5), L_KB(6) });
    const uint16_t ob1 = EmuBstAdresse(p.c(), blocktype::OB, 1, false);
    StatusOperand items[2] = { item('6'), item('5') };
    // Item '6' asks for the registers and '5' for a step record. They are filled in list order,
    // one per instruction, and the trace is handed over only when both are there.
    ASSERT_EQ(statusBstEin(p.e(), items, 2, blocktype::OB, 1, 0), 1);
    StatusOperand out[2] {};
    uint16_t db = 0xFFFF;
    EXPECT_EQ(statusBstData(p.e(), out, 2, &db), 0) << "nothing recorded yet";
    p.step();
    EXPECT_EQ(statusBstData(p.e(), out, 2, &db), 0);
    p.step();
    ASSERT_EQ(statusBstData(p.e(), out, 2, &db), 1);
    EXPECT_EQ(db, 0);
    // The address is that of the next instruction: L KB 5 takes one word, two bytes, so the record
    // made after it names ob1 + 2.
    EXPECT_EQ(out[0].statementAddress, ob1 + 2);
    EXPECT_EQ(out[0].accu1High, 5);
    EXPECT_EQ(out[0].statusS5, status::ER | status::VKE);
    EXPECT_EQ(out[1].statementAddress, ob1 + 4);
    EXPECT_EQ(out[1].accu1High, 0) << "a step record carries no accumulators";
    EXPECT_EQ(statusBstData(p.e(), out, 2, &db), 0) << "handed over once";
}

TEST(BlockStatus, aGroupIsFilledByOneStep)
{
    Plc p;
    p.program({ L_KB(0x42), T_MW(10), L_KB(1) });
    StatusOperand items[3] = { item('9'), item(0x15, 0xEE0A), item(0xF0) };
    // The last argument sets the trigger as a byte offset in OB 1; 2 is T MW 10. The group is
    // taken after that instruction, so the word at 0xEE0A, MW 10, already holds 0x42.
    ASSERT_EQ(statusBstEin(p.e(), items, 3, blocktype::OB, 1, 2), 1);
    p.step(2);
    StatusOperand out[3] {};
    uint16_t db = 0;
    ASSERT_EQ(statusBstData(p.e(), out, 3, &db), 1);
    EXPECT_EQ(out[1].value, 0x42) << "the word after the instruction at the trigger";
}

TEST(BlockStatus, stepsInACalledBlockAndProcessedWordsAreNotRecorded)
{
    Plc p;
    ASSERT_TRUE(p.load(blocktype::PB, 2, { L_KB(9), L_KB(8), BE }));
    // Six steps yield three records. After the call and the first two steps in PB 2 the next
    // instruction lies outside OB 1, so nothing is recorded; the block end returns to ob1 + 2 and
    // gives the first record.
    p.program({ SPA_PB(2), op(0x4E, 0), U_E(0, 0), L_KB(3) });
    StatusOperand items[3] = { item('6'), item('6'), item('6') };
    ASSERT_EQ(statusBstEin(p.e(), items, 3, blocktype::OB, 1, 0), 1);
    p.step(6); // call, PB 2 (3 steps), B MW 0 with its word, L KB 3
    StatusOperand out[3] {};
    uint16_t db = 0;
    ASSERT_EQ(statusBstData(p.e(), out, 3, &db), 1);
    const uint16_t ob1 = EmuBstAdresse(p.c(), blocktype::OB, 1, false);
    EXPECT_EQ(out[0].statementAddress, ob1 + 2) << "after the block end of PB 2";
    EXPECT_EQ(out[1].statementAddress, ob1 + 6) << "after the processed word, recorded once";
    EXPECT_EQ(out[2].accu1High, 3);
}

TEST(BlockStatus, requestsTheTableCannotHoldAreRefused)
{
    Plc p;
    std::vector<StatusOperand> items(65, item('5'));
    EXPECT_EQ(statusBstEin(p.e(), items.data(), 65, blocktype::OB, 1, 0), 0);
    EXPECT_EQ(statusVarEin(p.e(), items.data(), 65), 0);
    // An unknown code inside a group: armed, and the first pass through the
    // trigger completes an empty trace.
    StatusOperand bad[2] = { item('9'), item(0x99) };
    p.program({ L_KB(1) });
    EXPECT_EQ(statusBstEin(p.e(), bad, 2, blocktype::OB, 1, 0), 0);
    p.step();
    uint16_t db = 0;
    EXPECT_EQ(statusBstData(p.e(), bad, 2, &db), 1);
}

TEST(VariableStatus, valuesByKindAlsoInStop)
{
    Plc p;
    p.setFlagByte(3, 0x77);
    p.setFlagWord(4, 0xBEEF);
    StatusOperand items[3] = { item(0), item(0), item(0) };
    // The kind decides how much is read: 3 gives the byte at 0xEE03, MB 3, and 9 the word at
    // 0xEE04, MW 4.
    items[0].kind = 3;
    items[0].codeAddress = 0xEE03;
    items[1].kind = 9;
    items[1].codeAddress = 0xEE04;
    items[2].kind = 99;
    items[2].codeAddress = 0xEE04;
    items[2].value = 0x1111;
    ASSERT_EQ(statusVarEin(p.e(), items, 3), 1);
    setStatus(p.e(), 2);
    uint8_t running = 1;
    ASSERT_EQ(statusVarData(p.e(), items, 3, &running), 1);
    EXPECT_EQ(running, 0);
    EXPECT_EQ(items[0].value, 0x77);
    EXPECT_EQ(items[1].value, 0xBEEF);
    EXPECT_EQ(items[2].value, 0x1111) << "an unknown kind leaves the value";
    // One exit ends variable status, the next one block status.
    StatusOperand one = item('5');
    // Block status is armed while variable status is still on, so two exits find something to end
    // and the third answers 0.
    statusBstEin(p.e(), &one, 1, blocktype::OB, 1, 0);
    EXPECT_EQ(statusExit(p.e()), 1);
    EXPECT_EQ(p.e().status.StatusBstAktiv, 1u);
    EXPECT_EQ(statusExit(p.e()), 1);
    EXPECT_EQ(statusExit(p.e()), 0);
}

} // namespace
} // namespace tarlon::emulator::test
