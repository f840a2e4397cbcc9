/*
 * Binds one engine for the whole test process and gives each test a fresh emulated PLC on it. A
 * global test environment loads and binds the engine before the first test and unlinks its shared
 * section after the last. Before each test, SetUp closes an engine that is still open, then loads
 * the driver that stands for the main program. Tests must call connectProgrammingDevice before the
 * block and flag helpers, which all use the line held in ag.
 */
#include "SharedPlcFixture.h"

#include "connection/DriverFiles.h"
#include "platform/DynamicLibrary.h"

#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace tarlon::quorl::test {

namespace {

std::string sectionName()
{
    return "/tarlon-quorl32-test-" + std::to_string(::getpid());
}

class EngineEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        ::setenv("TARLON_EMULATOR_SHM", sectionName().c_str(), 1);
        ASSERT_EQ(library().load(connection::files::kEmulatorEngine), platform::DynamicLibrary::Status::Loaded)
            << library().error();
        std::string missing;
        ASSERT_TRUE(api().bind(library(), &missing)) << missing;
    }
    void TearDown() override { ::shm_unlink(sectionName().c_str()); }

    // A local static is built on first call, so it does not depend on the order in which other
    // files' globals are built.
    static platform::DynamicLibrary& library()
    {
        static platform::DynamicLibrary engine;
        return engine;
    }
    static emulator::QuorlApi& api()
    {
        static emulator::QuorlApi bound;
        return bound;
    }
};

// Runs before main, so the environment is registered before any test starts; googletest owns the
// object and deletes it.
const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new EngineEnvironment);

} // namespace

const emulator::QuorlApi& engineApi()
{
    return EngineEnvironment::api();
}

void SharedPlc::SetUp()
{
    ::setenv("TARLON_EMULATOR_DIR", data.path().c_str(), 1);
    q().QuorlSetTimerHook(nullptr, nullptr, nullptr);
    // Every test starts on a PLC nobody has set up: the first to come opens
    // it afresh.
    if (EmulatorHandle h = q().QuorlGetCPU()) {
        q().QuorlConnectionStop(h, 3);
        q().QuorlSetStatus(q().QuorlOpen(kQuorlNoPort), 0);
        q().QuorlClose();
    }
    ASSERT_EQ(binding.LoadDriver(connection::files::kDornakE), 1);
    ag.Code = kCallerCode;
}

void SharedPlc::TearDown()
{
    binding.UnloadDriver();
    if (EmulatorHandle h = q().QuorlGetCPU())
        q().QuorlConnectionStop(h, 3);
    q().QuorlClose();
}

void SharedPlc::connectProgrammingDevice()
{
    ASSERT_EQ(pg().S5Init(&ag, 0), 1);
}

bool SharedPlc::writeBlock(int type, int number, std::initializer_list<uint16_t> body)
{
    std::vector<uint8_t> bytes;
    for (uint16_t w : body)
        bytes.insert(bytes.end(), { uint8_t(w >> 8), uint8_t(w) });
    // The length counts words and adds 5 for the header: three body words give 8. Each word goes
    // high byte first, 0x1234 as 0x12, 0x34.
    S7BST block { { 0x70, 0x70 }, uint8_t(type), uint8_t(number), 0x00, { 0, 0, 0 }, uint16_t(body.size() + 5),
        bytes.data() };
    return pg().S5CreateBst(&ag, &block, 1) == 1;
}

uint16_t SharedPlc::readFlagWord(int n)
{
    // The driver counts flag words: word n / 2 is MW n.
    uint16_t w = 0xFFFF;
    EXPECT_EQ(pg().S5RdMW(&ag, n / 2, 1, &w), 1);
    return w;
}

bool SharedPlc::plcStoppedForProgrammingDevice()
{
    // The emulated CPU takes outputs only in STOP.
    uint8_t pair[2] = { 0, 0 };
    return pg().S5SetAB(&ag, 2, pair) == 1;
}

} // namespace tarlon::quorl::test
