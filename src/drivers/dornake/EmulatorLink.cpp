#include "drivers/dornake/EmulatorLink.h"

#include "platform/Ticks.h"

#include <chrono>
#include <cstdlib>

namespace tarlon::dornake {

namespace {

// The engine's area letters: 'S' is the S5 address itself, 'B' a BS word
// through the engine's live copy of the BS words.
constexpr int32_t kAbsolute = 'S';
constexpr int32_t kBsWords = 'B';
// The BS words BS 0 to BS 127 lie at AdrBS in the PLC's memory.
constexpr uint32_t kBsBytes = 256;
constexpr uint32_t kMemoryEnd = 0x10000;

} // namespace

EmulatorLink& emulatorLink()
{
    static EmulatorLink link;
    return link;
}

EmulatorLink::~EmulatorLink()
{
    // At the end of the process or the library only the clock stops; the
    // engine forgets a client whose process has gone.
    stopClock();
}

bool EmulatorLink::bindEngine()
{
    if (m_bound)
        return true;
    if (m_library.load(emulator::kQuorlLibrary) != platform::DynamicLibrary::Status::Loaded)
        return false;
    emulator::QuorlApi api;
    if (!api.bind(m_library)) {
        m_library.unload();
        return false;
    }
    m_api = api;
    m_bound = true;
    // At the end of the process the clock stops before the engine's own
    // objects go: handlers run in the reverse order of their registration.
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit([] { emulatorLink().stopClock(); });
    }
    return true;
}

bool EmulatorLink::openLine()
{
    if (!m_bound)
        return false;
    if (!m_attached) {
        // The PLC another program runs is taken as it is; only an engine
        // nobody has set up is opened (which starts its PLC afresh).
        EmulatorHandle h = m_api.QuorlGetCPU();
        if (!h)
            h = m_api.QuorlOpen(kQuorlNoPort);
        if (!h)
            return false;
        m_handle = h;
        m_api.QuorlConnectionStart(h, kQuorlClientProgrammingDevice);
        m_attached = true;
        startClock();
    }
    m_lineOpen = true;
    return true;
}

void EmulatorLink::detach()
{
    m_lineOpen = false;
    stopClock();
    if (m_attached && m_bound) {
        m_api.QuorlConnectionStop(m_handle, kQuorlClientProgrammingDevice);
        m_api.QuorlClose();
    }
    m_attached = false;
    m_handle = nullptr;
}

void EmulatorLink::startClock()
{
    stopClock();
    m_clockStop = false;
    // The engine runs the PLC from its 55 ms clock while the programming
    // device alone is attached.
    m_clock = std::thread([this] {
        std::unique_lock lock(m_clockLock);
        auto next = std::chrono::steady_clock::now();
        while (!m_clockStop) {
            next += std::chrono::milliseconds(platform::kTickMs);
            if (m_clockWake.wait_until(lock, next, [this] { return m_clockStop; }))
                break;
            lock.unlock();
            m_api.TimFn(nullptr, 0, 0, 0);
            lock.lock();
        }
    });
}

void EmulatorLink::stopClock()
{
    if (!m_clock.joinable())
        return;
    {
        std::lock_guard lock(m_clockLock);
        m_clockStop = true;
    }
    m_clockWake.notify_all();
    m_clock.join();
}

S7SYSDATEN EmulatorLink::systemData() const
{
    S7SYSDATEN sys {};
    if (m_handle)
        m_api.QuorlGetAGInfo(m_handle, reinterpret_cast<uint8_t*>(&sys));
    return sys;
}

bool EmulatorLink::inBsWords(uint32_t address, uint32_t base, uint16_t& word)
{
    if (base == 0 || address < base || address >= base + kBsBytes)
        return false;
    word = uint16_t((address - base) / 2);
    return true;
}

bool EmulatorLink::readBytes(uint32_t address, uint8_t* out, uint32_t count) const
{
    if (!m_handle || uint64_t(address) + count > kMemoryEnd)
        return false;
    const uint32_t base = systemData().AdrBS;
    for (uint32_t i = 0; i < count; ++i)
        if (!readByte(address + i, base, out[i]))
            return false;
    return true;
}

bool EmulatorLink::writeBytes(uint32_t address, const uint8_t* in, uint32_t count) const
{
    if (!m_handle || uint64_t(address) + count > kMemoryEnd)
        return false;
    const uint32_t base = systemData().AdrBS;
    for (uint32_t i = 0; i < count; ++i)
        if (!writeByte(address + i, base, in[i]))
            return false;
    return true;
}

bool EmulatorLink::readByte(uint32_t address, uint32_t bsBase, uint8_t& value) const
{
    uint16_t bs = 0;
    if (inBsWords(address, bsBase, bs)) {
        uint16_t w = 0;
        if (!m_api.QuorlRdW(m_handle, kBsWords, 0, bs, &w))
            return false;
        value = (address & 1) ? uint8_t(w) : uint8_t(w >> 8);
        return true;
    }
    return m_api.QuorlRdB(m_handle, kAbsolute, int32_t(address), &value) != 0;
}

bool EmulatorLink::writeByte(uint32_t address, uint32_t bsBase, uint8_t value) const
{
    uint16_t bs = 0;
    if (inBsWords(address, bsBase, bs)) {
        uint16_t w = 0;
        if (!m_api.QuorlRdW(m_handle, kBsWords, 0, bs, &w))
            return false;
        w = (address & 1) ? uint16_t((w & 0xFF00) | value) : uint16_t((w & 0x00FF) | (value << 8));
        return m_api.QuorlWrW(m_handle, kBsWords, 0, bs, w) != 0;
    }
    return m_api.QuorlWrB(m_handle, kAbsolute, int32_t(address), value) != 0;
}

int32_t EmulatorLink::plcState() const
{
    return m_handle ? m_api.QuorlGetStatus(m_handle) : 2;
}

} // namespace tarlon::dornake
