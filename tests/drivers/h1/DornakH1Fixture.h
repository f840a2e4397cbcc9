#pragma once

// DornakH1 in the test's own process: the S5 driver in its H1 build over
// the entries of Sentok, an emulated PLC, and time running faster.

#include "H1Peers.h"

#include "EngineTestSupport.h"

#include "common/DriverEntries.h"
#include "drivers/common/LineLayer.h"
#include "drivers/common/VirtualLine.h"
#include "drivers/h1/Sentok.h"
#include "drivers/s5/As511.h"
#include "drivers/s5/SentokLine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace tarlon::test {

class DornakH1Fixture : public testing::Test
{
protected:
    static constexpr uint32_t kTimeDivisor = 4;

    void SetUp() override
    {
        const drivers::VirtualLine line = s5::sentokLine();
        drivers::setVirtualLine(&line);
        s5::initDriver(s5::DriverBuild::DornakH1);
        drivers::setLineVirtualTime(false);
        drivers::setLineTimeDivisor(kTimeDivisor);
        ag = S7 {};
        ag.Code = kCallerCode;
    }

    void finish()
    {
        S5Exit(&ag, 0);
        drivers::ComCloseAll();
        h1::shutdownSentok();
    }

    void TearDown() override
    {
        drivers::setVirtualLine(nullptr);
        s5::initDriver(s5::DriverBuild::Dornak);
        drivers::setLineTimeDivisor(1);
    }

    // The PLC applies a write after its last telegram.
    static void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

    emulator::test::Plc plc;
    S7 ag {};
};

} // namespace tarlon::test
