// The block services against the scripted CPU, over the pseudo terminal
// and over TCP: block lists in one answer, with follow-up jobs and in
// parts; block information; upload and download of blocks from 1 byte to
// the whole transfer buffer; insert, delete, memory reset, compression,
// RAM to ROM, system status lists and the password.

#include "S7Fixture.h"

#include <algorithm>
#include <numeric>

using tarlon::test::Bytes;
using tarlon::test::PcAdapterPeer;
using tarlon::test::S7Answer;
using tarlon::test::S7Driver;
using tarlon::test::S7Job;
using tarlon::test::S7Line;
using namespace tarlon::s7;

namespace {

class S7Blocks : public S7Driver
{
protected:
    Bytes body(size_t n, uint8_t seed = 1)
    {
        Bytes b(n);
        for (size_t i = 0; i < n; ++i)
            b[i] = uint8_t(seed + i * 7); // every value, DLE included
        return b;
    }
    std::vector<uint16_t> list = std::vector<uint16_t>(0x10000, 0x1111);
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kBlockBufferSize, 0);
};

TEST_P(S7Blocks, DirectoryMarksTheListedNumbers)
{
    peer->addBlock(0x08, 1, body(10));
    peer->addBlock(0x08, 35, body(10));
    peer->addBlock(0x0C, 7, body(10));
    connect();
    ASSERT_EQ(S5RdDir(&ag, 4, list.data(), nullptr), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(list[1], 0xFFFF);
    EXPECT_EQ(list[35], 0xFFFF);
    EXPECT_EQ(list[2], 0x1111); // the caller's entries stay
    // A type without blocks clears the whole list after the first job.
    peer->clearLogs();
    ASSERT_EQ(S5RdDir(&ag, 3, list.data(), nullptr), 1);
    EXPECT_TRUE(std::all_of(list.begin(), list.end(), [](uint16_t w) { return w == 0; }));
    EXPECT_EQ(peer->jobs().size(), 1u);
}

TEST_P(S7Blocks, LongDirectoryComesWithFollowUpJobs)
{
    // 103 blocks: 51, 51 and 1 entries; the last follow-up answer brings
    // the one number that a count of 4 x 103 - 208 bytes still to come
    // would lose.
    for (uint16_t n = 1; n <= 103; ++n)
        peer->addBlock(0x0E, n, body(4));
    connect();
    ASSERT_EQ(S5RdDir(&ag, 3, list.data(), nullptr), 1) << std::hex << ag.Fehler;
    for (uint16_t n = 1; n <= 103; ++n)
        ASSERT_EQ(list[n], 0xFFFF) << n;
    EXPECT_EQ(list[104], 0x1111);
    const auto jobs = peer->jobs();
    ASSERT_EQ(jobs.size(), 5u); // set-up, counts, list, two follow-ups
    EXPECT_EQ(jobs[3].params.size(), 12u);
    EXPECT_EQ(jobs[4].params.size(), 12u);
}

TEST_P(S7Blocks, DirectoryInPartsJoinsTheSplitEntry)
{
    peer->listInParts = true;
    // 4 + 4 x 124 = 500 data bytes: 218, 250 and 32.
    for (uint16_t n = 0; n < 124; ++n)
        peer->addBlock(0x0A, uint16_t(2 * n + 1), body(4));
    connect();
    ASSERT_EQ(S5RdDir(&ag, 0, list.data(), nullptr), 1) << std::hex << ag.Fehler;
    for (uint16_t n = 0; n < 124; ++n)
        ASSERT_EQ(list[2 * n + 1], 0xFFFF) << n;
    EXPECT_EQ(list[2], 0x1111);
}

TEST_P(S7Blocks, BlockInformation)
{
    peer->addBlock(0x0E, 12, body(100));
    connect();
    S7BST info {};
    uint16_t word = 0;
    ASSERT_EQ(S5BstInfo(&ag, &info, 3, 12, &word), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(word, 0xFFFF);
    EXPECT_EQ(info.SynchronMuster[0], 0x70);
    EXPECT_EQ(info.Kennung, 3);
    EXPECT_EQ(info.Nummer, 12);
    EXPECT_EQ(info.PGKennung, 0x84);
    EXPECT_EQ(info.BibNr[0], 0x01);
    EXPECT_EQ(info.LaengeMitKopf, 172);
    // An absent block: refused, the record stays as it was.
    S7BST untouched {};
    untouched.Nummer = 99;
    EXPECT_EQ(S5BstInfo(&ag, &untouched, 3, 13, &word), 0);
    EXPECT_EQ(ag.Fehler, status::PlcRefused);
    EXPECT_EQ(ag.FehlerZeichen, 0xD209);
    EXPECT_EQ(untouched.Nummer, 99);
}

TEST_P(S7Blocks, UploadAndDownloadFromOneByteToTheWholeBuffer)
{
    // Image lengths 73, 222 + 1, 4,072 and 65,534 (the transfer buffer; on
    // the pseudo terminal's slower round trips the test keeps to 4,072).
    std::vector<size_t> sizes = { 1, 151, 4000 };
    if (lan())
        sizes.push_back(kBlockBufferSize - 72);
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        const Bytes b = body(size, uint8_t(size));
        peer->addBlock(0x0C, 5, b);
        if (!peer->waitIdle())
            FAIL();
        if (ag.AGIstInitialisiert == 0)
            connect();
        S7BST block {};
        block.Buffer = buffer.data();
        ASSERT_EQ(S5RdBst(&ag, &block, 5, 5, 1), 1) << std::hex << ag.Fehler;
        EXPECT_EQ(block.LaengeMitKopf, uint16_t(size + 72));
        EXPECT_EQ(block.Kennung, 5);
        const Bytes image = PcAdapterPeer::blockImage(0x0C, 5, b);
        ASSERT_TRUE(std::equal(image.begin(), image.end(), buffer.begin()));

        // The same image back as FC 6.
        tarlon::storeBe16(buffer.data() + 6, 6);
        block.Kennung = 244;
        ASSERT_EQ(S5CreateBst(&ag, &block, 1), 1) << std::hex << ag.Fehler;
        auto lock = peer->lock();
        // The parts go down at even lengths.
        const Bytes& stored = peer->blocks[{ 0x0C, 6 }];
        ASSERT_EQ(stored.size(), ((size + 1) & ~size_t(1)) + 72);
        EXPECT_TRUE(std::equal(b.begin(), b.end(), stored.begin() + 36));
        EXPECT_EQ(stored[5], 0x0C);
        EXPECT_EQ(tarlon::loadBe16(stored.data() + 6), 6);
    }
}

TEST_P(S7Blocks, TwoPartUploadAnswersLandOneAfterTheOther)
{
    peer->uploadInTwoParts = true;
    const Bytes b = body(500);
    peer->addBlock(0x08, 1, b);
    connect();
    S7BST block {};
    block.Buffer = buffer.data();
    ASSERT_EQ(S5RdBst(&ag, &block, 4, 1, 1), 1) << std::hex << ag.Fehler;
    const Bytes image = PcAdapterPeer::blockImage(0x08, 1, b);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), buffer.begin()));
}

