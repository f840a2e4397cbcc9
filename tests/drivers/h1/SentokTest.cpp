// Sentok's virtual line and packet level without a partner.

#include "drivers/h1/PacketIo.h"
#include "drivers/h1/Sentok.h"
#include "platform/LineClock.h"

#include "H1Peers.h"

#include <gtest/gtest.h>

namespace {

using namespace tarlon::h1;

class VirtualLine : public testing::Test
{
protected:
    void SetUp() override { tarlon::platform::setLineTimeDivisor(20); }
    void TearDown() override
    {
        shutdownSentok();
        tarlon::platform::setLineTimeDivisor(1);
    }
};

TEST_F(VirtualLine, OpensAreCountedAndTheLastCloseEndsTheLine)
{
    ASSERT_EQ(H1ComOpen(0, 9600, 8, 'e', 2), 1);
    ASSERT_EQ(H1ComOpen(3, 9600, 8, 'e', 2), 1);
    EXPECT_EQ(H1ComClose(0), 1);
    EXPECT_EQ(H1ComIsInit(7), 1); // one line for every port number
    EXPECT_EQ(H1ComClose(0), 1);
    EXPECT_EQ(H1ComIsInit(0), 0);
    EXPECT_EQ(H1ComClose(0), 1); // no use left: still closes
    EXPECT_EQ(H1ComCloseAll(), -1); // no PG connection was open
}

TEST_F(VirtualLine, TimeOutsCountTheirOwnUnits)
{
    EXPECT_EQ(H1ComSetTimeOut(20), 1000);
    EXPECT_EQ(lineTimeOutMs(), 1000);
    uint8_t c = 0;
    EXPECT_EQ(H1ComWaitC(0, &c, 9), 0); // nothing waits: 9 ticks pass
    EXPECT_EQ(H1ComRxC(0, &c), 0);
}

TEST_F(VirtualLine, ClearingDropsWhatWaitsNotWhatComesAfter)
{
    // The worker does not read jobs while the line is closed: what the
    // driver writes stays in its ring, and Clr drops it.
    EXPECT_EQ(H1ComCInQ(0), 0);
    EXPECT_EQ(H1ComTxC(0, 0x41), 1);
    EXPECT_NE(H1ComClr(0), 0);
    EXPECT_EQ(H1ComTxC(0, 0x42), 1);
    EXPECT_EQ(virtualLineOpenCount(), 0);
}

TEST(PacketFilter, PassesOnlyH1Frames)
{
    std::vector<uint8_t> h1(60, 0);
    h1[14] = 0xFE;
    h1[15] = 0xFE;
    h1[16] = 0x03;
    h1[17] = 0x00;
    struct Case
    {
        const char* name;
        size_t at;
        uint8_t value;
        bool passes;
    };
    for (const Case& k : { Case { "H1 frame", 0, 0, true }, Case { "other DSAP", 14, 0x42, false },
             Case { "other SSAP", 15, 0xAA, false }, Case { "not UI", 16, 0x13, false },
             Case { "active network layer", 17, 0x81, false } }) {
        std::vector<uint8_t> f = h1;
        if (k.at)
            f[k.at] = k.value;
        EXPECT_EQ(filterPasses(f.data(), f.size()), k.passes) << k.name;
    }
    EXPECT_FALSE(filterPasses(h1.data(), 17)); // the program reads past a short frame
    size_t count = 0;
    const FilterInstruction* program = receiveFilter(&count);
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(program[8].k, 0xFFFFFFFFu);
}

TEST(PacketIo, TheAdapterIsSharedAndReleasedByUse)
{
    tarlon::test::FrameWire wire;
    setFrameDeviceOpener([&](const std::string& name) -> std::unique_ptr<FrameDevice> {
        return name == "wire0" ? wire.device(0) : nullptr;
    });
    IsoEngine engine;
    PacketIo io(engine);
    EXPECT_EQ(io.setAdapterName("eth-missing"), 0);
    EXPECT_EQ(io.setAdapterName(std::string(64, 'x')), 0);
    EXPECT_EQ(io.openAdapter(), 0); // none chosen
    ASSERT_EQ(io.setAdapterName("wire0"), 1);
    ASSERT_EQ(io.openAdapter(), 1);
    ASSERT_EQ(io.openAdapter(), 1);
    EXPECT_EQ(io.setAdapterName("wire0"), 0); // not while open
    uint8_t station[6] = {};
    ASSERT_EQ(io.queryStationAddress(station), 0);
    EXPECT_EQ(0, std::memcmp(station, tarlon::test::FrameWire::station(0), 6));
    EXPECT_EQ(io.releaseAdapter(), 0);
    EXPECT_TRUE(io.isOpen());
    EXPECT_EQ(io.releaseAdapter(), 0);
    EXPECT_FALSE(io.isOpen());
    EXPECT_EQ(io.releaseAdapter(), 0); // nothing open: no effect
    setFrameDeviceOpener({});
}

} // namespace
