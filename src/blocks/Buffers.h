#pragma once

// The zeroed buffers of block images, directories and sectors. They are
// vectors: they release themselves, and a failed allocation throws
// std::bad_alloc, which the operations that report "no memory" catch.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tarlon {

inline std::vector<uint8_t> AllocZeroed(size_t count, size_t size)
{
    return std::vector<uint8_t>(count * size, 0);
}

// The buffer becomes count x size zeroed bytes holding the first
// min(oldLength, new length) bytes it had.
inline void ReallocZeroed(std::vector<uint8_t>& buffer, size_t oldLength, size_t count, size_t size)
{
    const size_t length = count * size;
    std::vector<uint8_t> grown(length, 0);
    const size_t keep = std::min({ oldLength, length, buffer.size() });
    if (keep)
        std::memcpy(grown.data(), buffer.data(), keep);
    buffer.swap(grown);
}

inline std::vector<uint8_t> AllocSectors(size_t n)
{
    return AllocZeroed(n, 128);
}

inline void ReallocSectors(std::vector<uint8_t>& buffer, size_t oldLength, size_t n)
{
    ReallocZeroed(buffer, oldLength, n, 128);
}

// Copies n bytes; the ranges may overlap.
inline void CopyBytes(void* destination, const void* source, size_t n)
{
    if (n)
        std::memmove(destination, source, n);
}

inline void CopySectors(void* destination, const void* source, size_t n)
{
    CopyBytes(destination, source, n * 128);
}

} // namespace tarlon
