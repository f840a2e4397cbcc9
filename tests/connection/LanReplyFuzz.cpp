// Replies to the LAN adapter search as any host of the network may send
// them: the adapter's name taken from either mode's reply without reading
// past it, and the line made of it read back.

#include "connection/LanSearch.h"
#include "support/FuzzTarget.h"

#include <cstdlib>

using namespace tarlon::connection;

TARLON_FUZZ_TARGET(lan_reply)(const uint8_t* data, size_t size)
{
    const LanProbePorts ports;
    for (const bool s7 : { false, true }) {
        const uint16_t port = s7 ? ports.s7 : ports.s5;
        const std::optional<std::string> name = lanReplyName(data, size, port, s7, ports);
        if (name && name->size() > 32)
            std::abort();
        if (lanReplyName(data, size, uint16_t(port + 1), s7, ports))
            std::abort();
        if (name && lanLineAddress("10.1.2.3\t" + *name) != 0x0A010203u)
            std::abort();
    }
    lanLineAddress(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
