// The PLC side of AS511, byte for byte, against a scripted programming
// device on a socket pair: the engine opens its end through its port layer
// ("fd:" device) and a thread serves it as the host's loop would.

#include "As511Client.h"
#include "EngineTestSupport.h"

#include "emulator/engine/ComPort.h"
#include "emulator/engine/Interface.h"
#include "emulator/engine/PgLink.h"
#include "emulator/engine/SharedSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tarlon::emulator::test {
namespace {

using namespace mc5;
using namespace as511;
// Handed to the fixture's As511Server; the PgLinkLine tests build their own server with 200
// instead.
constexpr int kCharTimeoutMs = 400;

// Two threads share the PLC here: the test body, which acts as the programming device, and
// m_server, which runs the AS511 server. A test that steps the PLC or changes its status does so
// under a SectionLock.
class PgLink : public testing::Test
{
protected:
    void SetUp() override
    {
        // m_fds[0] becomes the PLC's end of the line and m_fds[1] stays with the scripted device.
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, m_fds), 0);
        pg = As511Client(m_fds[1]);
        ::setenv("TARLON_COM3", ("fd:" + std::to_string(m_fds[0])).c_str(), 1);
        // Port index 2 counts from zero and so belongs to TARLON_COM3. The variable has to be set
        // before this call. The port must hold a descriptor of its own afterwards, because the
        // test closes its copy right after the open.
        ASSERT_EQ(EmuComOpen(2, 9600, 8, 'E', 2), 1);
        ::close(m_fds[0]);
        m_server = std::thread([this] {
            ComPortLine line(2);
            As511Server server(plc.e(), line, kCharTimeoutMs);
            while (!m_stop) {
                // The wait is bounded, so the loop gets back to m_stop even when the device sends
                // nothing; without that the join in TearDown would hang.
                comWaitInput(2, 10);
                server.serve();
            }
        });
    }

    void TearDown() override
    {
        // The order matters: the thread uses port 2 and the PLC until it is joined, so the port
        // may be closed only after the join.
        m_stop = true;
        m_server.join();
        EmuComClose(2);
        ::close(m_fds[1]);
    }

    // Runs steps on the PLC while the server thread may touch it.
    int steps(int n)
    {
        SectionLock lock(plc.e());
        return plc.step(n);
    }

    Plc plc;
    int m_fds[2] = { -1, -1 };
    std::atomic<bool> m_stop { false };
    std::thread m_server;
    // A placeholder without a descriptor; SetUp replaces it once the socket pair exists.
    As511Client pg { -1 };
};

TEST_F(PgLink, systemDataAndMemoryUse)
{
    const Bytes sys = pg.job(0x18, {});
    ASSERT_EQ(sys.size(), 45u);
    EXPECT_EQ(sys[0], 0x00);
    // The answer is one 0x00 and 44 bytes of data, so a word at data offset n starts at index n +
    // 1: offset 14 is read at 15, offset 40 at 41.
    EXPECT_EQ(Bytes(sys.begin() + 15, sys.begin() + 17), word(0xEA00)) << "AdrBS";
    EXPECT_EQ(Bytes(sys.begin() + 41, sys.begin() + 43), word(10)) << "BstKopfLaenge";
    // Both words are 0x8000, where the first block's header would start: the directory test finds
    // PB 3 at 0x800A, which is 0x8000 plus the 10 header bytes.
    EXPECT_EQ(pg.job(0x19, {}), (Bytes { 0x00, 0x80, 0x00, 0x80, 0x00 }));
}

TEST_F(PgLink, directoryPerTypeAndTypesWithoutAList)
{
    ASSERT_TRUE(plc.load(blocktype::PB, 3, { BE }));
    const Bytes pb = pg.job(0x1B, { blocktype::PB });
    ASSERT_EQ(pb.size(), 1u + 512u);
    // After the leading 0x00 each number has a two-byte entry, so number n sits at 1 + 2n, for PB
    // 3 at index 7. The PB list holds 256 entries (512 bytes), the OB list 48 (96 bytes).
    EXPECT_EQ(Bytes(pb.begin() + 7, pb.begin() + 9), word(0x800A)) << "entry of PB 3";
    EXPECT_EQ(pg.job(0x1B, { blocktype::OB }).size(), 1u + 96u);
    EXPECT_EQ(pg.job(0x1B, { blocktype::FX }), (Bytes { 0x00, 0x14 }));
    // A code that is no block type closes its frame as well.
    EXPECT_EQ(pg.job(0x1B, { 3 }), (Bytes { 0x00, 0x14 }));
}

