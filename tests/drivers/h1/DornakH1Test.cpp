// DornakH1 against the emulated PLC behind a communication processor: the
// S5 driver's AS511 runs over Sentok's virtual line, the PG line relays each
// job over the H1 transport, and the processor answers it from the PLC.
// The adapters are joined in memory here; H1NetnsTest runs the same over a
// veth pair between two network namespaces.

#include "DornakH1Fixture.h"

#include <dirent.h>

#include <set>
#include <string>

namespace blocktype = tarlon::emulator::blocktype;
namespace mc5 = tarlon::emulator::test::mc5;
using tarlon::test::FrameFate;
using tarlon::test::FrameWire;

namespace {

// The threads of the process as the kernel lists them, by id.
std::set<std::string> threadIds()
{
    std::set<std::string> ids;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                ids.insert(e->d_name);
        closedir(d);
    }
    return ids;
}

// The threads listed now that were not listed before. A thread that has
// been joined may stay listed for a moment: the join returns as soon as
// the thread has cleared its id, and the kernel drops its entry only when
// it has finished the thread's exit, which on a loaded machine waits for a
// turn on a processor (the check saw one thread too many, and the next
// test, which had counted it at its start, one too few). So the ones left
// are looked at again until they are gone, for at most two seconds: a
// thread that was never ended stays.
std::set<std::string> threadsStartedSince(const std::set<std::string>& before)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        std::set<std::string> started;
        for (const std::string& id : threadIds())
            if (!before.count(id))
                started.insert(id);
        if (started.empty() || std::chrono::steady_clock::now() > deadline)
            return started;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class DornakH1 : public tarlon::test::DornakH1Fixture
{
protected:
    void SetUp() override
    {
        m_threads = threadIds();
        DornakH1Fixture::SetUp();
        tarlon::h1::setFrameDeviceOpener([this](const std::string& name) -> std::unique_ptr<tarlon::h1::FrameDevice> {
            return name == "wire0" ? wire.device(0) : nullptr;
        });
        cp = std::make_unique<tarlon::test::CpPeer>(wire.device(1), plc.e());
        cp->start();
        ASSERT_EQ(H1SetAdapterName("wire0"), 1);
    }
    void TearDown() override
    {
        finish();
        cp.reset();
        tarlon::h1::setFrameDeviceOpener({});
        DornakH1Fixture::TearDown();
        // Nothing the link started is left running.
        EXPECT_EQ(threadsStartedSince(m_threads), std::set<std::string> {});
    }
    void connectAndInit()
    {
        ASSERT_EQ(S5ConnectH1CP(&ag, FrameWire::station(1), nullptr), 1) << std::hex << ag.Fehler;
        ASSERT_EQ(S5Init(&ag, 0), 1) << std::hex << ag.Fehler;
    }

    FrameWire wire;
    std::unique_ptr<tarlon::test::CpPeer> cp;

private:
    std::set<std::string> m_threads;
};

