#pragma once

// Fixed-width hexadecimal fields of the cell and layer texts: written in
// upper case, read with a sticky error (a short text, a character that is
// no hexadecimal digit or a missing line end fails every later read).

#include <cstdint>
#include <string>
#include <string_view>

namespace tarlon::graphic {

// Appends the value as upper-case hexadecimal of at least `digits` digits.
void appendHex(std::string& text, uint32_t value, int digits);

class HexFieldReader
{
public:
    explicit HexFieldReader(std::string_view text) : m_text(text) {}

    // The value of the next `digits` characters (at most 8); 0 after a failure.
    uint32_t field(int digits);
    // The next two characters are CR LF.
    void lineEnd();
    // The text starts with the given one; consumed when it does.
    void literal(std::string_view text);

    bool ok() const { return m_ok; }
    std::string_view rest() const { return m_text.substr(m_position); }

private:
    std::string_view m_text;
    size_t m_position = 0;
    bool m_ok = true;
};

} // namespace tarlon::graphic
