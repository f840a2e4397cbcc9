/*
 * Moves H1 frames between an Ethernet interface and the transport engine. openPacketSocket yields
 * a bound raw socket with the filter on it; PacketIo holds one such device, counts its users and
 * runs a receive thread from the first use to the last release. That thread passes matching frames
 * to the engine and drives its timers, while sending goes out through sendPacket on the caller's
 * thread. The device pointer changes under the engine's lock, and the thread is joined before the
 * device goes.
 */
#include "drivers/h1/PacketIo.h"

#include "drivers/h1/IsoTransport.h"
#include "platform/LineClock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace tarlon::h1 {

namespace {

// A mismatch jumps to the rejecting instruction at index 9: the test at index 1 skips 7 (1 + 1 +
// 7), the one at index 3 skips 5. Inserting or removing an instruction means recounting these
// distances and the tens used as its length in this file.
constexpr FilterInstruction kFilter[10] = {
    { 0x0030, 0, 0, 14 }, // the DSAP
    { 0x0015, 0, 7, 0xFE },
    { 0x0030, 0, 0, 15 }, // the SSAP
    { 0x0015, 0, 5, 0xFE },
    { 0x0030, 0, 0, 16 }, // LLC control: UI
    { 0x0015, 0, 3, 0x03 },
    { 0x0030, 0, 0, 17 }, // network layer: inactive
    { 0x0015, 0, 1, 0x00 },
    { 0x0006, 0, 0, 0xFFFFFFFF }, // the whole frame
    { 0x0006, 0, 0, 0 }, // rejected
};

constexpr const char* kMarkerName = "/H1Driver";
constexpr uint32_t kReceiveWaitMs = 110;

class PacketSocket final : public FrameDevice
{
public:
    PacketSocket(int fd, int index, std::string name)
        : m_fd(fd)
        , m_index(index)
        , m_name(std::move(name))
    {
    }
    ~PacketSocket() override { ::close(m_fd); }

    int receive(uint8_t* buffer, size_t capacity, int timeoutMs) override
    {
        pollfd p { m_fd, POLLIN, 0 };
        const int ready = ::poll(&p, 1, timeoutMs);
        if (ready < 0)
            return errno == EINTR ? 0 : -1;
        if (ready == 0)
            return 0;
        sockaddr_ll from {};
        socklen_t fromLength = sizeof from;
        // Readiness from poll does not guarantee that a frame is still there, so the read must not
        // block; otherwise the thread could hang past its timeout, and stopReceiver with it. A
        // frame longer than capacity is cut to it.
        const ssize_t n = ::recvfrom(m_fd, buffer, capacity, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0)
            return errno == EAGAIN || errno == EINTR ? 0 : -1;
        // Directed frames only, and never the station's own.
        if (from.sll_pkttype != PACKET_HOST)
            return 0;
        return int(n);
    }

    // The destination is read from the first six bytes of the frame, so the caller must pass at
    // least a full address. A partial send counts as a failure.
    int send(const uint8_t* frame, size_t n) override
    {
        sockaddr_ll to {};
        to.sll_family = AF_PACKET;
        to.sll_ifindex = m_index;
        to.sll_halen = 6;
        std::memcpy(to.sll_addr, frame, 6);
        const ssize_t sent = ::sendto(m_fd, frame, n, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        return sent == ssize_t(n) ? 0 : -1;
    }

    bool stationAddress(uint8_t out[6]) override
    {
        // By name: the socket may live in another network namespace than
        // the thread that asks.
        ifreq request {};
        std::snprintf(request.ifr_name, IFNAMSIZ, "%s", m_name.c_str());
        if (::ioctl(m_fd, SIOCGIFHWADDR, &request) != 0 || request.ifr_hwaddr.sa_family != ARPHRD_ETHER)
            return false;
        std::memcpy(out, request.ifr_hwaddr.sa_data, 6);
        return true;
    }

private:
    int m_fd;
    int m_index;
    std::string m_name;
};

FrameDeviceOpener& opener()
{
    static FrameDeviceOpener o;
    return o;
}

std::unique_ptr<FrameDevice> openDevice(const std::string& name)
{
    if (opener())
        return opener()(name);
    return openPacketSocket(name);
}

} // namespace

std::unique_ptr<FrameDevice> openPacketSocket(const std::string& name)
{
    // IFNAMSIZ counts the terminating zero, so 15 characters is the longest name accepted.
    if (name.empty() || name.size() >= IFNAMSIZ)
        return nullptr;
    const unsigned index = ::if_nametoindex(name.c_str());
    if (index == 0)
        return nullptr;
    const int fd = ::socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETH_P_802_2));
    if (fd < 0)
        return nullptr;
    // From here the device owns fd, so the early returns below close it.
    auto device = std::make_unique<PacketSocket>(fd, int(index), name);
    sockaddr_ll at {};
    at.sll_family = AF_PACKET;
    at.sll_protocol = htons(ETH_P_802_2);
    at.sll_ifindex = int(index);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0)
        return nullptr;
    // sock_fprog takes a non-const pointer, hence the copy. Frames may already be queued before
    // the filter is attached, which is why receiveLoop runs filterPasses on what it gets.
    sock_filter program[10];
    for (size_t i = 0; i < 10; ++i)
        program[i] = sock_filter { kFilter[i].code, kFilter[i].jt, kFilter[i].jf, kFilter[i].k };
    sock_fprog filter { 10, program };
    ::setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &filter, sizeof filter);
#ifdef PACKET_IGNORE_OUTGOING
    // Spares the thread copies of frames sent by this host; where the option is absent, receive()
    // drops them by their packet type.
    const int on = 1;
    ::setsockopt(fd, SOL_PACKET, PACKET_IGNORE_OUTGOING, &on, sizeof on);
