#pragma once

// Positioned reads on stdio files for the table engine and the link files.

#include <cstdint>
#include <cstdio>

namespace tarlon::step7 {

inline bool readAt(std::FILE* file, uint64_t offset, void* out, size_t size)
{
    if (!file || std::fseek(file, long(offset), SEEK_SET) != 0)
        return false;
    return std::fread(out, 1, size, file) == size;
}

inline uint64_t fileSize(std::FILE* file)
{
    if (!file || std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(file);
    return end < 0 ? 0 : uint64_t(end);
}

} // namespace tarlon::step7