TEST_F(PgLink, blockReadAndInformation)
{
    ASSERT_TRUE(plc.load(blocktype::DB, 7, { 0x1234, 0x1010 }));
    const Bytes block = pg.job(0x06, { blocktype::DB, 7 });
    // The length word counts the header too: 5 header words and 2 data words give 7.
    EXPECT_EQ(block, (Bytes { 0x00, 0x70, 0x70, 0x41, 7, 0, 0, 0, 0, 0, 7, 0x12, 0x34, 0x10, 0x10 }));
    // Searched in the raw characters, since job() returns the telegram with the doubling already
    // undone. Each 0x10 of the data word is sent twice.
    const Bytes fourDle { DLE, DLE, DLE, DLE };
    EXPECT_NE(std::search(pg.received().begin(), pg.received().end(), fourDle.begin(), fourDle.end()),
        pg.received().end())
        << "the data word 0x1010 travels as four DLEs";
    EXPECT_EQ(pg.job(0x06, { blocktype::DB, 8 }), (Bytes { 0x14 }));
    const Bytes info = pg.job(0x1A, { blocktype::DB, 7 });
    // The same header as in the block read, preceded by the block's address 0x800A and without the
    // data words.
    EXPECT_EQ(info, (Bytes { 0x00, 0x80, 0x0A, 0x70, 0x70, 0x41, 7, 0, 0, 0, 0, 0, 7 }));
}

// Announces a block write (job 5 or 8) and, on answer 9, sends the block.
Bytes writeBlock(As511Client& pg, uint8_t job, uint8_t type, uint8_t number, const Bytes& image, uint8_t* answer,
    uint16_t announced = 0)
{
    // A nonzero announced length replaces the real one, so a caller can claim a size that the
    // image does not have.
    const uint16_t words = announced ? announced : uint16_t(image.size() / 2);
    Bytes t;
    // The result tells how far the job came: 0xFF the announcement failed, 0xFE the STX was not
    // acknowledged, 0xFD the job end failed, two bytes are the reply to the data, and empty means
    // the exchange ran through. Empty does not mean that the block was stored; that takes answer 9
    // as well.
    if (!pg.startJob(job) || !pg.sendData({ type, number, uint8_t(words >> 8), uint8_t(words) }, 0x03)
        || !pg.readTelegram(&t) || t.size() != 1)
        return { 0xFF };
    *answer = t[0];
    if (t[0] == 9) {
        Bytes data { 0x00 };
        data.insert(data.end(), image.begin(), image.end());
        pg.sendRaw({ STX });
        if (!pg.expectRaw({ DLE, ACK }))
            return { 0xFE };
        Bytes line;
        // A DLE inside the data is doubled, or the receiver would take it for the start of the
        // closing DLE 0x04.
        for (uint8_t b : data) {
            line.push_back(b);
            if (b == DLE)
                line.push_back(b);
        }
        line.insert(line.end(), { DLE, 0x04 });
        pg.sendRaw(line);
        // Read one by one instead of with expectRaw, so that a refusal reaches the caller as the
        // pair DLE, NAK.
        const int dle = pg.readRaw();
        const int ack = pg.readRaw();
        if (dle != DLE || ack != ACK)
            return { uint8_t(dle), uint8_t(ack) };
    }
    // Any answer other than 9 comes straight here: no data are sent, but the job still has to be
    // ended.
    return pg.jobEnd() ? Bytes {} : Bytes { 0xFD };
}

Bytes pbImage(uint8_t number, std::initializer_list<uint16_t> body)
{
    Bytes image { 0x70, 0x70, blocktype::PB, number, 0x00, 0, 0, 0 };
    // The length is in words and includes the 5 header words, high byte first: a body of two
    // instructions gives 7.
    const uint16_t words = uint16_t(body.size() + 5);
    image.insert(image.end(), { uint8_t(words >> 8), uint8_t(words) });
    for (uint16_t w : body)
        image.insert(image.end(), { uint8_t(w >> 8), uint8_t(w) });
    return image;
}

