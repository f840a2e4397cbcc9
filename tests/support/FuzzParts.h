#pragma once

// The parts of a fuzz input that holds several images: each behind a
// length of two bytes (high byte first), cut at what the input holds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarlon::test {

inline std::vector<uint8_t> takeFuzzPart(const uint8_t*& data, size_t& size)
{
    if (size < 2) {
        data += size;
        size = 0;
        return {};
    }
    const size_t n = std::min<size_t>(size - 2, size_t((data[0] << 8) | data[1]));
    std::vector<uint8_t> part(data + 2, data + 2 + n);
    data += 2 + n;
    size -= 2 + n;
    return part;
}

} // namespace tarlon::test
