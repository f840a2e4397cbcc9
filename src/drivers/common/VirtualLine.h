#pragma once

// A line without a port behind it: the H1 build of the S5 driver runs its
// AS511 procedure over the virtual line of the H1 link library, which
// carries each job to a communication processor on Industrial Ethernet.
// The link library fills this table when the driver is loaded; while the
// line layer is in its H1 build, every line operation goes through it.

#include <cstdint>

namespace tarlon::drivers {

struct VirtualLine
{
    int32_t (*open)(int32_t port, int32_t baud, int32_t dataBits, int32_t parity, int32_t stopBits) = nullptr;
    int32_t (*close)(int32_t port) = nullptr;
    int32_t (*closeAll)() = nullptr;
    int32_t (*txC)(int32_t port, uint8_t c) = nullptr;
    int32_t (*rxC)(int32_t port, uint8_t* c) = nullptr;
    int32_t (*waitC)(int32_t port, uint8_t* c, int32_t ticks) = nullptr;
    int32_t (*cInQ)(int32_t port) = nullptr;
    int32_t (*clr)(int32_t port) = nullptr;
    int32_t (*txBreak)(int32_t port, int32_t ms) = nullptr;
    int32_t (*break5ms)(int32_t port, int32_t station) = nullptr;
    int32_t (*setTimeOut)(int32_t ticks) = nullptr;
    int32_t (*isInit)(int32_t port) = nullptr;

    // The link library's own services behind the driver's H1 entries.
    int32_t (*setAdapterName)(const char* name) = nullptr;
    int32_t (*adapterName)(int32_t index, char* name, char* description) = nullptr;
    int32_t (*initPgConnection)(const uint8_t* station, const char* name) = nullptr;
};

// Installs the table (null removes it); the line layer copies it.
void setVirtualLine(const VirtualLine* line);
const VirtualLine& virtualLine();

} // namespace tarlon::drivers
