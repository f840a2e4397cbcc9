// The LAN adapter search against a responder of our own on loopback that
// answers as LAN adapters do, and as hosts that are none.

#include "connection/LanSearch.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace tarlon::connection;

// A datagram socket on 127.0.0.1 with a port of the system's choice.
struct Udp
{
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    uint16_t port = 0;
    Udp()
    {
        // The port stays 0 from the zero initialisation, which makes bind pick a free one; only
        // getsockname can then tell which, and it is kept in host byte order.
        sockaddr_in at {};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
        socklen_t n = sizeof at;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &n);
        port = ntohs(at.sin_port);
    }
    ~Udp() { ::close(fd); }
    void replyTo(const sockaddr_in& to, const std::vector<uint8_t>& data) const
    {
        ::sendto(fd, data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
};

// Builds a zero-filled datagram of total bytes with the name at offset at, cut where the datagram
// ends. reply(35, "NAME", 40) fills bytes 35 to 38 and leaves byte 39 zero.
std::vector<uint8_t> reply(size_t at, const std::string& name, size_t total)
{
    std::vector<uint8_t> r(total, 0x00);
    for (size_t i = 0; i < name.size() && at + i < total; ++i)
        r[at + i] = uint8_t(name[i]);
    return r;
}

// Answers the first probe on each port: the adapters' own replies, a
// double, one too short, one from a host on another port.
class Responder
{
public:
    Responder()
    {
        // Started in the constructor's body, when the sockets and the stop flag the thread uses
        // already exist.
        m_thread = std::thread([this] {
            for (int served = 0; served < 2 && !m_stop;) {
                pollfd p[2] = { { s5.fd, POLLIN, 0 }, { s7.fd, POLLIN, 0 } };
                // The 50 ms limit brings the loop back to m_stop, so the destructor does not wait
                // for a probe that may not come.
                if (::poll(p, 2, 50) <= 0)
                    continue;
                for (int i = 0; i < 2; ++i) {
                    if (!(p[i].revents & POLLIN))
                        continue;
                    uint8_t probe[64];
                    sockaddr_in from {};
                    socklen_t n = sizeof from;
                    const ssize_t got = ::recvfrom(p[i].fd, probe, sizeof probe, 0, reinterpret_cast<sockaddr*>(&from), &n);
                    // Counts every datagram received, also one whose content matches neither probe
                    // and gets no answer.
                    ++served;
                    if (i == 0 && got == 4 && std::memcmp(probe, "XXXC", 4) == 0) {
                        std::vector<uint8_t> full = reply(35, std::string(32, 'A'), 80); // no terminator
                        s5.replyTo(from, full);
                        // Sent twice on purpose of the check: the test expects a single line for
                        // both.
                        s5.replyTo(from, full);
                        std::vector<uint8_t> cc = reply(35, "PRESSE", 80);
                        // Overwrites the fourth letter of the name. The byte 0xCC ends a name as a
                        // zero does, so PRESSE is expected as PRE.
                        cc[35 + 3] = 0xCC;
                        s5.replyTo(from, cc);
                        s5.replyTo(from, std::vector<uint8_t>(20, 0x41)); // too short
                        other.replyTo(from, reply(35, "FALSCH", 80)); // not from the probe's port
                    } else if (i == 1 && got == 8 && std::memcmp(probe, "ZQ_LAN??", 8) == 0) {
                        s7.replyTo(from, reply(22, "CP343-LAN", 60));
                    }
                }
            }
        });
    }
    ~Responder()
    {
        // The flag must be set before the join, or the join could wait forever; a thread destroyed
        // while still joinable would end the program.
        m_stop = true;
        m_thread.join();
    }
    LanSearchOptions options() const
    {
        LanSearchOptions o;
        o.ports = { s5.port, s7.port };
        // The target is in host byte order, unlike the list of local addresses, which the tests
        // pass through htonl.
        o.target = INADDR_LOOPBACK;
        o.timeoutMs = 300;
        return o;
    }

    Udp s5, s7, other;

private:
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

TEST(LanSearch, FindsTheAdaptersOfTheModeAndIgnoresOthers)
{
    const std::vector<uint32_t> local = { htonl(INADDR_LOOPBACK) };
    {
        Responder r;
        const LanSearchResult s5 = searchLanAdapters(local, false, 0x7F000001, r.options());
        // Of five replies two lines remain: the double is dropped, and the short reply and the one
        // from the foreign port leave nothing.
        EXPECT_EQ(s5.lines, std::vector<std::string>({ "127.0.0.1\t" + std::string(32, 'A'), "127.0.0.1\tPRE" }));
        EXPECT_EQ(s5.selected, 1); // the current address: the last line of it
        EXPECT_EQ(lanLineAddress(s5.lines[0]), 0x7F000001u);
    }
    {
        Responder r;
        // The current address passed here matches no line found, so nothing is selected and the
        // index is -1.
        const LanSearchResult s7 = searchLanAdapters(local, true, 0x0A000001, r.options());
        EXPECT_EQ(s7.lines, std::vector<std::string>({ "127.0.0.1\tCP343-LAN" }));
        EXPECT_EQ(s7.selected, -1);
    }
}

TEST(LanSearch, RepliesAreCheckedForPortAndLength)
{
    const std::vector<uint8_t> s5 = reply(35, "NAME", 40);
    // No ports are passed, so the defaults apply: 65467 is accepted in S5 mode and 40501 in S7
    // mode.
    EXPECT_EQ(lanReplyName(s5.data(), s5.size(), 65467, false), "NAME"); // the name ends with the datagram
    EXPECT_FALSE(lanReplyName(s5.data(), s5.size(), 65467, true)); // S5 port in S7 mode
    EXPECT_FALSE(lanReplyName(s5.data(), s5.size(), 40501, false));
    EXPECT_FALSE(lanReplyName(s5.data(), 35, 65467, false)); // ends before the name
    const std::vector<uint8_t> s7 = reply(22, "0123456789ABCDEFGH", 60);
    // An S7 name is cut at 16 characters, here from 18, while the S5 search above keeps all 32.
    EXPECT_EQ(lanReplyName(s7.data(), s7.size(), 40501, true), "0123456789ABCDEF");
    EXPECT_EQ(lanLineAddress("192.168.0.10\tX"), 0xC0A8000Au);
    // 300 does not fit into one byte of an address; 0 stands for a line without a usable address,
    // as for the empty line below.
    EXPECT_EQ(lanLineAddress("300.1.1.1\tX"), 0u);
    EXPECT_EQ(lanLineAddress(""), 0u);
}

TEST(LanSearch, AnAdapterThatCannotBeBoundIsToldAndSkipped)
{
    // The local address comes from a range reserved for documentation, so no interface should own
    // it and binding to it fails. The failure is returned as one problem entry, with no lines.
    const LanSearchResult r = searchLanAdapters({ htonl(0xC0000201) }, false, 0, LanSearchOptions { {}, INADDR_LOOPBACK, 50 });
    EXPECT_TRUE(r.lines.empty());
    EXPECT_EQ(r.problems.size(), 1u);
}

} // namespace
