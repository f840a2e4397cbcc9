// Fuzzes the bytes a LAN adapter sends as the line layer reads them: the
// input is what the adapter's end of the connection writes before it
// closes. The reads alternate by the bytes they take (one character, a peek,
// a block, a wait, the queue count), so that the buffer fills, moves down
// and empties at every point. Whatever arrives, the reads must stay inside
// the buffer, hand over every byte in order and end.
//
// Each run stays in memory: the port is bound once, and its connection is
// one end of a socket pair whose other end plays the adapter.

#include "drivers/common/DriverSettings.h"
#include "drivers/common/LanTransport.h"
#include "drivers/common/LineLayer.h"
#include "support/FuzzTarget.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace tarlon::drivers;

TARLON_FUZZ_TARGET(lan_stream)(const uint8_t* data, size_t size)
{
    // The connection the line layer makes again after the adapter closed
    // fails at once, without a connect attempt: its local address is none
    // of this host's (192.0.2.1, kept for documentation).
    static const int32_t port = [] {
        useS5Settings();
        setLineBuild(LineBuild::TcpIp);
        const int32_t p = NewZorbetCom("127.0.0.1", 20, 200, 500, 1, htonl(0xC0000201u), htonl(0xFFFFFF00u));
        if (p < 128 || LanOpen(uint16_t(p)) != 1)
            std::abort();
        return p;
    }();
    size = std::min(size, size_t(3 * kLanBufferSize));
    const uint16_t p = uint16_t(port);
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return 0;
    LanConnection* connection = lanConnection(p);
    connection->clearBuffer();
    if (connection->AdoptSocket(pair[0]) != 0)
        std::abort();
    const int peer = pair[1];
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::write(peer, data + sent, size - sent);
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    ::close(peer);

    std::vector<uint8_t> got;
    uint8_t next = 0;
    for (size_t round = 0; round < 2 * size + 8 && got.size() < sent; ++round) {
        uint8_t c = 0;
        uint8_t block[300];
        switch (next % 5) {
        case 0:
            if (LanRxC(p, &c) == 1)
                got.push_back(c);
            break;
        case 1:
            if (LanPeekC(p, &c) == 1 && c != data[got.size()])
                std::abort();
            break;
        case 2: {
            const int32_t n = LanRead(p, block, 1 + next % int(sizeof block));
            if (n < 0 || n > int32_t(sizeof block))
                std::abort();
            got.insert(got.end(), block, block + n);
            break;
        }
        case 3:
            if (LanWaitC(p, &c, 1) == 1)
                got.push_back(c);
            break;
        default:
            LanCInQ(p);
            break;
        }
        next = uint8_t(got.empty() ? next + 1 : got.back() + round);
    }
    for (uint8_t c = 0; got.size() < sent && LanRxC(p, &c) == 1;)
        got.push_back(c);
    // Every byte the adapter sent before it closed, in order.
    if (got.size() != sent || !std::equal(got.begin(), got.end(), data))
        std::abort();
    return 0;
}