TEST_F(PgLink, writeBlockNewAndReplacing)
{
    uint8_t answer = 0;
    // Job 8, as the S5 driver creates every block: 9, and the block goes in.
    EXPECT_EQ(writeBlock(pg, 0x08, blocktype::PB, 5, pbImage(5, { L_KB(1), BE }), &answer), Bytes {});
    EXPECT_EQ(answer, 9);
    const uint16_t first = EmuBstAdresse(plc.c(), blocktype::PB, 5, false);
    ASSERT_NE(first, 0);
    EXPECT_EQ(rdWord(plc.c(), first), L_KB(1));
    // The address points behind the 10-byte header, so first - 8 is header byte 2, the type. It
    // was sent as the bare type and is stored as 0x44.
    EXPECT_EQ(rdByte(plc.c(), uint16_t(first - 8)), 0x44);
    // The file has its full length although the block takes just 14 bytes.
    EXPECT_EQ(tarlon::test::readFile(plc.dataFolder() / "S5PROG.BIN").size(), 22528u);

    // Job 5 for the same block: "exists", and no data are read.
    EXPECT_EQ(writeBlock(pg, 0x05, blocktype::PB, 5, pbImage(5, { L_KB(2), BE }), &answer), Bytes {});
    EXPECT_EQ(answer, 5);
    EXPECT_EQ(EmuBstAdresse(plc.c(), blocktype::PB, 5, false), first);

    // Job 8 replaces it.
    EXPECT_EQ(writeBlock(pg, 0x08, blocktype::PB, 5, pbImage(5, { L_KB(3), BE }), &answer), Bytes {});
    EXPECT_EQ(answer, 9);
    const uint16_t second = EmuBstAdresse(plc.c(), blocktype::PB, 5, false);
    // The replacement gets a new place in memory, so an address fetched before a write must not be
    // used after it.
    EXPECT_NE(second, first);
    EXPECT_EQ(rdWord(plc.c(), second), L_KB(3));

    // Integrated blocks and blocks that do not fit.
    EXPECT_EQ(writeBlock(pg, 0x08, blocktype::FB, 240, pbImage(240, { BE }), &answer), Bytes {});
    EXPECT_EQ(answer, 6);
    EXPECT_EQ(writeBlock(pg, 0x05, blocktype::FB, 240, pbImage(240, { BE }), &answer), Bytes {});
    EXPECT_EQ(answer, 6);
    // 0x2C00 words are 22528 bytes, as much as the whole program image, so the block cannot fit;
    // the small image behind it is not sent.
    EXPECT_EQ(writeBlock(pg, 0x08, blocktype::PB, 6, pbImage(6, { BE }), &answer, 0x2C00), Bytes {});
    EXPECT_EQ(answer, 4);
}

TEST_F(PgLink, aBlockWhoseHeaderDoesNotMatchIsRefused)
{
    uint8_t answer = 0;
    const uint16_t free = freiZeiger(plc.c());
    Bytes image = pbImage(6, { BE });
    image[3] = 7; // announced as PB 6, the header says PB 7
    EXPECT_EQ(writeBlock(pg, 0x08, blocktype::PB, 6, image, &answer), (Bytes { DLE, NAK }));
    // The announcement itself was accepted, as the header can be checked only once the data have
    // arrived. The refusal must therefore leave neither number in the directory and the free
    // pointer where it was.
    EXPECT_EQ(answer, 9);
    EXPECT_EQ(EmuBstAdresse(plc.c(), blocktype::PB, 6, false), 0);
    EXPECT_EQ(EmuBstAdresse(plc.c(), blocktype::PB, 7, false), 0);
    EXPECT_EQ(freiZeiger(plc.c()), free);
}

