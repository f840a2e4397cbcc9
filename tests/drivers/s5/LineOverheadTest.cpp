// What the line carries for one block: reading a block of 1 KiB costs its
// 1034 bytes of header and body plus 34 characters of handshake, about
// 1.34 s on the 9600 baud 8E2 line (12 bits a character, 800 characters a
// second).

#include "DriverFixture.h"

using tarlon::test::Bytes;
using tarlon::test::S5Driver;

namespace {

TEST_F(S5Driver, ReadingAOneKilobyteBlockCountsItsBytes)
{
    Bytes body(1024);
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = uint8_t(0x20 + i % 0x50); // no DLE to double
    plc->addBlock(0x04, 12, body);
    connect();
    std::vector<uint8_t> buffer(65534);
    S7BST block {};
    block.Buffer = buffer.data();
    ASSERT_EQ(S5RdBst(&ag, &block, 2, 12, 1), 1) << std::hex << ag.Fehler;
    ASSERT_TRUE(plc->waitIdle());
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 1024), body);

    const size_t payload = 10 + body.size();
    const size_t fromPg = plc->received().size();
    const size_t fromPlc = plc->sent().size();
    // PG: STX and the job code, DLE ACK to three telegrams of the PLC and
    // to the closes of four, the type and number, DLE ETX.
    EXPECT_EQ(fromPg, 18u);
    // PLC: DLE ACK twice, the acceptance (STX SYN DLE ETX), the answer
    // (STX 0x00 header body DLE ETX) and the end (STX DC2 DLE ETX).
    EXPECT_EQ(fromPlc, 2u + 2 + 4 + (1 + 1 + payload + 2) + 4);
    const double seconds = double(fromPg + fromPlc) * 12 / 9600;
    std::printf("block of %zu bytes: %zu bytes on the line (%zu overhead), %.2f s at 9600 baud 8E2\n", payload,
        fromPg + fromPlc, fromPg + fromPlc - payload, seconds);
    EXPECT_LT(seconds, 1.4);
}

// A body full of DLE characters doubles on the line.
TEST_F(S5Driver, DleCharactersDoubleTheirShare)
{
    plc->addBlock(0x04, 13, Bytes(100, 0x10));
    connect();
    std::vector<uint8_t> buffer(65534);
    S7BST block {};
    block.Buffer = buffer.data();
    ASSERT_EQ(S5RdBst(&ag, &block, 2, 13, 1), 1) << std::hex << ag.Fehler;
    ASSERT_TRUE(plc->waitIdle());
    EXPECT_EQ(plc->sent().size(), 2u + 2 + 4 + (1 + 1 + 10 + 200 + 2) + 4);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 100), Bytes(100, 0x10));
}

} // namespace
