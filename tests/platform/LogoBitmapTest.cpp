/*
 * Feeds the logo loader bitmaps built in memory and written to a temporary file, first a good one,
 * then copies with one header field or the length damaged. Load returns 0 or a message number, and
 * a missing file also gives 0, so loaded() has to be asked as well. One LogoBitmap serves the
 * whole test, which shows that each load replaces what the one before left.
 */
#include "platform/LogoBitmap.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

using tarlon::platform::LogoBitmap;

namespace {

// Stores the low byte first; the vector must already reach past at + 1, as nothing here grows it.
void le16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void le32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    le16(b, at, uint16_t(v));
    le16(b, at + 2, uint16_t(v >> 16));
}

// A 16-colour bitmap of width x height whose pixel (x, y) has colour
// (x + y) % 16; colour i is (i, 2i, 3i).
std::vector<uint8_t> bitmap(int width, int height)
{
    // Rows are padded to a multiple of four bytes: for width 190, (760 + 31) / 32 = 24 words, so
    // 96 bytes.
    const size_t rowBytes = ((size_t(width) * 4 + 31) / 32) * 4;
    // The pixels start at 118: 14 bytes of file header, 40 of info header and 16 colours of 4
    // bytes.
    std::vector<uint8_t> b(118 + rowBytes * size_t(height), 0);
    b[0] = 'B';
    b[1] = 'M';
    le32(b, 2, uint32_t(b.size()));
    le32(b, 10, 118);
    le32(b, 14, 40);
    le32(b, 18, uint32_t(width));
    le32(b, 22, uint32_t(height));
    le16(b, 26, 1);
    le16(b, 28, 4);
    // A colour is stored as blue, green, red and an unused byte; colour 2 is 6, 4, 2 in the file
    // and reads back as 0x020406.
    for (int i = 0; i < 16; ++i) {
        b[54 + size_t(i) * 4] = uint8_t(3 * i);
        b[55 + size_t(i) * 4] = uint8_t(2 * i);
        b[56 + size_t(i) * 4] = uint8_t(i);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are stored bottom up, so y = 0 lands in the last one. Two pixels share a byte.
            uint8_t& byte = b[118 + size_t(height - 1 - y) * rowBytes + size_t(x) / 2];
            const uint8_t c = uint8_t((x + y) % 16);
            // An even x takes the high half and an odd x the low half; the mask keeps the
            // neighbour's half.
            byte = (x & 1) ? uint8_t((byte & 0xF0) | c) : uint8_t((byte & 0x0F) | (c << 4));
        }
    return b;
}

} // namespace

TEST(LogoBitmap, LoadsAndRefusesByItsChecks)
{
    tarlon::test::TempDir dir;
    const auto file = dir / "OEM.BMP";
    auto write = [&](const std::vector<uint8_t>& bytes) {
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    LogoBitmap logo;

    write(bitmap(190, 102));
    EXPECT_EQ(logo.Load(file), 0u);
    ASSERT_TRUE(logo.loaded());
    EXPECT_EQ(logo.pixel(0, 0), 0);
    EXPECT_EQ(logo.pixel(5, 3), 8);
    // The last pixel, colour 290 % 16 = 2, catches errors in row padding and row order.
    EXPECT_EQ(logo.pixel(189, 101), (189 + 101) % 16);
    EXPECT_EQ(logo.pixel(190, 0), -1);
    EXPECT_EQ(logo.colour(2), 0x020406u);

    struct Row
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        uint32_t message;
    };
    // Each damage is applied to a fresh 9910-byte bitmap (118 + 96 * 102), so just one thing is
    // wrong at a time. A height of 400, for example, would need 38518 bytes.
    const Row rows[] = {
        { "not BM", [](auto& b) { b[0] = 'X'; }, 5562 },
        { "shorter than its file header", [](auto& b) { b.resize(10); }, 5562 },
        { "shorter than its colour table", [](auto& b) { b.resize(100); }, 5563 },
        { "two planes", [](auto& b) { le16(b, 26, 2); }, 5564 },
        { "256 colours", [](auto& b) { le16(b, 28, 8); }, 5565 },
        { "24 bits", [](auto& b) { le16(b, 28, 24); }, 5565 },
        { "run-length encoded", [](auto& b) { le32(b, 30, 2); }, 5566 },
        // The header lies about the picture: rows past the end of the file,
        // a pixel offset past its end, a huge width.
        { "taller than the file", [](auto& b) { le32(b, 22, 400); }, 5566 },
        { "pixels past the end", [](auto& b) { le32(b, 10, 0x7FFFFFFF); }, 5566 },
        { "absurd width", [](auto& b) { le32(b, 18, 0x10000000); }, 5563 },
    };
    for (const Row& row : rows) {
        auto bytes = bitmap(190, 102);
        row.damage(bytes);
        write(bytes);
        EXPECT_EQ(logo.Load(file), row.message) << row.what;
        // The first row follows a good load, so this also proves that a refused file drops the
        // earlier picture.
        EXPECT_FALSE(logo.loaded()) << row.what;
        EXPECT_EQ(logo.pixel(0, 0), -1) << row.what;
    }

    // The logo is optional: no file, no message.
    std::filesystem::remove(file);
    EXPECT_EQ(logo.Load(file), 0u);
    EXPECT_FALSE(logo.loaded());

    // A larger picture: its own size, drawn cut to 190 x 102 by the caller.
    write(bitmap(300, 120));
    EXPECT_EQ(logo.Load(file), 0u);
    EXPECT_EQ(logo.width(), 300);
    EXPECT_EQ(logo.pixel(299, 119), (299 + 119) % 16);
}