TEST_P(S7Blocks, DownloadSegmentsAndTimeStamps)
{
    connect();
    // A 500-byte image: segments of 222, 222 and 56 bytes.
    Bytes image = PcAdapterPeer::blockImage(0x08, 9, body(428));
    image.resize(kBlockBufferSize, 0);
    S7BST block {};
    block.Buffer = image.data();
    ASSERT_EQ(S5WrBst(&ag, &block, 4, 0, 1), 1) << std::hex << ag.Fehler;
    const auto segments = peer->segments();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0], std::make_pair(222, 1));
    EXPECT_EQ(segments[1], std::make_pair(222, 1));
    EXPECT_EQ(segments[2], std::make_pair(56, 0));
    EXPECT_EQ(peer->inserted().back(), std::make_pair(uint8_t(0x08), uint16_t(9)));
    auto lock = peer->lock();
    const Bytes& stored = peer->blocks[{ 0x08, 9 }];
    // No creation date: both stamps are now; the flags of a code block.
    EXPECT_EQ(Bytes(stored.begin() + 16, stored.begin() + 22), Bytes(stored.begin() + 22, stored.begin() + 28));
    EXPECT_NE(Bytes(stored.begin() + 16, stored.begin() + 22), Bytes(6, 0));
    EXPECT_EQ(stored[4], 0x01);
}

