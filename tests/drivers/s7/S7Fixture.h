#pragma once

// The S7 drivers against the scripted PC adapter: Tivrel on a pseudo
// terminal or TivrelIP through a LAN adapter listening on loopback, the
// clock running faster, a connection record as the main program fills it
// (own address 0, the CPU at MPI address 2).

#include "LineTestSupport.h"
#include "LoopbackListener.h"
#include "PtyPair.h"
#include "support/PcAdapterPeer.h"

#include "common/DriverEntries.h"
#include "drivers/common/DriverSettings.h"
#include "drivers/common/LanTransport.h"
#include "drivers/common/LineLayer.h"
#include "drivers/s7/S7Link.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tarlon::test {

enum class S7Line
{
    Pty,
    Tcp,
};

inline std::string lineName(const testing::TestParamInfo<S7Line>& info)
{
    return info.param == S7Line::Pty ? "Pty" : "Tcp";
}

class S7Driver : public testing::TestWithParam<S7Line>
{
protected:
    void SetUp() override
    {
        drivers::setLineVirtualTime(false);
        drivers::setLineTimeDivisor(kDriverTimeDivisor);
        if (GetParam() == S7Line::Pty) {
            s7::initDriver(s7::DriverBuild::Tivrel);
            ASSERT_TRUE(m_pty.ok());
            bindComPort(0, m_pty.slavePath());
            peer = std::make_unique<PcAdapterPeer>(m_pty.master(), [this] { m_pty.hangUp(); });
            ag = connectionRecord(0);
        } else {
            s7::initDriver(s7::DriverBuild::TivrelIP);
            m_adapter = std::make_unique<LoopbackListener>(drivers::kLanPortType2);
            ASSERT_TRUE(m_adapter->ok());
            peer = std::make_unique<PcAdapterPeer>([this] { return m_adapter->accept(50); });
            const int32_t port = NewZorbetCom(m_adapter->address().c_str(), 2000, 2000, 5000, 2, 0, 0);
            ASSERT_EQ(port, 128);
            ag = connectionRecord(uint16_t(port));
        }
        ag.PGNr = 2;
    }
    void TearDown() override
    {
        peer->stop();
        WEP(0);
        drivers::setLineTimeDivisor(1);
        s7::initDriver(s7::DriverBuild::Tivrel);
    }

    // Starts the peer and logs on to the adapter.
    void connect()
    {
        peer->start();
        ASSERT_EQ(S5Init(&ag, 0), 1) << std::hex << ag.Fehler;
        ASSERT_TRUE(peer->waitIdle());
        peer->clearLogs();
    }

    bool lan() const { return GetParam() == S7Line::Tcp; }
    // Closing a LAN port releases its adapter binding; the program binds
    // it again before the next opening.
    void rebindLanPort()
    {
        if (lan()) {
            ASSERT_EQ(NewZorbetCom(m_adapter->address().c_str(), 2000, 2000, 5000, 2, 0, 0), ag.Com);
        }
    }

    std::unique_ptr<PcAdapterPeer> peer;
    S7 ag {};

private:
    PtyPair m_pty;
    std::unique_ptr<LoopbackListener> m_adapter;
};

} // namespace tarlon::test
