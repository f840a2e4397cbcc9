#include "emulator/engine/SharedSection.h"

#include "emulator/engine/Interface.h"
#include "emulator/engine/EngineProcess.h"

#include "platform/Folders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarlon::emulator {

namespace {

// Lock bytes of the object: the gate serialises attaching processes, the
// presence byte is held shared by every attached process, and one byte per
// client bit is held by the process that attached that client.
constexpr off_t kGateByte = 0;
constexpr off_t kPresenceByte = 1;
constexpr off_t kClientByteBase = 8;

struct Mapping
{
    int fd = -1;
    std::string name;
    EngineShared* section = nullptr;
    uint16_t heldBits = 0;
};

Mapping& mapping()
{
    static Mapping m;
    return m;
}

bool ofdLock(int fd, short type, off_t start, bool wait)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = 1;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// Whether another process holds a lock on the byte.
bool heldElsewhere(int fd, off_t start)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return true; // cannot tell: keep the bit
    return fl.l_type != F_UNLCK;
}

void setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

} // namespace

std::string sharedSectionName()
{
    std::string name = platform::environment("TARLON_EMULATOR_SHM");
    if (name.empty())
        name = "/quorldll32-" + std::to_string(::getuid());
    if (name.front() != '/')
        name.insert(name.begin(), '/');
    return name;
}

bool sectionOfThisBuild(const EngineShared& e)
{
    return e.magic == kSectionMagic && e.version == kSectionVersion && e.size == sizeof(EngineShared);
}

void initialiseSection(EngineShared& e)
{
    std::memset(static_cast<void*>(&e), 0, sizeof e);
    e.magic = kSectionMagic;
    e.version = kSectionVersion;
    e.size = sizeof(EngineShared);

    EmuCpuState& c = e.cpu;
    std::memcpy(c.KennungText, "ZQ-EMU \r123\r", 12);
    c.Sys = S7SYSDATEN { 0xF000, 0xF000, 0xEF00, 0xEF80, 0xEE00, 0xEC00, 0xED00, 0xEA00, 0x8B02, 0xD7FF, 0,
        { 0x0200, 0x0200, 0x0200, 0x0200, 0x0200, 0, 0 }, 0x0A00, 0xEF04, 10, 0x0200 };
    // DB, SB, PB, FB, OB; FX and DX have no lists.
    const uint16_t lists[7] = { 0xE400, 0xE200, 0xE000, 0xDE00, 0xDC00, 0, 0 };
    std::memcpy(c.BstListeAdr, lists, sizeof lists);
    c.reserved1 = 1;
    c.FestBstEnde = 0xB000;
    c.FestBstLaenge = 0x4000;
    c.AnwSpeicherAdr = 0x8000;
    c.AnwSpeicherLaenge = 0x5800;
    c.IntBstAdr = 0xD800;
    c.IntBstLaenge = 0x0300;
    e.PgPort = kNoPort;
}

namespace {

// Texts of a refused section, in the engine's language (0 German).
std::string foreignOwnerText(const std::string& name, unsigned uid)
{
    if (engineProcess().language == 0)
        return "Der gemeinsame Speicher " + name + " des emulierten AG geh\xF6rt einem anderen Benutzer (" +
            std::to_string(uid) + ") und wird nicht benutzt.";
    return "The shared memory " + name + " of the emulated PLC belongs to another user (" + std::to_string(uid)
        + ") and is not used.";
}

std::string foreignModeText(const std::string& name, unsigned mode)
{
    char octal[8];
    std::snprintf(octal, sizeof octal, "%04o", mode);
    if (engineProcess().language == 0)
        return "Der gemeinsame Speicher " + name + " des emulierten AG hat die Rechte " + octal +
            " statt 0600 und wird nicht benutzt.";
    return "The shared memory " + name + " of the emulated PLC has mode " + octal + " instead of 0600 and is not used.";
}

// Opens the object, creating it for this user only when there is none. An
// object somebody else made, or one others may read or write, is refused:
// it could deny the PLC to its owner or hand it to a stranger.
int openOwnObject(const std::string& name, std::string* error)
{
    int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600); // whatever the umask left
        return fd;
    }
    if (errno == EEXIST)
        fd = ::shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) {
        const int why = errno;
        struct stat st {};
        if (why == EACCES && ::stat(("/dev/shm" + name).c_str(), &st) == 0 && st.st_uid != ::geteuid())
            setError(error, foreignOwnerText(name, unsigned(st.st_uid)));
        else
            setError(error, "shm_open " + name + ": " + std::strerror(why));
        errno = why;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        setError(error, "fstat " + name + ": " + std::strerror(errno));
        ::close(fd);
        return -1;
    }
    if (st.st_uid != ::geteuid()) {
        setError(error, foreignOwnerText(name, unsigned(st.st_uid)));
        ::close(fd);
        return -1;
    }
    if ((st.st_mode & 07777) != 0600) {
        setError(error, foreignModeText(name, unsigned(st.st_mode & 07777)));
        ::close(fd);
        return -1;
    }
    return fd;
}

// Removes the object's name when no other process has it attached, so that
// the last one to go leaves nothing behind. Holding the gate keeps an
// attaching process out meanwhile; one that opened the object before finds
// it unlinked and opens afresh.
void removeIfLast(int fd, const std::string& name)
{
    bool gate = false;
    for (int i = 0; i < 100 && !(gate = ofdLock(fd, F_WRLCK, kGateByte, false)); ++i)
        ::usleep(10000);
    if (!gate)
        return;
    if (ofdLock(fd, F_WRLCK, kPresenceByte, false))
        ::shm_unlink(name.c_str());
    ofdLock(fd, F_UNLCK, kGateByte, false);
}

