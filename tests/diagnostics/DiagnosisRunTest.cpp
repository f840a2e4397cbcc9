// The online diagnosis against the scripted PLC: the trace of an operand
// through the running program, the stop cause of a stopped PLC, and the
// ways a run ends.

#include "DiagnosisFixture.h"

#include "blocks/BlockTypes.h"
#include "diagnostics/Mc5Patterns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace tarlon::diagnostics::test {
namespace {

constexpr int kObSlot = 4;
constexpr int kPbSlot = 2;


class DiagnosisRun : public DiagnosisTest
{
protected:
    DiagnosisRun()
    {
        fake.observable.insert({ kObSlot, 1 });
        host.operand = OperandChoice { "A4.0", "", "", "" };
    }
    // The lines of a trace from OB 1's "= A 4.0" with the wanted state 1.
    std::vector<std::string> traceLines(std::vector<std::string> conditions)
    {
        std::vector<std::string> lines { text(25002), text(25009), text(25010), "A  4.0 ought to be 1",
            text(25011), text(25012), text(25013) };
        lines.insert(lines.end(), conditions.begin(), conditions.end());
        return lines;
    }
    std::string text(uint32_t id) const { return DiagnosisTest::text(id); }
    std::vector<std::string> texts(std::initializer_list<uint32_t> ids) const
    {
        std::vector<std::string> out;
        for (uint32_t id : ids)
            out.push_back(text(id));
        return out;
    }
    void run()
    {
        CDiagnosis diagnosis(host);
        diagnosis.Run(nullptr, std::nullopt);
    }
    tarlon::test::FakePlc::Area inputs = tarlon::test::FakePlc::Area::Inputs;
};

// OB 1: U E 0.0, U E 0.1, = A 4.0 with E 0.1 at 0: the trace ends at the
// input scan, which has no writer, and lists it with the state 1.
TEST_F(DiagnosisRun, TheInputThatKeepsTheOutputOffIsListed)
{
    put(BlockType::OB, 1, { 0xC000, 0xC100, 0xD884, 0x6500 }, 0x0100);
    fake.area(inputs)[0] = 0x01;
    run();
    EXPECT_EQ(host.shown, traceLines({ "E  0.1 ought to be 1" }));
    EXPECT_EQ(host.sampledOperand, "A4.0");
    // The run opened the connection and closed it again; no status job
    // stays armed.
    EXPECT_EQ(host.opens, 1);
    EXPECT_EQ(host.closes, 1);
    EXPECT_EQ(fake.openJobs, 0);
    EXPECT_FALSE(host.busy);
}

TEST_F(DiagnosisRun, ANegatedScanOfASetInputOughtToBeZero)
{
    put(BlockType::OB, 1, { 0xC000, 0xE100, 0xD884, 0x6500 }, 0x0100);
    fake.area(inputs)[0] = 0x03;
    run();
    EXPECT_EQ(host.shown, traceLines({ "E  0.1 ought to be 0" }));
}

// A flag scanned twice in the output's chain: its one writer enters the
// condition list once, and a writer in a block that is never called is
// listed apart, unexamined.
TEST_F(DiagnosisRun, AWriterEntersOnceAndWritersOfUncalledBlocksStandApart)
{
    connect();
    put(BlockType::OB, 1, { 0xC000, 0x9801, 0x8001, 0x8001, 0xD884, 0x6500 }, 0x0100);
    put(BlockType::PB, 2, { 0xC000, 0xD884, 0x6500 }, 0x0200);
    // The assignment to M 1.0 ends the chain before it.
    fake.statusByte[{ kObSlot, 1, 1 }] = 0x01;
    CDiagnosis diagnosis(host);
    diagnosis.SetPlcDocument(&plc);
    DiagOperand op { 0x42 | kWantsOneKind, 4, 0 };
    EXPECT_TRUE(diagnosis.TraceOperand(op, 0));
    int flagWriters = 0;
    for (const DiagNode& n : diagnosis.ConditionList())
        if (n.code[0] == 0x9801)
            ++flagWriters;
    EXPECT_EQ(flagWriters, 1);
    ASSERT_EQ(diagnosis.UnobservableList().size(), 1u);
    EXPECT_EQ(diagnosis.UnobservableList()[0].blockType, BlockType::PB);
    diagnosis.AddLocationList(diagnosis.UnobservableList());
    EXPECT_EQ(diagnosis.Messages().back(), "PB 2, address 0001");
}

// M 11.0 is the low byte of MW 10, which a transfer fills from a constant.
TEST_F(DiagnosisRun, AFlagFedByAConstantGivesItsLocationAndTheConstant)
{
    put(BlockType::OB, 1, { 0x3040, 0x1234, 0x130A, 0x6500 }, 0x0100);
    fake.accu[{ kObSlot, 1, 0 }] = 0x1234;
    host.operand = OperandChoice { "M11.0", "", "", "" };
    run();
    const std::vector<std::string> expected { text(25002), text(25009), text(25010), "M  11.0 ought to be 1",
        text(25011), text(25012), text(25013), "OB 1, address 0000:", "KH 1234: bit 0 ought to be 1" };
    EXPECT_EQ(host.shown, expected);
}

TEST_F(DiagnosisRun, TheWaysARunEnds)
{
    put(BlockType::OB, 1, { 0xC000, 0xC100, 0xD884, 0x6500 }, 0x0100);

    // No PLC document: the message alone.
    host.plcDocument = nullptr;
    run();
    EXPECT_EQ(host.shown, texts({ 25000 }));
    host.plcDocument = &plc;

    // No connection.
    host.connectionWorks = false;
    run();
    EXPECT_EQ(host.shown, texts({ 25000 }));
    EXPECT_FALSE(host.busy);
    host.connectionWorks = true;

    // Another job holds the connection: nothing happens.
    host.busy = true;
    host.shown.clear();
    fake.clearCalls();
    run();
    EXPECT_TRUE(host.shown.empty());
    EXPECT_TRUE(fake.calls().empty());
    host.busy = false;

    // Cancel in the operand dialog; a failed close is told at the end.
    host.operand.reset();
    host.closeWorks = false;
    run();
    EXPECT_EQ(host.shown, texts({ 25002, 25001 }));
    host.closeWorks = true;

    // An open connection stays open; the line is flushed first.
    connect();
    host.opens = 0;
    host.closes = 0;
    fake.clearCalls();
    run();
    EXPECT_EQ(host.opens, 0);
    EXPECT_EQ(host.closes, 0);
    EXPECT_EQ(host.ag.AGIstInitialisiert, 1);
    EXPECT_EQ(fake.callCount("S5FlushCom"), 1);

    // Block status gets no answer for OB 1: the dialogs never come.
    fake.observable.clear();
    host.askedOperand = "-";
    run();
    EXPECT_EQ(host.shown, texts({ 25002, 25003, 25004, 25005, 25006, 25007 }));
    EXPECT_EQ(host.askedOperand, "-");
    EXPECT_EQ(fake.openJobs, 0);
}

TEST_F(DiagnosisRun, TheChosenOperandIsCutAndKeptForTheNextRun)
{
    put(BlockType::OB, 1, { 0xC000, 0xC100, 0xD884, 0x6500 }, 0x0100);
    host.operand = OperandChoice { "a 4.0      Q", "", "", "" };
    {
        CDiagnosis diagnosis(host);
        diagnosis.Run(&plc, std::string("E 1.0"));
    }
    EXPECT_EQ(host.askedOperand, "E 1.0");
    EXPECT_EQ(host.askedContext, &plc);
    EXPECT_EQ(host.sampledOperand, "A4.0");
    // The display field's operand wins over the typed text.
    host.operand = OperandChoice { "x", "E0.1", "START", "start button" };
    run();
    EXPECT_EQ(host.askedOperand, "a 4.0      Q");
    EXPECT_EQ(host.sampledOperand, "E0.1");
    run();
    EXPECT_EQ(host.askedOperand, "E0.1");
}

// A PLC without OB 1 and PB 1 is traced without the entry probe; with no
// cyclic program to watch, its writers are all told apart as unobservable.
TEST_F(DiagnosisRun, WithoutOb1AndPb1ThereIsNoEntryProbe)
{
    put(BlockType::PB, 3, { 0xC000, 0xC100, 0xD884, 0x6500 }, 0x0100);
    fake.observable = { { kPbSlot, 3 } };
    run();
    EXPECT_EQ(host.sampledOperand, "A4.0");
    const std::vector<std::string> expected { text(25002), text(25009), text(25010), "A  4.0 ought to be 1",
        text(25011), text(25014), text(25015), text(25016), text(25017), "PB 3, address 0002" };
    EXPECT_EQ(host.shown, expected);
}

TEST_F(DiagnosisRun, BlockStatusOfOneInstruction)
{
    connect();
    put(BlockType::FB, 2, { 0x3203, 0xC000, 0x3D05, 0x6500 }, 0x0100);
    put(BlockType::PB, 4, { 0xC000, 0x3004 }, 0x0200);
    fake.observable = { { 3, 2 }, { kPbSlot, 4 } };
    CDiagnosis diagnosis(host);
    diagnosis.SetPlcDocument(&plc);
    DiagNode node;
    node.blockType = BlockType::FB;
    node.blockNumber = 2;
    // A data word load in an FB watches the word of the DX-style data item.
    EXPECT_NE(diagnosis.ReadInstructionStatus(node, 0, 2), kNoStatus);
    EXPECT_EQ(fake.lastItem.kind, 17);
    EXPECT_EQ(fake.lastItem.address, 3);
    // A scan in mode 1 asks for the status byte alone.
    fake.statusByte[{ 3, 2, 1 }] = 0x06;
    EXPECT_EQ(diagnosis.ReadInstructionStatus(node, 1, 1), 0x06);
    EXPECT_EQ(fake.lastItem.kind, 21);
    // Calls, positions past the end and unknown modes ask nothing.
    const int jobs = fake.statusJobs;
    EXPECT_EQ(diagnosis.ReadInstructionStatus(node, 2, 1), kNoStatus);
    EXPECT_EQ(diagnosis.ReadInstructionStatus(node, 9, 1), kNoStatus);
    EXPECT_EQ(diagnosis.ReadInstructionStatus(node, 1, 5), kNoStatus);
    EXPECT_EQ(fake.statusJobs, jobs);
    // A refused job and a PLC that never answers give no status.
    fake.failNext("S5StatusBstInit", 0x40);
    EXPECT_EQ(diagnosis.ReadInstructionStatus(node, 1, 1), kNoStatus);
    EXPECT_FALSE(diagnosis.ProbeBlockStatus(BlockType::OB, 7));
    EXPECT_EQ(fake.openJobs, 0);

    // A two-word instruction cut short by the block's end: nothing read
    // past it.
    const NodeList loads = diagnosis.FindInstructions(0x3004, false, kNoValue);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].code, (std::array<uint16_t, 3> { 0x3004, 0, 0 }));
    EXPECT_EQ(loads[0].address, 0x0200u + 2);
    // The last hit first, and the first byte alone when asked.
    const NodeList scans = diagnosis.FindInstructions(0xC000, true, kNoValue);
    ASSERT_EQ(scans.size(), 2u);
    EXPECT_NE(scans[0].blockType, scans[1].blockType);
    EXPECT_GT(scans[0].seq, scans[1].seq);
    ASSERT_NE(diagnosis.FindBlockAtAddress(0x0105), nullptr);
    EXPECT_EQ(diagnosis.FindBlockAtAddress(0x0105)->type, BlockType::FB);
    EXPECT_EQ(diagnosis.FindBlockAtAddress(0x0190), nullptr);
}

