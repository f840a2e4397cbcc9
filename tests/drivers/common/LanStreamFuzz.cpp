// Fuzzes the bytes a LAN adapter sends as the line layer reads them: the
// input is what the adapter's end of a loopback connection writes before it
// closes. The reads alternate by the bytes they take (one character, a peek,
// a block, a wait, the queue count), so that the buffer fills, moves down
// and empties at every point. Whatever arrives, the reads must stay inside
// the buffer, hand over every byte in order and end.

#include "LoopbackListener.h"

#include "drivers/common/DriverSettings.h"
#include "drivers/common/LanTransport.h"
#include "drivers/common/LineLayer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace tarlon::drivers;
using tarlon::test::LoopbackListener;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = [] {
        useS5Settings();
        setLineBuild(LineBuild::TcpIp);
        return true;
    }();
    (void)once;
    size = std::min(size, size_t(3 * kLanBufferSize));

    LoopbackListener adapter(kLanPortType1);
    if (!adapter.ok())
        return 0;
    const int32_t port = NewZorbetCom(adapter.address().c_str(), 20, 200, 500, 1, 0, 0);
    if (port < 128 || LanOpen(uint16_t(port)) != 1)
        std::abort();
    const uint16_t p = uint16_t(port);
    LanCInQ(p); // connects
    const int peer = adapter.accept(500);
    if (peer < 0) {
        LanReleaseAll();
        return 0;
    }
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::write(peer, data + sent, size - sent);
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    ::close(peer);
    adapter.close(); // a reconnect after the end is refused at once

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
    LanClose(p);
    LanReleaseAll();
    return 0;
}