#endif
    // The adapter must be an Ethernet one: its station address says so.
    uint8_t station[6];
    if (!device->stationAddress(station))
        return nullptr;
    return device;
}

void setFrameDeviceOpener(FrameDeviceOpener o)
{
    opener() = std::move(o);
}

std::vector<std::string> ethernetInterfaces()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", error)) {
        const std::string name = entry.path().filename().string();
        if (name == "lo")
            continue;
        std::ifstream type(entry.path() / "type");
        int kind = 0;
        if (type >> kind && kind == ARPHRD_ETHER)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

const FilterInstruction* receiveFilter(size_t* count)
{
    if (count)
        *count = 10;
    return kFilter;
}

bool filterPasses(const uint8_t* frame, size_t n)
{
    uint32_t a = 0;
    for (size_t pc = 0; pc < 10;) {
        const FilterInstruction& in = kFilter[pc];
        switch (in.code) {
        case 0x0030:
            // k is an index, so a 17-byte frame fails at the load of byte 17 even if everything
            // before it matched.
            if (in.k >= n)
                return false; // a load past the frame ends the program with 0
            a = frame[in.k];
            ++pc;
            break;
        // A jump counts from the next instruction: at pc 7 a match goes to 8 and passes, a
        // mismatch goes to 9 and is rejected.
        case 0x0015: pc += 1 + (a == in.k ? in.jt : in.jf); break;
        case 0x0006: return in.k != 0;
        default: return false;
        }
    }
    return false;
}

struct PacketIo::Receiver
{
    std::thread thread;
    std::atomic<bool> run { false };
};

PacketIo::PacketIo(IsoEngine& engine)
    : m_engine(engine)
    , m_receiver(std::make_unique<Receiver>())
{
}

PacketIo::~PacketIo()
{
    closeAll();
}

bool PacketIo::testAdapter(const std::string& name)
{
    return openDevice(name) != nullptr;
}

bool PacketIo::findAdapter()
{
    for (const std::string& name : ethernetInterfaces()) {
        if (testAdapter(name)) {
            m_adapterName = name;
            return true;
        }
    }
    m_adapterName.clear();
    return false;
}

int PacketIo::setAdapterName(const std::string& name)
{
    if (m_device || name.size() > 63 || !testAdapter(name))
        return 0;
    m_adapterName = name;
    return 1;
}

int PacketIo::openAdapter()
{
    if (m_device) {
        startReceiver();
        ++m_uses;
        return 1;
    }
    if (m_adapterName.empty())
        return 0;
    std::unique_ptr<FrameDevice> device = openDevice(m_adapterName);
    if (!device)
        return 0;
    uint8_t station[6];
    if (!m_stationValid) {
        if (!device->stationAddress(station))
            return 0;
        std::memcpy(m_station, station, 6);
        m_stationValid = true;
    }
    {
        // Senders hold this lock, so they see either no device or a complete one.
        std::lock_guard guard(m_engine.lock());
        m_device = std::move(device);
    }
    // A failure leaves -1 here and does not stop the opening; releaseAdapter then skips the
    // unlink.
    m_marker = ::shm_open(kMarkerName, O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    // The thread reads m_device without a lock, so it may start only once the device is in place.
    startReceiver();
    ++m_uses;
    return 1;
}

int PacketIo::releaseAdapter()
{
    if (!m_device)
        return 0;
    if (m_uses <= 0)
        return -1;
    // With two uses the first release returns 0 and leaves the device open.
    if (--m_uses > 0)
        return 0;
    // The join comes first because receiveLoop uses m_device without the lock; dropping the device
    // earlier would leave the thread working on a destroyed object.
    stopReceiver();
    {
        // Frames are sent under the engine's lock.
        std::lock_guard guard(m_engine.lock());
        m_device.reset();
    }
    if (m_marker >= 0) {
        ::close(m_marker);
        ::shm_unlink(kMarkerName);
        m_marker = -1;
    }
    return 0;
}

void PacketIo::closeAll()
{
    if (!m_device)
        return;
    // However many uses are left, 3 for instance, a single release then ends them.
    m_uses = 1;
    releaseAdapter();
}

int PacketIo::sendPacket(const uint8_t* frame, size_t n)
{
    if (!m_device || n > kMaxFrame)
        return -1;
    return m_device->send(frame, n);
}

int PacketIo::queryStationAddress(uint8_t out[6])
{
    if (!m_stationValid) {
        if (!m_device || !m_device->stationAddress(m_station))
            return -1;
        m_stationValid = true;
    }
    std::memcpy(out, m_station, 6);
    return 0;
}

void PacketIo::startReceiver()
{
    if (m_receiver->run)
        return;
    // Assigning to a joinable std::thread terminates the program, so a thread that has ended is
    // joined first.
    if (m_receiver->thread.joinable())
        m_receiver->thread.join();
    m_receiver->run = true;
    m_receiver->thread = std::thread([this] { receiveLoop(); });
}

void PacketIo::stopReceiver()
{
    m_receiver->run = false;
    if (m_receiver->thread.joinable())
        m_receiver->thread.join();
}

void PacketIo::receiveLoop()
{
    std::vector<uint8_t> frame(kMaxFrame);
    while (m_receiver->run) {
        const int n = m_device->receive(frame.data(), frame.size(), platform::lineRealWaitMs(kReceiveWaitMs));
        if (n > 0 && filterPasses(frame.data(), size_t(n))) {
            m_engine.dispatchFrame(frame.data(), size_t(n));
            m_engine.timerService();
        } else if (n < 0) {
            platform::lineSleepMs(kReceiveWaitMs); // a failed device: do not spin
        }
        // Runs on quiet passes too, so the engine's timers advance without traffic.
        m_engine.timerService();
    }
}

} // namespace tarlon::h1
