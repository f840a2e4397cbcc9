/*
 * Load reads the whole file into memory, checks the headers field by field and answers the message
 * of the first check that fails. The size, row layout and pixels are stored after the last check,
 * so loaded(), which looks at the pixels alone, tells whether they are usable. pixel then finds a
 * 4-bit index in the file's own row order and padding.
 */
#include "platform/LogoBitmap.h"

#include "platform/ByteReader.h"

#include <fstream>
#include <iterator>

namespace tarlon::platform {

namespace {
constexpr uint16_t kTypeBM = 0x4D42;
constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;
constexpr size_t kColourTable = 16 * 4;
// Pictures beyond this are not logos.
constexpr int32_t kMaxSide = 4096;
} // namespace

uint32_t LogoBitmap::Load(const std::filesystem::path& path, const LogoMessages& m)
{
    // Dropped first, so that no early return leaves an earlier picture behind.
    m_pixels.clear();
    m_width = m_height = 0;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return m.open;
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return m.open;

    ByteReader r(file);
    const uint16_t type = r.le16();
    r.le32(); // the file size field: the file's own length counts
    r.le32(); // reserved
    const uint32_t pixelOffset = r.le32();
    if (!r.ok() || type != kTypeBM)
        return m.fileHeader;
    const uint32_t infoSize = r.le32();
    const int32_t width = int32_t(r.le32());
    const int32_t height = int32_t(r.le32());
    const uint16_t planes = r.le16();
    const uint16_t bits = r.le16();
    const uint32_t compression = r.le32();
    if (!r.ok() || file.size() < kFileHeader + kInfoHeader + kColourTable || infoSize < kInfoHeader)
        return m.infoHeader;
    if (planes != 1)
        return m.planes;
    if (bits != 4)
        return m.bitCount;
    if (compression != 0)
        return m.compression;
    const int32_t rows = height < 0 ? -height : height;
    if (width <= 0 || width > kMaxSide || rows == 0 || rows > kMaxSide)
        return m.infoHeader;
    const size_t colourTable = kFileHeader + infoSize;
    if (colourTable + kColourTable > file.size())
        return m.infoHeader;
    for (size_t i = 0; i < 16; ++i) {
        const uint8_t* c = file.data() + colourTable + i * 4;
        // The file holds blue, green, red: bytes 0x10, 0x20, 0x30 become 0x302010.
        m_colours[i] = (uint32_t(c[2]) << 16) | (uint32_t(c[1]) << 8) | c[0];
    }
    // Rows are padded to 4 bytes: 190 pixels are 760 bits, rounded up to 24 words of 32 bits, or
    // 96 bytes.
    const size_t rowBytes = ((size_t(width) * 4 + 31) / 32) * 4;
    // The offset is tested first; otherwise the subtraction could wrap to a huge size.
    if (pixelOffset > file.size() || rowBytes * size_t(rows) > file.size() - pixelOffset)
        return m.compression;
    m_width = width;
    m_height = rows;
    m_bottomUp = height > 0;
    m_rowBytes = rowBytes;
    m_pixels.assign(file.begin() + pixelOffset, file.begin() + pixelOffset + std::ptrdiff_t(rowBytes * size_t(rows)));
    return 0;
}

int LogoBitmap::pixel(int x, int y) const
{
    if (!loaded() || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return -1;
    // In a bottom-up picture of 102 rows, y 0 is stored row 101.
    const size_t row = size_t(m_bottomUp ? m_height - 1 - y : y);
    const uint8_t byte = m_pixels[row * m_rowBytes + size_t(x) / 2];
    // The left pixel of a pair is in the high half: 0x3A holds 3 for x 0 and 10 for x 1.
    return (x & 1) ? (byte & 0x0F) : (byte >> 4);
}

} // namespace tarlon::platform