TEST_F(DornakH1, ReadsAndWritesBlocksAndMemoryOfThePlcBehindTheProcessor)
{
    ASSERT_TRUE(plc.load(blocktype::PB, 3, { mc5::L_KB(7), mc5::T_MB(10), mc5::BE }));
    std::vector<uint16_t> big(400);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint16_t(0x1010 + i); // DLEs on the line, more than one DT
    ASSERT_TRUE(plc.load(blocktype::DB, 5, big));
    connectAndInit();
    EXPECT_EQ(ag.Sys.BstKopfLaenge, 10);

    std::vector<uint16_t> list(tarlon::s5::addressListEntries(ag.Sys, 2));
    ASSERT_EQ(S5RdDir(&ag, 2, list.data(), nullptr), 1) << std::hex << ag.Fehler;
    EXPECT_NE(list[3], 0);
    EXPECT_EQ(list[4], 0);

    std::vector<uint8_t> buffer(65534);
    S7BST block {};
    block.Buffer = buffer.data();
    ASSERT_EQ(S5RdBst(&ag, &block, 0, 5, 2), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(block.Nummer, 5);
    EXPECT_EQ(block.LaengeMitKopf, 405);
    uint16_t w = 0;
    std::memcpy(&w, buffer.data() + 2 * 399, 2);
    EXPECT_EQ(w, 0x1010 + 399);

    uint16_t dw[2] = {};
    ASSERT_EQ(S5RdDB(&ag, 5, 0, 2, dw), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(dw[1], 0x1011);

    // A new block, long enough for several parts on the way.
    std::vector<uint8_t> body(600);
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = uint8_t(i % 3 == 0 ? 0x10 : i);
    S7BST fresh {};
    fresh.SynchronMuster[0] = fresh.SynchronMuster[1] = 0x70;
    fresh.Kennung = blocktype::DB;
    fresh.Nummer = 20;
    fresh.PGKennung = 0x80;
    fresh.LaengeMitKopf = uint16_t(5 + body.size() / 2);
    fresh.Buffer = body.data();
    ASSERT_EQ(S5CreateBst(&ag, &fresh, 1), 1) << std::hex << ag.Fehler << " " << ag.FehlerZeichen;
    settle();
    EXPECT_EQ(plc.dataWord(20, 0), 0x1001);
    EXPECT_EQ(plc.dataWord(20, 299), uint16_t((body[598] << 8) | body[599]));

    uint16_t value = 0x0BAD;
    ASSERT_EQ(S5WrDB(&ag, 20, 2, 1, &value), 1) << std::hex << ag.Fehler;
    settle();
    EXPECT_EQ(plc.dataWord(20, 2), 0x0BAD);

    ASSERT_EQ(S5DelBst(&ag, 0, 20), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(S5RdBst(&ag, &block, 0, 20, 1), 0);
}

TEST_F(DornakH1, VariableStatusRunsAsAFollowUpSeries)
{
    plc.setFlagByte(5, 0x5A);
    plc.setFlagWord(16, 0x1234);
    connectAndInit();
    StatusOperand items[2] = {};
    items[0].kind = 3; // MB 5
    items[0].address = 5;
    items[1].kind = 9; // MW 16
    items[1].address = 16;
    ASSERT_EQ(S5StatusInit(&ag, items, 2), 1) << std::hex << ag.Fehler;
    uint8_t state = 0;
    for (int cycle = 0; cycle < 3; ++cycle) {
        ASSERT_EQ(S5StatusVarData(&ag, items, 2, &state), 1) << std::hex << ag.Fehler;
        EXPECT_EQ(items[0].value, 0x5A);
        EXPECT_EQ(items[1].value, 0x1234 + cycle);
        plc.setFlagWord(16, uint16_t(0x1234 + cycle + 1));
    }
    EXPECT_EQ(S5StatusExit(&ag, 0), 1) << std::hex << ag.Fehler;
    // The series has ended: ordinary jobs on memory areas follow.
    uint16_t mw = 0;
    ASSERT_EQ(S5RdMW(&ag, 8, 1, &mw), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(mw, 0x1237);
    uint8_t mb = 0x99;
    ASSERT_EQ(S5WrMB(&ag, 7, 1, &mb), 1) << std::hex << ag.Fehler;
    settle();
    EXPECT_EQ(plc.flagByte(7), 0x99);
}

TEST_F(DornakH1, LostDoubledAndReorderedFramesAreRepaired)
{
    ASSERT_TRUE(plc.load(blocktype::DB, 5, { 0x1111, 0x2222, 0x3333 }));
    struct Case
    {
        const char* name;
        FrameWire::Fault fault;
    };
    int count = 0;
    auto every = [&count](int n, FrameFate fate) {
        return [&count, n, fate](int, const tarlon::test::Frame& f) {
            // Only frames of the job: data and acknowledgements.
            if ((f[19] & 0xF0) != 0xF0 && (f[19] & 0xF0) != 0x60)
                return FrameFate::Pass;
            return ++count % n == 0 ? fate : FrameFate::Pass;
        };
    };
    connectAndInit();
    for (const Case& k : { Case { "lost frames", every(4, FrameFate::Drop) },
             Case { "doubled frames", every(3, FrameFate::Double) },
             Case { "reordered frames", every(5, FrameFate::HoldBack) } }) {
        count = 0;
        wire.setFault(k.fault);
        uint16_t dw[3] = {};
        bool done = false;
        // A lost answer costs the driver its job; the next one runs again.
        for (int attempt = 0; attempt < 3 && !done; ++attempt)
            done = S5RdDB(&ag, 5, 0, 3, dw) == 1;
        EXPECT_TRUE(done) << k.name << " " << std::hex << ag.Fehler;
        EXPECT_EQ(dw[2], 0x3333) << k.name;
    }
    wire.setFault({});
}

TEST_F(DornakH1, APeerThatStopsAnsweringFailsTheJobAndTheLinkRecovers)
{
    ASSERT_TRUE(plc.load(blocktype::DB, 5, { 0x1111 }));
    connectAndInit();
    cp->silent = true;
    S7BST header {};
    uint16_t address = 0;
    // The answer does not come within the answer time-out: by the AS511
    // rules that step fails without a status word of its own.
    EXPECT_EQ(S5BstInfo(&ag, &header, 0, 5, &address), 0);
    EXPECT_TRUE(ag.Fehler == 0 || ag.Fehler == 0x0071 || ag.Fehler == 0x0072) << std::hex << ag.Fehler;
    cp->silent = false;
    bool done = false;
    for (int attempt = 0; attempt < 3 && !done; ++attempt)
        done = S5BstInfo(&ag, &header, 0, 5, &address) == 1;
    EXPECT_TRUE(done) << std::hex << ag.Fehler;
    EXPECT_NE(address, 0);
}

TEST_F(DornakH1, ARefusedOrUnansweredConnectEndsWithItsStatusWord)
{
    tarlon::drivers::setLineTimeDivisor(10); // two waits of ten seconds
    cp->refuseConnect = true;
    EXPECT_EQ(S5ConnectH1CP(&ag, FrameWire::station(1), "PG1"), 0);
    EXPECT_EQ(ag.Fehler, 0x0074);
    EXPECT_GE(cp->crCount, 2);
    cp->refuseConnect = false;
    cp->silent = true;
    EXPECT_EQ(S5ConnectH1CP(&ag, FrameWire::station(1), nullptr), 0);
    EXPECT_EQ(ag.Fehler, 0x0074);
}

TEST_F(DornakH1, AConnectWithoutCreditWaitsForTheProcessorsAk)
{
    cp->ccWithoutCredit = true;
    connectAndInit();
    EXPECT_EQ(ag.Sys.BstKopfLaenge, 10);
}

} // namespace

namespace {

TEST_F(DornakH1, RefusalsWriteTheirOwnStatusWordsAndDecideThePlcTest)
{
    ASSERT_TRUE(plc.load(blocktype::DB, 5, { 0x1111 }));
    connectAndInit();
    S7BST header {};
    uint16_t address = 0;
    EXPECT_EQ(S5BstInfo(&ag, &header, 0, 6, &address), 0);
    EXPECT_EQ(ag.Fehler, 0x0021);
    // A refusal lies in the range after which the next job needs no PLC
    // test: one job only.
    int jobs = cp->jobCount;
    ASSERT_EQ(S5BstInfo(&ag, &header, 0, 5, &address), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(cp->jobCount - jobs, 1);
    // An area access's own word lies in none of the ranges: the PLC is
    // tested first.
    ag.Fehler = 0x0203;
    jobs = cp->jobCount;
    ASSERT_EQ(S5BstInfo(&ag, &header, 0, 5, &address), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(cp->jobCount - jobs, 2);
    uint16_t dw = 0;
    EXPECT_EQ(S5RdDB(&ag, 6, 0, 1, &dw), 0);
    EXPECT_EQ(ag.Fehler, 0x0202); // block read step: no such block
    // The second failing status in a row makes the PLC test send a break
    // first, right after the refused read's last acknowledgement. The break
    // cleared that acknowledgement when the PG line had not read it yet (on
    // a loaded machine), the PLC test failed and the write answered 0x0201,
    // no such block.
    EXPECT_EQ(S5WrDB(&ag, 5, 7, 1, &dw), 0);
    EXPECT_EQ(ag.Fehler, 0x0101); // block write step: beyond the block
}

TEST_F(DornakH1, WithoutAnAdapterTheConnectIsNotEvenSent)
{
    tarlon::h1::shutdownSentok(); // the adapter chosen is forgotten
    EXPECT_EQ(S5ConnectH1CP(&ag, FrameWire::station(1), nullptr), 0);
    EXPECT_EQ(ag.Fehler, 0x0801);
    EXPECT_EQ(cp->crCount, 0);
    EXPECT_EQ(S5SetAdapterName(""), 1); // an empty name changes nothing
    EXPECT_EQ(S5SetAdapterName("no-such-adapter"), 0);
}

} // namespace