TEST_P(S7Blocks, OddDataBlockCodeIsLengthenedBeforeTheRequest)
{
    connect();
    Bytes image = PcAdapterPeer::blockImage(0x0A, 3, body(5));
    image.resize(kBlockBufferSize, 0);
    S7BST block {};
    block.Buffer = image.data();
    ASSERT_EQ(S5WrBst(&ag, &block, 0, 0, 1), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(tarlon::loadBe16(image.data() + 34), 6);
    const auto jobs = peer->jobs();
    auto request = std::find_if(jobs.begin(), jobs.end(), [](const S7Job& j) { return j.function() == 0x1A; });
    ASSERT_NE(request, jobs.end());
    // Load length 6 + 72 and the code length 6.
    EXPECT_EQ(std::string(request->params.begin() + 19, request->params.end()), "1000078000006");
}

TEST_P(S7Blocks, CreateRefusesAnUnknownTypeCode)
{
    connect();
    S7BST block {};
    block.Buffer = buffer.data();
    block.Kennung = 2;
    ag.Fehler = 0x1234;
    EXPECT_EQ(S5CreateBst(&ag, &block, 1), 0);
    EXPECT_EQ(ag.Fehler, 0x1234);
    EXPECT_TRUE(peer->jobs().empty());
}

TEST_P(S7Blocks, DeleteResetCompressAndRamToRom)
{
    peer->addBlock(0x0E, 2, body(10));
    connect();
    EXPECT_EQ(S5DelBst(&ag, 3, 2), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(peer->deleted().size(), 1u);
    EXPECT_EQ(S5DelBst(&ag, 3, 2), 0);
    EXPECT_EQ(ag.Fehler, status::PlcRefused);
    EXPECT_EQ(ag.FehlerZeichen, 0xD209);
    EXPECT_EQ(S5Compress(&ag), 1) << std::hex << ag.Fehler;
    int32_t result = 0;
    const int32_t timeout = S5SetTimeOut(-1);
    EXPECT_EQ(S7RamnachRom(&ag, &result), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(uint32_t(result), 0x00002800u);
    EXPECT_EQ(S5SetTimeOut(-1), timeout);
    EXPECT_EQ(S5ClearAll(&ag), 1) << std::hex << ag.Fehler;
    peer->clearAllCode = 0x8504;
    EXPECT_EQ(S5ClearAll(&ag), 0);
    EXPECT_EQ(ag.Fehler, status::PlcRefused);
}

// RAM to ROM sends the program invocation "_MODU" with its argument "EP"
// as the parameter part of the job, where a CPU reads it (and Wireshark's
// s7comm dissector shows "PI-Service -> _MODU"). It went out as the data
// part of a job with no parameters, which names no service: no CPU copied
// anything.
TEST_P(S7Blocks, RamToRomSendsItsInvocationAsParameters)
{
    connect();
    int32_t result = 0;
    ASSERT_EQ(S7RamnachRom(&ag, &result), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(uint32_t(result), 0x00002800u);
    const S7Job job = peer->jobs().back();
    const Bytes pdu = { 0x32, 0x01, 0x00, 0x00, uint8_t(job.pduRef >> 8), uint8_t(job.pduRef), 0x00, 18, 0x00, 0x00,
        0x28, 0, 0, 0, 0, 0, 0, 0xFD, 0x00, 0x02, 'E', 'P', 0x05, '_', 'M', 'O', 'D', 'U' };
    EXPECT_EQ(job.pdu, pdu);
}

// The CPU's system status lists come with records of their real lengths;
// the buffers the callers give are made for those (the protection record of
// 40 bytes fills the download's 52-byte buffer exactly).
TEST_P(S7Blocks, SystemStatusListsOfRealLengths)
{
    struct Case
    {
        uint16_t id;
        uint16_t index;
        int buffer;
        uint16_t recordLength;
        uint16_t records;
    };
    const Case cases[] = {
        { 0x0132, 4, 52, 40, 1 },
        { 0x0424, 0, 32, 20, 1 },
        { 0x0111, 1, 255, 28, 1 },
        { 0x0014, 0, 255, 8, 7 },
        { 0x0015, 0, 255, 10, 5 },
        { 0x01A0, 0x0030, 1023, 20, 10 },
    };
    connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<uint8_t> answer(size_t(c.buffer) + 4, 0xEE);
        const uint32_t request = tarlon::SystemStatusListRequest(c.id, c.index);
        ASSERT_EQ(S7GetCPUName(&ag, request, answer.data(), c.buffer), 1) << std::hex << ag.Fehler;
        auto word = [&](size_t at) { return uint16_t(answer[at] << 8 | answer[at + 1]); };
        const size_t length = 8u + size_t(c.recordLength) * c.records;
        EXPECT_EQ(word(2), length);
        EXPECT_EQ(word(4), c.id);
        EXPECT_EQ(word(6), c.index);
        EXPECT_EQ(word(8), c.recordLength);
        EXPECT_EQ(word(10), c.records);
        ASSERT_LE(4 + length, size_t(c.buffer));
        EXPECT_EQ(answer[4 + length], 0xEE); // nothing beyond the answer
    }
    // The protection record of an unprotected CPU: no password by
    // parameters, valid level 1.
    uint8_t protection[52] = {};
    ASSERT_EQ(S7GetCPUName(&ag, 0x01320004, protection, 52), 1);
    EXPECT_EQ(protection[17], 0);
    EXPECT_EQ(protection[19], 1);
    // The download asks for the same record before it sends the block.
    peer->clearLogs();
    const Bytes image = PcAdapterPeer::blockImage(0x0C, 3, body(12));
    std::copy(image.begin(), image.end(), buffer.begin());
    S7BST block {};
    block.Buffer = buffer.data();
    block.Kennung = 244;
    ASSERT_EQ(S5CreateBst(&ag, &block, 1), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(peer->jobs().at(0).data, (Bytes { 0xFF, 0x09, 0x00, 0x04, 0x01, 0x32, 0x00, 0x04 }));
}

TEST_P(S7Blocks, SystemStatusListAndPassword)
{
    // The module identification as a CPU answers it: the list's head with
    // the record length (28) and count (1), then the record.
    peer->statusLists[0x00110001] = PcAdapterPeer::statusList(0x0011, 0x0001, 28, { { 0x00, 0x01, 'C', 'P', 'U' } });
    connect();
    uint8_t answer[40] = {};
    ASSERT_EQ(S7GetCPUName(&ag, 0x00110001, answer, 40), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(Bytes(answer, answer + 17),
        (Bytes { 0xFF, 0x09, 0x00, 36, 0x00, 0x11, 0x00, 0x01, 0x00, 28, 0x00, 0x01, 0x00, 0x01, 'C', 'P', 'U' }));
    EXPECT_EQ(peer->jobs().back().data, (Bytes { 0xFF, 0x09, 0x00, 0x04, 0x00, 0x11, 0x00, 0x01 }));
    // A buffer smaller than the answer takes its first bytes.
    uint8_t small[4] = {};
    ASSERT_EQ(S7GetCPUName(&ag, 0x00110001, small, 4), 1);
    EXPECT_EQ(small[3], 36);

    EXPECT_EQ(S7DoPassword(&ag, "SECRET01"), 1);
    EXPECT_EQ(ag.FehlerZeichen, 0);
    // A refused password answers 1: the caller reads the refusal from the
    // error code.
    EXPECT_EQ(S7DoPassword(&ag, "WRONG123"), 1);
    EXPECT_EQ(ag.Fehler, status::PlcRefused);
    EXPECT_EQ(ag.FehlerZeichen, 0xD602);
}

INSTANTIATE_TEST_SUITE_P(Lines, S7Blocks, testing::Values(S7Line::Pty, S7Line::Tcp), tarlon::test::lineName);

} // namespace
