#pragma once

// One emulated PLC shared by the front end and the main program, as on a
// user's desktop: the engine "quorldll32.so" bound by name for the front
// end, and DornakE bound by the connection's driver binding as the main
// program binds it (the programming-device side), on a shared section and a
// program image folder of the test process's own.

#include "connection/ConnectionTestSupport.h"

#include "connection/DriverBinding.h"
#include "emulator/engine/QuorlApi.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tarlon::quorl::test {

// MC5 words of the test programs.
namespace mc5 {
constexpr uint16_t L_MW(int n) { return uint16_t(0x1200 | n); }
constexpr uint16_t T_MW(int n) { return uint16_t(0x1300 | n); }
constexpr uint16_t INC(int n) { return uint16_t(0x1100 | n); }
constexpr uint16_t BE = 0x6500;
constexpr uint16_t kNoInstruction = 0x1A00;
} // namespace mc5

constexpr int kOB = 16;

// The engine of the test process, bound once; its section is removed at the
// end of the run.
const emulator::QuorlApi& engineApi();

class SharedPlc : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    const emulator::QuorlApi& q() { return engineApi(); }
    const DriverApi& pg() { return binding.Api(); }

    // The main program's side: the line to the emulated PLC opened (the
    // engine opened there when nobody has it yet).
    void connectProgrammingDevice();
    // A block written by the programming device, as the main program
    // writes one into the PLC.
    bool writeBlock(int type, int number, std::initializer_list<uint16_t> body);
    // MW n as the programming device reads it.
    uint16_t readFlagWord(int n);
    // The PLC stopped, as the programming device sees it.
    bool plcStoppedForProgrammingDevice();

    tarlon::test::TempDir data;
    connection::test::ScriptedHost host;
    connection::DriverBinding binding { host };
    S7 ag {};
};

} // namespace tarlon::quorl::test
