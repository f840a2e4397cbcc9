// Dornak against the emulated PLC: the engine serves the PLC's side of
// AS511 on one end of a pseudo-terminal pair, the driver works on the
// other, as Tarlon reaches the emulator through a serial line.

#include "EngineTestSupport.h"
#include "LineTestSupport.h"
#include "PtyPair.h"

#include "common/DriverEntries.h"
#include "drivers/common/LineLayer.h"
#include "drivers/s5/As511.h"
#include "emulator/engine/PgLink.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace mc5 = tarlon::emulator::test::mc5;
namespace blocktype = tarlon::emulator::blocktype;
namespace line = tarlon::drivers;

namespace {

// The engine's line on the master side of the pair.
class PtyLine final : public tarlon::emulator::PgLine
{
public:
    // The descriptor is borrowed and never closed here. That lets settle() wrap the same one a
    // second time, and it means the PtyPair must outlive each PtyLine.
    explicit PtyLine(int fd)
        : m_fd(fd)
    {
    }
    // Only asks how many characters are waiting and consumes none, so settle() can probe without
    // taking input from the engine. A failed ioctl counts as nothing waiting.
    bool inputWaiting() override
    {
        int n = 0;
        return ::ioctl(m_fd, FIONREAD, &n) == 0 && n > 0;
    }
    // False covers a time-out, a failed poll and a hang-up with no input left; the caller cannot
    // tell them apart.
    bool waitInput(int timeoutMs) override
    {
        pollfd p { m_fd, POLLIN, 0 };
        return ::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN);
    }
    bool receive(uint8_t* c) override { return ::read(m_fd, c, 1) == 1; }
    bool transmit(uint8_t c) override { return ::write(m_fd, &c, 1) == 1; }
    int lineState() override { return 0; }

private:
    int m_fd;
};

class EmulatedPlc : public testing::Test
{
protected:
    void SetUp() override
    {
        tarlon::s5::initDriver(tarlon::s5::DriverBuild::Dornak);
        line::setLineVirtualTime(false);
        // Driver time runs twice as fast as real time: a time-out of 1000 ms on the driver's clock
        // leaves the engine 500 ms to answer.
        line::setLineTimeDivisor(2);
        ASSERT_TRUE(m_pty.ok());
        tarlon::test::bindComPort(0, m_pty.slavePath());
        ag = tarlon::test::connectionRecord(0);
    }
    void TearDown() override
    {
        line::ComCloseAll();
        m_stop = true;
        // A test that stops before serve() has no thread to join. Otherwise the join has to happen
        // here, because the thread uses plc and m_pty, and destroying a joinable std::thread ends
        // the program.
        if (m_host.joinable())
            m_host.join();
        line::setLineTimeDivisor(1);
    }

    // The engine's programming-device port, served as its host does: one
    // job whenever a character waits, then a due block-status trace.
    void serve()
    {
        m_host = std::thread([this] {
            PtyLine pgLine(m_pty.master());
            tarlon::emulator::As511Server server(plc.e(), pgLine, 1650);
            while (!m_stop) {
                // The result is ignored on purpose: serve() also runs after a time-out, so a due
                // trace goes out with no character waiting. The 20 ms also limit how long an idle
                // thread takes to notice m_stop.
                pgLine.waitInput(20);
                m_busy = true;
                server.serve();
                m_busy = false;
            }
        });
        // The thread must already be running, as S5Init needs the engine's answers to succeed.
        ASSERT_EQ(S5Init(&ag, 0), 1) << std::hex << ag.Fehler;
    }