TEST_F(PgLink, memoryReadFromAnOddAddressAndWriteOfFiveBytes)
{
    plc.setFlagByte(1, 0x11);
    plc.setFlagByte(2, 0x22);
    plc.setFlagByte(3, 0x10);
    // The job takes the first and the last address, both included: 0xEE01 to 0xEE03 gives three
    // bytes, which follow five zeros. MB 3 holds 0x10, so the doubling of a DLE is covered too.
    EXPECT_EQ(pg.job(0x04, { 0xEE, 0x01, 0xEE, 0x03 }), (Bytes { 0, 0, 0, 0, 0, 0x11, 0x22, 0x10 }));

    ASSERT_TRUE(pg.startJob(0x03));
    ASSERT_TRUE(pg.sendData({ 0xEE, 0x21, 1, 2, 0x10, 4, 5 }));
    EXPECT_TRUE(pg.jobEnd());
    // MB 32 and MB 38 border the five bytes written to MB 33 to 37. An odd start and an odd count
    // would show a write that works in whole words.
    EXPECT_EQ(plc.flagByte(0x20), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(plc.flagByte(0x21 + i), (Bytes { 1, 2, 0x10, 4, 5 })[i]);
    EXPECT_EQ(plc.flagByte(0x26), 0);
}

TEST_F(PgLink, memoryWriteBeyondTheReceiveBufferIsRefused)
{
    Bytes data { 0xEE, 0x00 };
    data.insert(data.end(), 4097, 0x55);
    ASSERT_TRUE(pg.startJob(0x03));
    EXPECT_FALSE(pg.sendData(data));
    EXPECT_EQ(pg.received().back(), NAK);
    // The part that would have fitted must not be written either.
    EXPECT_EQ(plc.flagByte(0), 0);
}

TEST_F(PgLink, stopAndStartThroughSystemDataWord6)
{
    // The S5 driver's stop: read BS 6 to 9, set bit 0x8000 of the first
    // word, write it back; the start clears it again.
    plc.program({ L_KB(1), T_MB(9) });
    // System data start at 0xEA00 with two bytes per word: BS 6 is at 0xEA0C and BS 9 ends at
    // 0xEA13, which makes 8 bytes after the five leading ones.
    const Bytes bs = pg.job(0x04, { 0xEA, 0x0C, 0xEA, 0x13 });
    ASSERT_EQ(bs.size(), 5u + 8u);
    const uint16_t zustand = uint16_t((bs[5] << 8) | bs[6]);
    EXPECT_EQ(zustand & 0xC000, 0) << "the PLC runs";
    ASSERT_TRUE(pg.startJob(0x03));
    ASSERT_TRUE(pg.sendData({ 0xEA, 0x0C, uint8_t((zustand | 0x8000) >> 8), uint8_t(zustand) }));
    ASSERT_TRUE(pg.jobEnd());
    EXPECT_EQ(steps(1), kStepStopped);

    ASSERT_TRUE(pg.startJob(0x03));
    ASSERT_TRUE(pg.sendData({ 0xEA, 0x0C, uint8_t(zustand >> 8), uint8_t(zustand) }));
    ASSERT_TRUE(pg.jobEnd());
    // The restart takes none of the two steps: both instructions have run afterwards, as MB 9
    // shows.
    EXPECT_EQ(steps(2), kStepDone) << "a cold restart and the program runs again";
    EXPECT_EQ(plc.flagByte(9), 1);
}

TEST_F(PgLink, rejectedJobs)
{
    // An unknown code, and the jobs that need a stopped PLC while it runs.
    uint8_t answer = 0;
    ASSERT_TRUE(plc.load(blocktype::PB, 3, { BE }));
    EXPECT_FALSE(pg.startJob(0x13, &answer));
    EXPECT_EQ(answer, 0x0D);
    EXPECT_FALSE(pg.startJob(0x11, &answer));
    EXPECT_EQ(answer, 0x0D);
    EXPECT_NE(EmuBstAdresse(plc.c(), blocktype::PB, 3, false), 0) << "the reset in RUN deleted a block";
    EXPECT_FALSE(pg.startJob(0x1C, &answer));
    // The same two jobs are answered in stacksAndOverallResetInStop, where the PLC is stopped
    // first.
    EXPECT_FALSE(pg.startJob(0x1D, &answer));

    // A first character other than STX.
    pg.sendRaw({ 0x55 });
    EXPECT_TRUE(pg.expectRaw({ DLE, NAK }));
}

TEST_F(PgLink, stacksAndOverallResetInStop)
{
    ASSERT_TRUE(plc.load(blocktype::PB, 3, { BE }));
    {
        // The server thread may be using the PLC at this moment, so the change to STOP needs the
        // lock.
        SectionLock lock(plc.e());
        setStatus(plc.e(), 2);
    }
    EXPECT_EQ(pg.job(0x1C, {}), (Bytes { 0x00 })) << "no call open";
    const Bytes u = pg.job(0x1D, {});
    ASSERT_EQ(u.size(), 1u + 26u);
    // The last word of the 26 data bytes is AKKU 1.
    EXPECT_EQ(Bytes(u.end() - 2, u.end()), word(akku1(plc.c())));
    ASSERT_TRUE(pg.startJob(0x11));
    ASSERT_TRUE(pg.sendData({}));
    EXPECT_TRUE(pg.jobEnd());
    EXPECT_EQ(EmuBstAdresse(plc.c(), blocktype::PB, 3, false), 0);
    // The overall reset removes loaded blocks but leaves the integrated ones, here FB 240.
    EXPECT_NE(EmuBstAdresse(plc.c(), blocktype::FB, 240, false), 0);
}

TEST_F(PgLink, deleteAndCompress)
{
    ASSERT_TRUE(plc.load(blocktype::PB, 3, { BE }));
    ASSERT_TRUE(plc.load(blocktype::PB, 4, { BE }));
    // Deleted: the end telegram is the answer.
    ASSERT_TRUE(pg.startJob(0x09));
    ASSERT_TRUE(pg.sendData({ blocktype::PB, 3 }));
    EXPECT_TRUE(pg.jobEnd());
    // The block is gone now, and a missing block is answered with 0x14, as in a block read. An
    // integrated block gives 0x06, the same code as on a write.
    EXPECT_EQ(pg.job(0x09, { blocktype::PB, 3 }), (Bytes { 0x14 }));
    EXPECT_EQ(pg.job(0x09, { blocktype::FB, 241 }), (Bytes { 0x06 }));
    plc.e().globals.ZeitbasisFreigabe = 0;
    ASSERT_TRUE(pg.startJob(0x07));
    ASSERT_TRUE(pg.sendData({}));
    EXPECT_TRUE(pg.jobEnd());
    // PB 4 has moved down into the place of PB 3, the first block in user memory.
    EXPECT_EQ(EmuBstAdresse(plc.c(), blocktype::PB, 4, false), 0x8000 + 10);
}

// Jobs 0x80 and 0x81 come without an acceptance telegram.
void statusJob(As511Client& pg, uint8_t code)
{
    pg.sendRaw({ STX });
    // A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_TRUE(pg.expectRaw({ DLE, ACK }));
    pg.sendRaw({ code, DLE, ETX });
    ASSERT_TRUE(pg.expectRaw({ DLE, ACK }));
}

TEST_F(PgLink, variableStatus)
{
    plc.program({ L_KB(1) });
    plc.setFlagByte(5, 0xA5);
    plc.setFlagWord(6, 0x1234);
    ASSERT_TRUE(pg.startJob(0x14));
    // 0x00 and six characters, then per item DLE, kind and address: a
    // byte, a word at an odd address and a word.
    pg.sendRaw({ 0x00, 0x00, 0x00, 0x00, DLE, DLE, 0x3F });
    // Sent raw because these single DLEs separate the items; a DLE that is data would be doubled.
    // The empty sendData afterwards closes the telegram.
    pg.sendRaw({ DLE, 0x32, 0xEE, 0x05, DLE, 0x34, 0xEE, 0x07, DLE, 0x34, 0xEE, 0x06 });
    ASSERT_TRUE(pg.sendData({}));
    Bytes t;
    ASSERT_TRUE(pg.readTelegram(&t));
    EXPECT_EQ(t, (Bytes { 0x10 }));

    statusJob(pg, 0x80);
    ASSERT_TRUE(pg.readTelegram(&t));
    // After three leading bytes, the second being the run flag, each value follows FF FF FF, a
    // word with one more 0x00. MB 5 gives A5. The word at 0xEE07 takes MB 7 and MB 8 and gives 34
    // 00; the one at 0xEE06 gives 12 34.
    EXPECT_EQ(t,
        (Bytes { 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xA5, 0xFF, 0xFF, 0xFF, 0x00, 0x34, 0x00, 0xFF, 0xFF, 0xFF, 0x00,
            0x12, 0x34 }));

    {
        SectionLock lock(plc.e());
        setStatus(plc.e(), 2);
    }
    // The item table stays in force between requests, so it is not sent again.
    statusJob(pg, 0x80);
    ASSERT_TRUE(pg.readTelegram(&t));
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[1], 0x00) << "run flag in STOP";

    statusJob(pg, 0x81);
    ASSERT_TRUE(pg.readTelegram(&t));
    EXPECT_EQ(t, (Bytes { 0x11 }));
    EXPECT_EQ(plc.e().status.StatusVarAktiv, 0u);
}

