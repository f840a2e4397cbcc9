#pragma once

// The S7 CPU that Tessik's tests talk to: the scripted PC adapter with its
// CPU on the far end of a pseudo terminal bound as interface 0, the line
// clock running faster, and the interface settings that reach it (the CPU
// at MPI address 2, a time-out of 1000 ms).

#include "LineTestSupport.h"
#include "PtyPair.h"
#include "support/PcAdapterPeer.h"

#include "common/DriverEntries.h"
#include "drivers/common/LineLayer.h"
#include "drivers/s7/S7Link.h"
#include "tessik/app/LinkedTivrel.h"
#include "tessik/app/TessikAppCore.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarlon::test {

class ScriptedS7Cpu
{
public:
    ScriptedS7Cpu()
    {
        tessik::LinkedTivrel();
        drivers::setLineVirtualTime(false);
        drivers::setLineTimeDivisor(kDriverTimeDivisor);
        s7::initDriver(s7::DriverBuild::Tivrel);
        EXPECT_TRUE(m_pty.ok());
        bindComPort(0, m_pty.slavePath());
        peer = std::make_unique<PcAdapterPeer>(m_pty.master(), [this] { m_pty.hangUp(); });
    }
    ~ScriptedS7Cpu()
    {
        peer->stop();
        WEP(0);
        drivers::setLineTimeDivisor(1);
    }
    ScriptedS7Cpu(const ScriptedS7Cpu&) = delete;
    ScriptedS7Cpu& operator=(const ScriptedS7Cpu&) = delete;

    static tessik::InterfaceSettings settings()
    {
        tessik::InterfaceSettings s;
        s.m_wAGCOM = 0;
        s.m_nSlaveNr = 2;
        s.m_Timeout = 1000;
        s.m_Blockpause = 5;
        s.m_Repeat = 2;
        s.m_wS5Flags = 2;
        return s;
    }

    std::unique_ptr<PcAdapterPeer> peer;

private:
    PtyPair m_pty;
};

} // namespace tarlon::test
