// DornakIP: the same jobs through a LAN adapter on TCP port 10010.

#include "As511Plc.h"
#include "LineTestSupport.h"
#include "LoopbackListener.h"

#include "common/DriverEntries.h"
#include "drivers/common/LanTransport.h"
#include "drivers/common/LineLayer.h"
#include "drivers/s5/As511.h"

#include <gtest/gtest.h>

#include <thread>

using tarlon::test::As511Plc;
using tarlon::test::Bytes;
namespace line = tarlon::drivers;

namespace {

class DornakIP : public testing::Test
{
protected:
    void SetUp() override
    {
        tarlon::s5::initDriver(tarlon::s5::DriverBuild::DornakIP);
        line::setLineVirtualTime(false);
        line::setLineTimeDivisor(tarlon::test::kDriverTimeDivisor);
        ASSERT_TRUE(adapter.ok());
        plc = std::make_unique<As511Plc>([this] { return adapter.accept(50); });
        const int32_t port = NewZorbetCom(adapter.address().c_str(), 2000, 2000, 5000, 1, 0, 0);
        ASSERT_EQ(port, 128);
        ag = tarlon::test::connectionRecord(uint16_t(port));
    }
    void TearDown() override
    {
        plc->stop();
        WEP(0);
        line::setLineTimeDivisor(1);
        tarlon::s5::initDriver(tarlon::s5::DriverBuild::Dornak);
    }

    tarlon::test::LoopbackListener adapter { line::kLanPortType1 };
    std::unique_ptr<As511Plc> plc;
    S7 ag {};
};

TEST_F(DornakIP, ReadsDirectoryAndBlocksThroughTheAdapter)
{
    const Bytes body(300, 0x10);
    const uint16_t address = plc->addBlock(0x08, 4, body);
    plc->start();
    ASSERT_EQ(S5Init(&ag, 0), 1) << std::hex << ag.Fehler;
    std::vector<uint16_t> list(256);
    ASSERT_EQ(S5RdDir(&ag, 3, list.data(), nullptr), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(list[4], address);
    std::vector<uint8_t> buffer(65534);
    S7BST block {};
    block.Buffer = buffer.data();
    ASSERT_EQ(S5RdBst(&ag, &block, 3, 4, 1), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 300), body);
    EXPECT_EQ(S5Exit(&ag, 0), 1);
}

// Through a LAN adapter the PLC's acknowledgement of a long create telegram
// comes only after the adapter has passed it on at the line's pace; the
// driver allows 250 ms per 128 words and 4 ms per word for it.
TEST_F(DornakIP, CreateAllowsTheAdapterItsForwardingTime)
{
    Bytes created;
    plc->onJob(0x08, [&created](As511Plc& p) {
        Bytes data;
        if (!p.accept() || !p.readPgData(data) || !p.frame({ 9 }))
            return;
        uint8_t c = 0;
        if (!p.readChar(c) || c != 0x02)
            return;
        p.ack();
        // Data up to DLE EOT, acknowledged late.
        for (;;) {
            if (!p.readChar(c))
                return;
            if (c == 0x10) {
                uint8_t next = 0;
                p.readChar(next);
                if (next == 0x04)
                    break;
            }
            created.push_back(c);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(700)); // 7 s on the driver's clock
        p.ack();
        p.finish();
    });
    plc->start();
    ASSERT_EQ(S5Init(&ag, 0), 1) << std::hex << ag.Fehler;
    // 2000 words: (15 x 250 + 8000) / 55 = 213 ticks, 11.7 s on the driver's clock.
    Bytes body(3990, 0x42);
    S7BST block {};
    block.Kennung = 0x04;
    block.Nummer = 20;
    block.LaengeMitKopf = 2000;
    block.Buffer = body.data();
    ASSERT_EQ(S5CreateBst(&ag, &block, 1), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(created.size(), 1u + 10 + 3990);
    EXPECT_EQ(S5SetTimeOut(-1), 81); // set back
}

} // namespace