TEST_F(DiagnosisRun, TheCauseOfAStop)
{
    put(BlockType::OB, 1, { 0xC000, 0x6500 }, 0x0100);
    put(BlockType::PB, 3, { 0x2005, 0x2002, 0x7803, 0x0007, 0x7803, 0x1108, 0x7003, 0x6500 }, 0x0200);
    put(BlockType::DB, 2, { 0, 0 }, 0x0300);
    auto setWord = [](std::vector<uint8_t>& b, size_t at, uint16_t w) { std::memcpy(b.data() + at, &w, 2); };

    struct Row
    {
        const char* what;
        uint16_t headerLength;
        uint16_t second;
        std::function<void(DiagnosisPlc&)> setUp;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        { "a stop request hides the later causes", 5, 0x0006,
            [&](DiagnosisPlc& p) { setWord(p.ustack, 8, 0x8400); }, texts({ 25018, 25019, 25020 }) },
        { "a STP at a block end lists every STP of the program", 5, 0x0006,
            [&](DiagnosisPlc& p) {
                setWord(p.ustack, 8, 0x0400);
                setWord(p.ustack, 26, 0x6500);
            },
            { text(25018), text(25021), "PB 3, address 0006" } },
        { "a STP elsewhere names its place", 5, 0x0006,
            [&](DiagnosisPlc& p) {
                setWord(p.ustack, 8, 0x0400);
                setWord(p.ustack, 24, 0x0206);
                p.ustack[34] = 3;
                p.ustack[36] = BlockType::PB;
                setWord(p.ustack, 38, 6);
            },
            { text(25018), text(25022), "PB 3, address 0006" } },
        { "a transfer error lists the missing DB and DX only", 5, 0x0006,
            [&](DiagnosisPlc& p) { setWord(p.ustack, 8, 0x1000); },
            { text(25018), text(25024), text(25025), "PB 3, address 0000", "PB 3, address 0002" } },
        { "the second cause word", 5, 0x0006, [&](DiagnosisPlc& p) { setWord(p.ustack, 4, 0x0400); },
            texts({ 25018, 25043, 25044 }) },
        { "an unreadable stack", 5, 0x0006, [&](DiagnosisPlc& p) { p.stackFails = true; },
            texts({ 25018, 25000 }) },
        { "a CPU without the plain stack reads the short one", 10, 0x00FF, [](DiagnosisPlc&) { },
            texts({ 25018, 25054 }) },
        // The extended form: BS 6 without its bit 0x10 when nothing else
        // is set.
        { "the extended form's mode switch", 5, 0x0002, [](DiagnosisPlc&) { }, texts({ 25018, 25038 }) },
        { "the extended form's STP names the block holding the address", 5, 0x0002,
            [](DiagnosisPlc& p) {
                p.systemWords[5] = 0x0200;
                p.systemWords[6] = 0x0010;
                p.ustackEx[44 / 2] = 0x0104;
            },
            { text(25018), text(25022), "OB 1, address 0104" } },
        { "an address no block holds gives no place", 5, 0x0002,
            [](DiagnosisPlc& p) {
                p.systemWords[5] = 0x0200;
                p.systemWords[6] = 0x0010;
                p.ustackEx[44 / 2] = 0x0900;
            },
            texts({ 25018, 25022 }) },
    };
    for (const Row& r : rows) {
        fake.systemData().BstKopfLaenge = r.headerLength;
        fake.systemData().ZweiteCPUKennung = r.second;
        fake.ustack.assign(320, 0);
        fake.ustackEx.assign(64, 0);
        fake.systemWords.assign(16, 0);
        fake.stackFails = false;
        // STOP as the CPU class reads it.
        if (r.second != 0x0002)
            fake.systemWords[6] = 0xC000;
        r.setUp(fake);
        host.shown.clear();
        run();
        EXPECT_EQ(host.shown, r.lines) << r.what;
    }
}

} // namespace
} // namespace tarlon::diagnostics::test
