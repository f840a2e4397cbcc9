#pragma once

// Explicit byte order for records that go to files, drivers and the PLC.
// PLC images and MC7 headers are big-endian, program-file directories and
// the driver records little-endian. Nothing here casts a buffer to a struct.

#include <cstddef>
#include <cstdint>

namespace tarlon {

inline uint16_t loadBe16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

inline uint32_t loadBe32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline uint16_t loadLe16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t loadLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void storeBe16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

inline void storeBe32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

inline void storeLe16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

inline void storeLe32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

constexpr uint16_t swap16(uint16_t v)
{
    return static_cast<uint16_t>((v >> 8) | (v << 8));
}

constexpr uint32_t swap32(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// A 16- or 32-bit field kept in big-endian order inside a packed record.
// Reading and writing go through value() and set(), never through the raw
// bytes, so a record can be filled and inspected without caring about the
// host's order.
struct Be16
{
    uint8_t b[2];
    uint16_t value() const { return loadBe16(b); }
    void set(uint16_t v) { storeBe16(b, v); }
};
static_assert(sizeof(Be16) == 2);

struct Be32
{
    uint8_t b[4];
    uint32_t value() const { return loadBe32(b); }
    void set(uint32_t v) { storeBe32(b, v); }
};
static_assert(sizeof(Be32) == 4);

struct Le16
{
    uint8_t b[2];
    uint16_t value() const { return loadLe16(b); }
    void set(uint16_t v) { storeLe16(b, v); }
};
static_assert(sizeof(Le16) == 2);

struct Le32
{
    uint8_t b[4];
    uint32_t value() const { return loadLe32(b); }
    void set(uint32_t v) { storeLe32(b, v); }
};
static_assert(sizeof(Le32) == 4);

} // namespace tarlon
