// Wire efficiency of a block upload: the bytes on the line for a 16 KB
// block against the fewest that the link procedure needs for the same
// answers. Every round of the upload is four telegrams (the upload job, the
// adapter's confirmation, the CPU's answer with the block bytes, the
// answer's acknowledgement), each announced with STX and accepted with DLE,
// ended with DLE ETX BCC and confirmed with DLE; anything beyond that and
// the doubled DLEs of the data is waste (a repeat, a stray telegram).

#include "S7Fixture.h"

#include <algorithm>
#include <cstdio>

using tarlon::test::Bytes;
using tarlon::test::S7Driver;
using tarlon::test::S7Line;
using namespace tarlon::s7;

namespace {

class S7Wire : public S7Driver
{
};

// Line bytes of one telegram of n data characters: STX, DLE, the data,
// DLE ETX BCC, DLE.
size_t telegram(size_t n)
{
    return 1 + 1 + n + 3 + 1;
}

TEST_P(S7Wire, UploadOf16KbNeedsNoMoreThanTheProcedure)
{
    const size_t imageLength = 16384;
    Bytes body(imageLength - 72);
    uint32_t seed = 12345;
    for (uint8_t& b : body) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    peer->addBlock(0x08, 1, body);
    connect();
    ASSERT_EQ(S5AGStart(&ag), 1); // the PLC connection is open before the count starts
    ASSERT_TRUE(peer->waitIdle());
    peer->clearLogs();
    std::vector<uint8_t> buffer(kBlockBufferSize);
    S7BST block {};
    block.Buffer = buffer.data();
    ASSERT_EQ(S5RdBst(&ag, &block, 4, 1, 1), 1) << std::hex << ag.Fehler;
    ASSERT_TRUE(peer->waitIdle());
    const size_t onLine = peer->received().size() + peer->sent().size();

    const Bytes image = tarlon::test::PcAdapterPeer::blockImage(0x08, 1, body);
    const size_t chunk = size_t(peer->uploadChunk);
    const size_t rounds = (imageLength + chunk - 1) / chunk;
    const size_t h = size_t(answerHeaderSize());
    const size_t ack = size_t(adapterHeaderSize()) + 1;
    // Start: job of 18 parameter bytes, answer of 2 + 16; end: job of 8,
    // answer of 2 + 1; each round: job of 8, answer of 2 + 2 + 4 + c.
    size_t minimum = telegram(h + 18) + telegram(ack) + telegram(h + 2 + 16) + telegram(ack);
    minimum += telegram(h + 8) + telegram(ack) + telegram(h + 2 + 1) + telegram(ack);
    minimum += rounds * (telegram(h + 8) + telegram(ack) + telegram(h + 2 + 2 + 4) + telegram(ack)) + imageLength;
    minimum += size_t(std::count(image.begin(), image.end(), DLE));
    const double perPayload = double(onLine) / double(imageLength);
    const double perPayloadMinimum = double(minimum) / double(imageLength);
    std::printf("[wire] %s: %zu line bytes for %zu block bytes in %zu answers of %zu: %.3f per byte; "
                "the procedure's minimum for these answers %zu (%.3f)\n",
        lan() ? "TivrelIP" : "Tivrel", onLine, imageLength, rounds, chunk, perPayload, minimum, perPayloadMinimum);
    if (!lan()) {
        // The serial line carries the procedure and nothing more (a few
        // sequence bytes or PDU references may be a doubled DLE).
        EXPECT_GE(onLine, minimum);
        EXPECT_LE(onLine, minimum + 2 * rounds);
    } else {
        // The LAN frames add their length prefix to the PC's side.
        EXPECT_LE(perPayload, perPayloadMinimum * 1.25);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, S7Wire, testing::Values(S7Line::Pty, S7Line::Tcp), tarlon::test::lineName);

} // namespace
