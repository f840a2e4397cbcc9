/*
 * Keeps one engine per test process and opens a new emulated PLC on it for each test. The engine
 * is loaded on first use and its shared section is unlinked at process exit. A failed load is
 * remembered and reported by each test that needs the engine. SetUp opens the PLC and starts the
 * front end's connection, and TearDown stops and closes in the reverse order.
 */
#include "QuorlTestEngine.h"

#include "platform/DynamicLibrary.h"

#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace tarlon::quorl::test {

namespace {

std::string sectionName()
{
    return "/tarlon-quorl-test-" + std::to_string(::getpid());
}

struct LoadedEngine
{
    LoadedEngine()
    {
        ::setenv("TARLON_EMULATOR_SHM", sectionName().c_str(), 1);
        // The section name is set before the load, and bind is tried only once the library is in;
        // missing then names what bind could not find.
        loaded = library.load(emulator::kQuorlLibrary) == platform::DynamicLibrary::Status::Loaded
            && api.bind(library, &missing);
    }
    ~LoadedEngine() { ::shm_unlink(sectionName().c_str()); }

    platform::DynamicLibrary library;
    emulator::QuorlApi api;
    std::string missing;
    bool loaded = false;
};

LoadedEngine& engine()
{
    static LoadedEngine e;
    return e;
}

} // namespace

const emulator::QuorlApi& quorlApi()
{
    LoadedEngine& e = engine();
    if (!e.loaded)
        ADD_FAILURE() << "quorldll32.so not bound: " << e.library.error() << e.missing;
    return e.api;
}

QuorlPack::QuorlPack(const char* library)
{
    EXPECT_EQ(m_pack.load(library), platform::ResourcePack::Status::Loaded) << library << ": " << m_pack.error();
    // The scope keeps a pointer to m_pack. It is declared after it and so is destroyed first,
    // while the pack still exists.
    m_scope = std::make_unique<platform::ScopedResourcePack>(&m_pack);
}

QuorlPack::~QuorlPack() = default;

void QuorlEngineTest::SetUp()
{
    ::setenv("TARLON_EMULATOR_DIR", dir.path().c_str(), 1);
    ASSERT_TRUE(engine().loaded) << engine().library.error() << engine().missing;
    // The engine stays loaded between tests, so hooks left by an earlier one must be cleared.
    q().QuorlSetMessageHook(nullptr, nullptr);
    q().QuorlSetTimerHook(nullptr, nullptr, nullptr);
    h = q().QuorlOpen(kQuorlNoPort);
    ASSERT_NE(h, nullptr);
    q().QuorlConnectionStart(h, kQuorlClientFrontEnd);
}

void QuorlEngineTest::TearDown()
{
    if (h)
        q().QuorlConnectionStop(h, 3);
    q().QuorlClose();
}

bool QuorlEngineTest::createDataBlock(int type, int number, std::initializer_list<uint16_t> words)
{
    // The length in words includes 5 for the header and goes low byte first, while the data words
    // go high byte first: three words give 8, stored as 0x08, 0x00.
    uint8_t header[10] = { 0x70, 0x70, uint8_t(type), uint8_t(number), 0, 0, 0, 0, 0, 0 };
    const uint16_t length = uint16_t(words.size() + 5);
    header[8] = uint8_t(length);
    header[9] = uint8_t(length >> 8);
    std::vector<uint8_t> body;
    for (uint16_t w : words)
        body.insert(body.end(), { uint8_t(w >> 8), uint8_t(w) });
    return q().QuorlCreateBst(h, type, number, header, body.data()) == 1;
}

} // namespace tarlon::quorl::test
