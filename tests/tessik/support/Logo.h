#pragma once

// A logo "OEM.BMP" as Tessik takes it (16 colours, 190 x 102: stripes of
// its colours), and the one a test program starts Tessik with: the build's
// program folder holds none, and a missing logo is told at the start.

#include "support/TestEnvironment.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace tarlon::test {

inline std::vector<uint8_t> tessikLogoBytes()
{
    std::vector<uint8_t> bmp(118 + 96 * 102, 0);
    const auto le = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            bmp[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    bmp[0] = 'B', bmp[1] = 'M';
    le(2, uint32_t(bmp.size()), 4), le(10, 118, 4), le(14, 40, 4), le(18, 190, 4), le(22, 102, 4), le(26, 1, 2), le(28, 4, 2);
    for (uint32_t c = 0; c < 16; ++c)
        le(54 + 4 * c, (c * 0x0F) | (0xFF - c * 0x10) << 8 | 0x40 << 16, 4);
    for (size_t at = 118; at < bmp.size(); ++at)
        bmp[at] = uint8_t(((at - 118) % 96 / 6) * 0x11);
    return bmp;
}

inline void writeTessikLogo(const std::filesystem::path& file)
{
    std::filesystem::create_directories(file.parent_path());
    const std::vector<uint8_t> bmp = tessikLogoBytes();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
}

// The logo in the test program's sandbox, written when first asked for.
inline std::filesystem::path tessikSandboxLogo()
{
    const std::filesystem::path file = SandboxEnvironment::root() / "tessik-logo" / "OEM.BMP";
    if (!std::filesystem::exists(file))
        writeTessikLogo(file);
    return file;
}

} // namespace tarlon::test
