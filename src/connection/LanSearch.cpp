/*
 * Finds LAN adapters by sending both probe datagrams from one UDP socket per local address and
 * collecting the answers until the line stays silent. searchLanAdapters drives the round:
 * UdpSocket sends and receives, lanReplyName sorts out foreign datagrams and cuts the name from
 * the rest, and accepted replies become text lines that lanLineAddress can turn back into an
 * address. Local addresses stay in network order throughout, while the target, the current address
 * and the result of lanLineAddress are in host order.
 */
#include "connection/LanSearch.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace tarlon::connection {

namespace {

constexpr uint8_t kS5Probe[4] = { 0x58, 0x58, 0x58, 0x43 }; // "XXXC"
constexpr char kS7Probe[8] = { 'Z', 'Q', '_', 'L', 'A', 'N', '?', '?' };
// A longer datagram is cut to this size by recvfrom, which costs nothing here: the name fields end
// by byte 66.
constexpr size_t kReplyRoom = 1024;

struct NameField
{
    size_t at;
    size_t length;
};

constexpr NameField kS5Name { 35, 32 };
constexpr NameField kS7Name { 22, 16 };

// One datagram socket bound to a local address.
class UdpSocket
{
public:
    ~UdpSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Returns 0 or the errno of the failed step. The address goes in unconverted because it is
    // already in network order; the port stays 0, so the system picks a free one, and the replies
    // come back to it.
    int open(uint32_t localAddress)
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0)
            return errno;
        // Without this option the system refuses a datagram to the broadcast address.
        const int on = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        sockaddr_in at {};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = localAddress;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
            // Kept before close, which may overwrite errno.
            const int error = errno;
            ::close(m_fd);
            m_fd = -1;
            return error;
        }
        return 0;
    }
    bool sendTo(uint32_t target, uint16_t port, const void* data, size_t n)
    {
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(target);
        to.sin_port = htons(port);
        return m_fd >= 0 && ::sendto(m_fd, data, n, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == ssize_t(n);
    }
    // The datagram's length, 0 when the silence lasted until the deadline.
    ssize_t receive(uint8_t* buffer, size_t n, int timeoutMs, sockaddr_in& from)
    {
        pollfd p { m_fd, POLLIN, 0 };
        if (m_fd < 0 || ::poll(&p, 1, timeoutMs) <= 0)
            return 0;
        socklen_t length = sizeof from;
        // MSG_DONTWAIT because poll can report a datagram that the system then discards; a
        // blocking read would hang past the deadline.
        return ::recvfrom(m_fd, buffer, n, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &length);
    }

private:
    int m_fd = -1;
};

} // namespace

std::vector<NetworkAdapter> networkAdapters()
{
    std::vector<NetworkAdapter> adapters;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return adapters;
    // The system lists one entry per address, not per interface, and an entry may come without an
    // address.
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || (a->ifa_flags & IFF_LOOPBACK))
            continue;
        // The first address of an interface stands for it.
        if (std::any_of(adapters.begin(), adapters.end(), [&](const NetworkAdapter& n) { return n.name == a->ifa_name; }))
            continue;
        NetworkAdapter n;
        n.name = a->ifa_name;
        n.description = a->ifa_name;
        n.address = reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr;
        if (a->ifa_netmask)
            n.mask = reinterpret_cast<const sockaddr_in*>(a->ifa_netmask)->sin_addr.s_addr;
        adapters.push_back(std::move(n));
    }
    ::freeifaddrs(list);
    return adapters;
}

// 0 stands both for a match at the front and for no match, so check that the list is not empty
// before using the index.
int findAdapterByName(const std::vector<NetworkAdapter>& adapters, const std::string& name)
{
    for (size_t i = 0; i < adapters.size(); ++i)
        if (adapters[i].name == name || adapters[i].description == name)
            return int(i);
    return 0;
}

std::optional<std::string> lanReplyName(const uint8_t* data, size_t n, uint16_t fromPort, bool s7Mode,
    const LanProbePorts& ports)
{
    // Any host may answer: only a reply from the mode's probe port that
    // holds at least the first character of a name is an adapter's.
    if (fromPort != (s7Mode ? ports.s7 : ports.s5))
        return std::nullopt;
    const NameField field = s7Mode ? kS7Name : kS5Name;
    if (!data || n <= field.at)
        return std::nullopt;
    std::string name;
    // A short reply gives a short name: 30 bytes from an S7 adapter leave bytes 22 to 29, eight
    // characters. A terminator in the first place gives an empty name, not none.
    for (size_t i = field.at; i < std::min(n, field.at + field.length); ++i) {
        const uint8_t c = data[i];
        if (c == 0x00 || c == 0xFF || c == 0xCC)
            break;
        name += char(c);
    }
    return name;
}

LanSearchResult searchLanAdapters(const std::vector<uint32_t>& localAddresses, bool s7Mode, uint32_t current,
    const LanSearchOptions& options)
{
    LanSearchResult result;
    for (uint32_t local : localAddresses) {
        UdpSocket socket;
        if (const int error = socket.open(local)) {
            result.problems.push_back("Error CUDPSocket::Open bind " + std::to_string(error));
            continue;
        }
        socket.sendTo(options.target, options.ports.s5, kS5Probe, sizeof kS5Probe);
        socket.sendTo(options.target, options.ports.s7, kS7Probe, sizeof kS7Probe);
        uint8_t reply[kReplyRoom];
        // The wait starts anew after each datagram, rejected ones included: with 2000 ms and the
        // last one at 1500 ms, this socket is done at 3500 ms.
        for (;;) {
            sockaddr_in from {};
            const ssize_t n = socket.receive(reply, sizeof reply, options.timeoutMs, from);
            if (n <= 0)
                break;
            const std::optional<std::string> name = lanReplyName(reply, size_t(n), ntohs(from.sin_port), s7Mode, options.ports);
            if (!name)
                continue;
            const uint32_t sender = ntohl(from.sin_addr.s_addr);
            char line[128];
            std::snprintf(line, sizeof line, "%u.%u.%u.%u\t%s", sender >> 24, (sender >> 16) & 0xFF, (sender >> 8) & 0xFF,
                sender & 0xFF, name->c_str());
            // The same adapter may answer on several of the PC's networks; address and name
            // together decide whether it is a repeat.
            if (std::find(result.lines.begin(), result.lines.end(), line) != result.lines.end())
                continue;
            result.lines.push_back(line);
            if (sender == current)
                result.selected = int(result.lines.size() - 1);
        }
    }
    return result;
}

uint32_t lanLineAddress(const std::string& line)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (std::sscanf(line.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d) != 4 || a > 255 || b > 255 || c > 255 || d > 255)
        return 0;
    return (a << 24) | (b << 16) | (c << 8) | d;
}

} // namespace tarlon::connection
