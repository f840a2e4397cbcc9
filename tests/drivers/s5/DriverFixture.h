#pragma once

// The S5 driver against the scripted PLC on a pseudo terminal: Dornak's
// state as at load, serial port 0 bound to the terminal, the clock running
// faster, a connection record as the main program fills it.

#include "As511Plc.h"
#include "LineTestSupport.h"
#include "PtyPair.h"

#include "common/DriverEntries.h"
#include "drivers/common/DriverSettings.h"
#include "drivers/common/LineLayer.h"
#include "drivers/s5/As511.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarlon::test {

class S5Driver : public testing::Test
{
protected:
    void SetUp() override
    {
        s5::initDriver(s5::DriverBuild::Dornak);
        drivers::setLineVirtualTime(false);
        drivers::setLineTimeDivisor(kDriverTimeDivisor);
        ASSERT_TRUE(m_pty.ok());
        bindComPort(kPort, m_pty.slavePath());
        plc = std::make_unique<As511Plc>(m_pty.master(), [this] { m_pty.hangUp(); });
        ag = connectionRecord(kPort);
    }
    void TearDown() override
    {
        drivers::ComCloseAll();
        plc->stop();
        drivers::setLineTimeDivisor(1);
    }

    // Starts the PLC and opens the line with a PLC test.
    void connect()
    {
        plc->start();
        ASSERT_EQ(S5Init(&ag, 0), 1) << std::hex << ag.Fehler;
        ASSERT_TRUE(plc->waitIdle());
        plc->clearLogs();
    }

    static constexpr uint16_t kPort = 0;
    std::unique_ptr<As511Plc> plc;
    S7 ag {};

private:
    PtyPair m_pty;
};

} // namespace tarlon::test
