#pragma once

// The customer logo "OEM.BMP": an uncompressed 16-colour Windows bitmap,
// read once and drawn unscaled, 190 x 102 pixels from the picture's origin
// (a smaller picture is padded, a larger one cut). One class for the three
// programs that show it; each passes its own message ids.
//
// Every length and offset of the file is checked against the file itself:
// a picture whose rows do not fit the file is refused, never read past.

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace tarlon::platform {

// The message of each refusal, by the program's own ids.
struct LogoMessages
{
    uint32_t open = 5561; // the file cannot be read
    uint32_t fileHeader = 5562; // short, or not "BM"
    uint32_t infoHeader = 5563; // short header or colour table
    uint32_t planes = 5564;
    uint32_t bitCount = 5565; // not 16 colours
    uint32_t compression = 5566; // compressed, or rows past the file's end
};

class LogoBitmap
{
public:
    static constexpr int kDrawWidth = 190;
    static constexpr int kDrawHeight = 102;

    // 0 when the picture was loaded, or when the file does not exist (the
    // logo is optional: nothing to say); otherwise the message id of why it
    // was refused. After a refusal no picture is held.
    uint32_t Load(const std::filesystem::path& path, const LogoMessages& messages = {});
    bool loaded() const { return !m_pixels.empty(); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The colour index of the pixel (x, y), counted from the top left; -1
    // outside the picture.
    int pixel(int x, int y) const;
    // The colour of an index, 0x00RRGGBB.
    uint32_t colour(int index) const { return m_colours[size_t(index & 15)]; }

private:
    int m_width = 0;
    int m_height = 0;
    bool m_bottomUp = true;
    size_t m_rowBytes = 0;
    std::array<uint32_t, 16> m_colours {};
    std::vector<uint8_t> m_pixels;
};

} // namespace tarlon::platform
