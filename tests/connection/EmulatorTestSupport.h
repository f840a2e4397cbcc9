#pragma once

// The emulated PLC of a test: a shared section and a program image folder
// of the test process's own, the engine library bound by name for the
// test's view of the PLC, and DornakE bound by the connection's binding.

#include "ConnectionTestSupport.h"

#include "connection/DriverBinding.h"
#include "emulator/engine/QuorlApi.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tarlon::connection::test {

// Block type codes of the emulated CPU.
namespace code {
inline constexpr int DB = 1;
inline constexpr int PB = 4;
inline constexpr int FB = 8;
inline constexpr int OB = 16;
} // namespace code

// The engine's section for this test process; removed at the end.
class EmulatorEnvironment : public testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;
    static emulator::QuorlApi& api();
};

class EmulatedPlc : public testing::Test
{
protected:
    // The PLC started afresh with an empty memory, and DornakE bound.
    void SetUp() override;
    void TearDown() override;

    emulator::QuorlApi& q() { return EmulatorEnvironment::api(); }
    const DriverApi& d() { return binding.Api(); }

    // Creates a block in the PLC from its body words.
    bool create(int type, int number, std::initializer_list<uint16_t> body);
    bool create(int type, int number, const std::vector<uint16_t>& body);
    // The block's words as the PLC holds them, header first.
    std::vector<uint16_t> blockWords(int type, int number);

    tarlon::test::TempDir data;
    ScriptedHost host;
    DriverBinding binding { host };
    EmulatorHandle h = nullptr;
    S7 ag {};
};

} // namespace tarlon::connection::test