// Removes the object when the process ends (or the engine is unloaded)
// and it was the last one attached. The mapping itself stays: another
// thread may still be in the engine.
struct LastDetach
{
    ~LastDetach()
    {
        Mapping& m = mapping();
        if (m.fd >= 0)
            removeIfLast(m.fd, m.name);
    }
};

} // namespace

EngineShared* attachSharedSection(std::string* error)
{
    Mapping& m = mapping();
    if (m.section)
        return m.section;
    static LastDetach atEnd;
    const std::string name = sharedSectionName();
    // A process that was last removes the object under the gate; one that
    // opened it just before finds it unlinked and opens again.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = openOwnObject(name, error);
        if (fd < 0)
            return nullptr;
        auto fail = [&](const std::string& text) -> EngineShared* {
            setError(error, text);
            ::close(fd);
            return nullptr;
        };
        if (!ofdLock(fd, F_WRLCK, kGateByte, true))
            return fail("cannot lock " + name + ": " + std::strerror(errno));
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return fail("fstat " + name + ": " + std::strerror(errno));
        if (st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        const bool first = ofdLock(fd, F_WRLCK, kPresenceByte, false);
        if (first && ::ftruncate(fd, off_t(sizeof(EngineShared))) != 0)
            return fail("cannot size " + name + ": " + std::strerror(errno));
        if (::fstat(fd, &st) != 0 || size_t(st.st_size) < sizeof(EngineShared))
            return fail(name + " belongs to another build of the engine");
        void* p = ::mmap(nullptr, sizeof(EngineShared), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p == MAP_FAILED)
            return fail("mmap " + name + ": " + std::strerror(errno));
        auto* section = static_cast<EngineShared*>(p);
        if (first) {
            initialiseSection(*section);
        } else if (!sectionOfThisBuild(*section)) {
            ::munmap(p, sizeof(EngineShared));
            return fail(name + " belongs to another build of the engine");
        }
        ofdLock(fd, F_RDLCK, kPresenceByte, false);
        ofdLock(fd, F_UNLCK, kGateByte, false);
        m.fd = fd;
        m.name = name;
        m.section = section;
        engineProcess().shared = section;
        return section;
    }
    setError(error, "shm_open " + name + ": " + std::strerror(EAGAIN));
    return nullptr;
}

void detachSharedSection()
{
    Mapping& m = mapping();
    if (!m.section)
        return;
    removeIfLast(m.fd, m.name);
    ::munmap(m.section, sizeof(EngineShared));
    ::close(m.fd); // drops every lock this process held on the object
    m = Mapping {};
    engineProcess().shared = nullptr;
}

void holdClientBit(unsigned bit)
{
    Mapping& m = mapping();
    if (m.fd < 0 || bit >= 16)
        return;
    if (ofdLock(m.fd, F_RDLCK, kClientByteBase + bit, false))
        m.heldBits = uint16_t(m.heldBits | (1u << bit));
}

void releaseClientBit(unsigned bit)
{
    Mapping& m = mapping();
    if (m.fd < 0 || bit >= 16)
        return;
    ofdLock(m.fd, F_UNLCK, kClientByteBase + bit, false);
    m.heldBits = uint16_t(m.heldBits & ~(1u << bit));
}

bool sweepStaleClients(EngineShared& e)
{
    Mapping& m = mapping();
    if (m.fd < 0 || &e != m.section)
        return false;
    bool cleared = false;
    const uint16_t clients = e.cpu.Clients;
    for (unsigned bit = 0; bit < 16; ++bit) {
        const uint16_t mask = uint16_t(1u << bit);
        if (!(clients & mask) || (m.heldBits & mask))
            continue;
        if (heldElsewhere(m.fd, kClientByteBase + bit))
            continue;
        connectionStop(e, mask);
        cleared = true;
    }
    return cleared;
}

bool processAlive(int32_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

uint32_t SectionLock::theLockId = 0;

uint32_t SectionLock::firstId()
{
    static const bool forkHandler = [] {
        // A forked child is a process of its own: it must not take the
        // lock under its parent's id.
        ::pthread_atfork(nullptr, nullptr, [] { theLockId = uint32_t(::getpid()); });
        return true;
    }();
    (void)forkHandler;
    theLockId = uint32_t(::getpid());
    return theLockId;
}

void SectionLock::waitForLock()
{
    std::atomic_ref<uint32_t> word(m_word);
    const uint32_t me = ownId();
    for (unsigned round = 1;; ++round) {
        uint32_t seen = word.load(std::memory_order_relaxed);
        if (seen == 0) {
            if (word.compare_exchange_weak(seen, me, std::memory_order_acquire, std::memory_order_relaxed))
                return;
            continue;
        }
        if (round % 64 == 0 && seen != me && !processAlive(int32_t(seen))) {
            // The holder died inside its work. Every access is bounded, so
            // the state is consistent enough to go on with.
            if (word.compare_exchange_strong(seen, me, std::memory_order_acquire, std::memory_order_relaxed))
                return;
            continue;
        }
        if (round < 64) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        } else if (round < 128) {
            ::sched_yield();
        } else {
            const timespec nap { 0, 50'000 };
            ::nanosleep(&nap, nullptr);
        }
    }
}

} // namespace tarlon::emulator
