#pragma once

// The LAN adapters that join the PC's Ethernet to an S5 or S7 PLC are found
// by a UDP probe broadcast from every network adapter of the PC; an
// adapter answers from the probe's port with its name. The PC's adapters
// also give the local address and mask of the drivers' LAN channel.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarlon::connection {

// One IPv4 network adapter of the PC.
struct NetworkAdapter
{
    std::string name; // the interface's name
    std::string description; // the same name: the system gives no other
    uint32_t address = 0; // network order
    uint32_t mask = 0; // network order
};

// The adapters in the system's order, loopback left out.
std::vector<NetworkAdapter> networkAdapters();
// The index of the first adapter of that name or description, 0 when none.
int findAdapterByName(const std::vector<NetworkAdapter>& adapters, const std::string& name);

struct LanProbePorts
{
    uint16_t s5 = 65467;
    uint16_t s7 = 40501;
};

// The adapter's name in a reply: bytes 35 to 66 from an S5 adapter, 22 to
// 37 from an S7 adapter, ending at 0x00, 0xFF or 0xCC. None when the reply
// comes from another port than the mode's probe or is too short to hold a
// name at all.
std::optional<std::string> lanReplyName(const uint8_t* data, size_t n, uint16_t fromPort, bool s7Mode,
    const LanProbePorts& ports = {});

struct LanSearchOptions
{
    LanProbePorts ports;
    uint32_t target = 0xFFFFFFFF; // host order; the broadcast address
    int timeoutMs = 2000; // silence that ends one adapter's search
};

struct LanSearchResult
{
    std::vector<std::string> lines; // "a.b.c.d<TAB>name", each once
    int selected = -1; // the line of the current address
    std::vector<std::string> problems; // adapters whose socket could not be opened
};

// Probes from every local address (network order) in turn; current is the
// address the interface settings hold (first byte in the top bits).
LanSearchResult searchLanAdapters(const std::vector<uint32_t>& localAddresses, bool s7Mode, uint32_t current,
    const LanSearchOptions& options = {});
// The address of a result line (first byte in the top bits); 0 when the
// line holds none.
uint32_t lanLineAddress(const std::string& line);

} // namespace tarlon::connection