    // The engine applies a write after its last telegram: wait until it is
    // done with the job.
    void settle()
    {
        // Each loop gives up after 400 x 5 ms, about 2 s, without failing the test; the
        // expectations that follow then show the missing result.
        PtyLine probe(m_pty.master());
        for (int i = 0; i < 400 && (m_busy || probe.inputWaiting()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The first loop can end too early: m_busy is read as false, then the engine sets it and
        // takes the last character before inputWaiting() looks. After this pause the flag shows
        // such a job, and the second loop waits for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        for (int i = 0; i < 400 && m_busy; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    tarlon::emulator::test::Plc plc;
    S7 ag {};

private:
    // Written by the engine's thread and read by settle() on the test's thread, hence atomic.
    std::atomic<bool> m_busy { false };
    tarlon::test::PtyPair m_pty;
    std::thread m_host;
    std::atomic<bool> m_stop { false };
};

TEST_F(EmulatedPlc, DirectoryAndBlocksAreRead)
{
    ASSERT_TRUE(plc.load(blocktype::PB, 3, { mc5::L_KB(7), mc5::T_MB(10), mc5::BE }));
    ASSERT_TRUE(plc.load(blocktype::DB, 5, { 0x1111, 0x1010, 0x3333 }));
    serve();
    EXPECT_EQ(ag.Sys.BstKopfLaenge, 10);
    EXPECT_EQ(tarlon::s5::S5CpuKind(ag.Sys), 0);

    std::vector<uint16_t> list(tarlon::s5::addressListEntries(ag.Sys, 2));
    ASSERT_EQ(S5RdDir(&ag, 2, list.data(), nullptr), 1) << std::hex << ag.Fehler;
    // The list is indexed by block number: PB 3 was loaded, so entry 3 holds an address, while
    // entry 4 stays 0 for an absent block.
    EXPECT_NE(list[3], 0);
    EXPECT_EQ(list[4], 0);

    std::vector<uint8_t> buffer(65534);
    S7BST block {};
    block.Buffer = buffer.data();
    ASSERT_EQ(S5RdBst(&ag, &block, 2, 3, 2), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(block.Kennung & 0x3F, blocktype::PB);
    EXPECT_EQ(block.Nummer, 3);
    // Counted in words, header included: the 10 header bytes are 5 words, and the 3 instructions
    // loaded above bring it to 8.
    EXPECT_EQ(block.LaengeMitKopf, 8);
    uint16_t words[3] = {};
    std::memcpy(words, buffer.data(), sizeof words);
    EXPECT_EQ(words[0], mc5::L_KB(7));
    EXPECT_EQ(words[2], mc5::BE);

    S7BST header {};
    uint16_t address = 0;
    ASSERT_EQ(S5BstInfo(&ag, &header, 0, 5, &address), 1) << std::hex << ag.Fehler;
    EXPECT_NE(address, 0);
    uint16_t dw[3] = {};
    ASSERT_EQ(S5RdDB(&ag, 5, 0, 3, dw), 1) << std::hex << ag.Fehler;
    // Both bytes of this word equal DLE, so the value only survives if the doubling is undone on
    // reading.
    EXPECT_EQ(dw[1], 0x1010);
    EXPECT_EQ(S5RdBst(&ag, &block, 2, 4, 1), 0); // absent
    EXPECT_EQ(ag.Fehler, tarlon::s5::status::BlockRefused);
}

TEST_F(EmulatedPlc, BlocksAreCreatedAndReplaced)
{
    ASSERT_TRUE(plc.load(blocktype::DB, 9, { 1, 2 }));
    serve();
    // A new DB 20, its data words with a DLE in them.
    std::vector<uint8_t> body = { 0x12, 0x34, 0x10, 0x10, 0xAB, 0xCD };
    S7BST block {};
    block.SynchronMuster[0] = block.SynchronMuster[1] = 0x70;
    block.Kennung = blocktype::DB;
    block.Nummer = 20;
    block.PGKennung = 0x80;
    // Five header words plus the three data words in body. The length must match the buffer, since
    // the body's size is not passed in any other way.
    block.LaengeMitKopf = 8;
    block.Buffer = body.data();
    ASSERT_EQ(S5CreateBst(&ag, &block, 1), 1) << std::hex << ag.Fehler << " " << ag.FehlerZeichen;
    settle();
    // The body is given high byte first: 0x12, 0x34 becomes data word 0x1234.
    EXPECT_EQ(plc.dataWord(20, 0), 0x1234);
    EXPECT_EQ(plc.dataWord(20, 1), 0x1010);
    EXPECT_EQ(plc.dataWord(20, 2), 0xABCD);

    // Job 8 on an existing block replaces it.
    std::vector<uint8_t> fresh = { 0x55, 0x66 };
    block.Nummer = 9;
    // Five header words and one data word, so the replacement is shorter than the two-word DB 9
    // loaded at the start.
    block.LaengeMitKopf = 6;
    block.Buffer = fresh.data();
    ASSERT_EQ(S5CreateBst(&ag, &block, 1), 1) << std::hex << ag.Fehler << " " << ag.FehlerZeichen;
    settle();
    EXPECT_EQ(plc.dataWord(9, 0), 0x5566);

    // Data words written in place.
    uint16_t value = 0x0BAD;
    ASSERT_EQ(S5WrDB(&ag, 20, 2, 1, &value), 1) << std::hex << ag.Fehler;
    settle();
    EXPECT_EQ(plc.dataWord(20, 2), 0x0BAD);

    ASSERT_EQ(S5DelBst(&ag, 0, 20), 1) << std::hex << ag.Fehler;
    std::vector<uint8_t> buffer(65534);
    S7BST read {};
    read.Buffer = buffer.data();
    // No settle() is needed after the delete: the engine handles one job at a time, so this read
    // is served only once the deletion is done.
    EXPECT_EQ(S5RdBst(&ag, &read, 0, 20, 1), 0);
}

TEST_F(EmulatedPlc, VariableStatusFollowsTheFlags)
{
    ASSERT_TRUE(plc.load(blocktype::DB, 2, { 0, 0x4711 }));
    plc.setFlagByte(5, 0x5A);
    plc.setFlagWord(16, 0x1234);
    serve();
    StatusOperand items[3] = {};
    items[0].kind = 3; // MB 5
    items[0].address = 5;
    items[1].kind = 9; // MW 16
    items[1].address = 16;
    items[2].kind = 6; // DB 2, DW 1
    items[2].dbNumber = 2;
    items[2].address = 1;
    // The operand list is handed over once; each S5StatusVarData call below then fetches current
    // values for it until S5StatusExit ends the status.
    ASSERT_EQ(S5StatusInit(&ag, items, 3), 1) << std::hex << ag.Fehler;
    uint8_t run = 0;
    ASSERT_EQ(S5StatusVarData(&ag, items, 3, &run), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(items[0].value, 0x5A);
    EXPECT_EQ(items[1].value, 0x1234);
    EXPECT_EQ(items[2].value, 0x4711);

    // Changed between two fetches without a new S5StatusInit, so a value kept from the first fetch
    // would fail. The low byte 0x10 also sends a DLE through the answer.
    plc.setFlagWord(16, 0x0010);
    ASSERT_EQ(S5StatusVarData(&ag, items, 3, &run), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(items[1].value, 0x0010);
    EXPECT_EQ(S5StatusExit(&ag, 0), 1) << std::hex << ag.Fehler;

    // Memory areas through the same line.
    uint16_t mw = 0;
    // S5RdMW counts in words where the status operand counted in bytes: word 8 begins at flag byte
    // 16, the flag word set to 0x0010 above.
    ASSERT_EQ(S5RdMW(&ag, 8, 1, &mw), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(mw, 0x0010);
    uint8_t mb = 0x99;
    ASSERT_EQ(S5WrMB(&ag, 7, 1, &mb), 1) << std::hex << ag.Fehler;
    settle();
    EXPECT_EQ(plc.flagByte(7), 0x99);
}

} // namespace