TEST_F(PgLink, variableStatusWithMoreItemsThanTheTableIsRefused)
{
    ASSERT_TRUE(pg.startJob(0x14));
    pg.sendRaw({ 0x00, 0x00, 0x00, 0x00, DLE, DLE, 0x3F });
    for (int i = 0; i < 65; ++i)
        pg.sendRaw({ DLE, 0x32, 0xEE, uint8_t(i) });
    // The items are sent without looking for a reply; the refusal shows at the end of the
    // telegram, and no part of the table may become active.
    EXPECT_FALSE(pg.sendData({}));
    EXPECT_EQ(pg.received().back(), NAK);
    EXPECT_EQ(plc.e().status.StatusVarAktiv, 0u);
}

TEST_F(PgLink, blockStatusTraceOfTwoInstructions)
{
    plc.program({ L_KB(5), L_KB(6) });
    const uint16_t ob1 = EmuBstAdresse(plc.c(), blocktype::OB, 1, false);
    ASSERT_TRUE(pg.startJob(0x15));
    // Offset, two characters, type OB (0x10, doubled) and number 1, DLE,
    // then the codes: registers, a separating DLE, step.
    pg.sendRaw({ 0x00, 0x00, 0x01, 0x00, DLE, DLE, 0x01, DLE, 0x36, DLE, 0x35 });
    ASSERT_TRUE(pg.sendData({}));
    Bytes t;
    ASSERT_TRUE(pg.readTelegram(&t));
    EXPECT_EQ(t, (Bytes { 0x10 }));

    statusJob(pg, 0x80); // ask for the trace
    // The trace is requested first and filled by these two steps; its telegram is read only after
    // them.
    EXPECT_EQ(steps(2), kStepDone);
    ASSERT_TRUE(pg.readTelegram(&t));
    // Each address is that of the following instruction: L_KB takes one word, so the first entry
    // shows ob1 + 2 with AKKU 1 at 5, the second ob1 + 4.
    const Bytes expected { 0x00, 0x00, 0x00, // data block address
        uint8_t((ob1 + 2) >> 8), uint8_t(ob1 + 2), 0x03, 0x00, 0x00, 0x00, 0x00, 0x05, // registers
        uint8_t((ob1 + 4) >> 8), uint8_t(ob1 + 4), 0x03, 0x00 }; // step
    EXPECT_EQ(t, expected);
    EXPECT_EQ(plc.e().status.StatusBstFertig, 0u);
}

