#pragma once

// The emulated PLC of a front-end test: "quorldll32.so" loaded by name once
// per test binary, on a shared section of the test process's own, opened
// afresh for each test with its program image in a temporary folder; and
// the Quorl32 language pack of the test, German unless a test asks for
// another.

#include "emulator/frontend/core/EngineLink.h"

#include "platform/ResourcePack.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

namespace tarlon::quorl::test {

// The bound exports; loaded on first use.
const emulator::QuorlApi& quorlApi();

// The language pack "Quorl32GER.DLL" (or another) as the current pack.
class QuorlPack
{
public:
    explicit QuorlPack(const char* library = "Quorl32GER.DLL");
    ~QuorlPack();

private:
    platform::ResourcePack m_pack;
    std::unique_ptr<platform::ScopedResourcePack> m_scope;
};

class QuorlEngineTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    const emulator::QuorlApi& q() const { return quorlApi(); }
    EngineLink link() const { return EngineLink { &quorlApi(), h }; }
    // Creates a DB (type 1) or DX (type 12) with these data words.
    bool createDataBlock(int type, int number, std::initializer_list<uint16_t> words);

    tarlon::test::TempDir dir;
    EmulatorHandle h = nullptr;
    QuorlPack pack;
};

} // namespace tarlon::quorl::test
