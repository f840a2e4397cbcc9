#pragma once

// One entry of the bus-path table: a connection through communication
// processors, as the settings keep it and the PLC connection follows it.

#include <array>
#include <cstdint>

namespace tarlon {

// The connection code takes the low 11 bits of the type word as the path
// type.
struct BusPathEntry
{
    uint16_t type = 0; // "PG-Bus Art%d"
    std::array<uint8_t, 6> address {}; // "PG-Bus Adr%d%c", letters a to f
    std::array<uint8_t, 8> parameters {}; // "PG-Bus PW%d%c", letters a to h

    bool operator==(const BusPathEntry&) const = default;
};

} // namespace tarlon