// A line that reports a line error once it is asked the n-th time.
class FaultyLine : public PgLine
{
public:
    // The descriptor is borrowed; the test that opened it closes it.
    FaultyLine(int fd, int faultAt)
        : m_fd(fd)
        , m_faultAt(faultAt)
    {
    }
    bool inputWaiting() override
    {
        int n = 0;
        return ::ioctl(m_fd, FIONREAD, &n) == 0 && n > 0;
    }
    bool waitInput(int timeoutMs) override
    {
        pollfd pfd { m_fd, POLLIN, 0 };
        return ::poll(&pfd, 1, timeoutMs) == 1;
    }
    // The socket is in blocking mode, so this hangs unless input is known to be waiting.
    bool receive(uint8_t* c) override { return ::read(m_fd, c, 1) == 1; }
    bool transmit(uint8_t c) override { return ::write(m_fd, &c, 1) == 1; }
    // Every call counts, and just the call with the number m_faultAt reports the fault; the ones
    // before and after return 0.
    int lineState() override { return ++m_calls == m_faultAt ? m_fault : 0; }

    // -2 stands for a line error; the break test sets -3.
    int m_fault = -2;

private:
    int m_fd;
    int m_faultAt;
    int m_calls = 0;
};

TEST(PgLinkLine, aLineErrorWhileWaitingAnswersNakAndEndsTheJob)
{
    Plc plc;
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    As511Client pg(fds[1], 200);
    pg.sendRaw({ STX });
    // The number depends on how often the server asks for the line state, so a query added to or
    // removed from it shifts the fault to another place.
    FaultyLine line(fds[0], 4); // the wait for the job code
    As511Server server(plc.e(), line, 200);
    // No thread is needed: the STX already waits in the socket, and the replies stay there until
    // the client reads them.
    server.serveJob();
    EXPECT_TRUE(pg.expectRaw({ DLE, ACK, DLE, NAK }));
    // Nothing may follow the DLE NAK; -1 means that no character came.
    EXPECT_EQ(pg.readRaw(), -1);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(PgLinkLine, aBreakStopsSending)
{
    Plc plc;
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    As511Client pg(fds[1], 200);
    pg.sendRaw({ STX });
    FaultyLine line(fds[0], 2); // the send of DLE ACK
    line.m_fault = -3;
    As511Server server(plc.e(), line, 200);
    server.serveJob();
    EXPECT_EQ(pg.readRaw(), -1) << "nothing is sent on a break";
    ::close(fds[0]);
    ::close(fds[1]);
}

} // namespace
} // namespace tarlon::emulator::test
