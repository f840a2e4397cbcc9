/*
 * Sets up a real emulator engine for tests and gives them a view of its PLC beside the driver's. A
 * global environment names the shared section, then loads the engine and binds its entry table
 * once per test program. Each EmulatedPlc test opens the PLC through that table before binding
 * DornakE, and tears down in reverse. The block helpers convert between 16-bit words and the
 * engine's bytes: the header's length goes low byte first, body words high byte first.
 */
#include "EmulatorTestSupport.h"

#include "connection/DriverFiles.h"
#include "platform/DynamicLibrary.h"

#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace tarlon::connection::test {

namespace {

std::string sectionName()
{
    // The process id keeps test processes that run at the same time from sharing one section.
    return "/tarlon-dornake-test-" + std::to_string(::getpid());
}

platform::DynamicLibrary& engineLibrary()
{
    // Static, so the library stays loaded while the function pointers in api() are in use.
    static platform::DynamicLibrary library;
    return library;
}

// Registered during static initialisation, before the tests run; GoogleTest owns the object and
// deletes it.
const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new EmulatorEnvironment);

} // namespace

emulator::QuorlApi& EmulatorEnvironment::api()
{
    static emulator::QuorlApi api;
    return api;
}

void EmulatorEnvironment::SetUp()
{
    ::setenv("TARLON_EMULATOR_SHM", sectionName().c_str(), 1);
    ASSERT_EQ(engineLibrary().load(files::kEmulatorEngine), platform::DynamicLibrary::Status::Loaded)
        << engineLibrary().error();
    std::string missing;
    ASSERT_TRUE(api().bind(engineLibrary(), &missing)) << missing;
}

void EmulatorEnvironment::TearDown()
{
    ::shm_unlink(sectionName().c_str());
}

void EmulatedPlc::SetUp()
{
    ::setenv("TARLON_EMULATOR_DIR", data.path().c_str(), 1);
    q().QuorlSetTimerHook(nullptr, nullptr, nullptr);
    h = q().QuorlOpen(kQuorlNoPort);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(binding.LoadDriver(files::kDornakE), 1);
    ag.Code = kCallerCode;
}

void EmulatedPlc::TearDown()
{
    binding.UnloadDriver();
    q().QuorlConnectionStop(h, 3);
    q().QuorlClose();
}

bool EmulatedPlc::create(int type, int number, std::initializer_list<uint16_t> body)
{
    return create(type, number, std::vector<uint16_t>(body));
}

bool EmulatedPlc::create(int type, int number, const std::vector<uint16_t>& body)
{
    uint8_t header[10] = { 0x70, 0x70, uint8_t(type), uint8_t(number), 0, 0, 0, 0 };
    // Counts the five header words too: a body of 3 words gives 8, stored as 08 00.
    const uint16_t words = uint16_t(body.size() + 5);
    header[8] = uint8_t(words);
    header[9] = uint8_t(words >> 8);
    std::vector<uint8_t> bytes;
    for (uint16_t w : body)
        bytes.insert(bytes.end(), { uint8_t(w >> 8), uint8_t(w) });
    bytes.push_back(0);
    return q().QuorlCreateBst(h, type, number, header, bytes.data()) == 1;
}

std::vector<uint16_t> EmulatedPlc::blockWords(int type, int number)
{
    uint8_t header[10] = {};
    // The engine is given no buffer size, so this has room for the largest length a 16-bit word
    // count can state.
    std::vector<uint8_t> body(2 * 65536);
    if (!q().QuorlRdBst(h, type, number, header, body.data()))
        return {};
    const uint16_t words = uint16_t(header[8] | header[9] << 8);
    std::vector<uint16_t> all;
    for (int i = 0; i < 8; i += 2)
        all.push_back(uint16_t(header[i] << 8 | header[i + 1]));
    all.push_back(words);
    // Written as an addition so that a length below five yields no body words instead of wrapping
    // round to a huge count.
    for (uint32_t i = 0; i + 5 < words; ++i)
        all.push_back(uint16_t(body[2 * i] << 8 | body[2 * i + 1]));
    return all;
}

} // namespace tarlon::connection::test
