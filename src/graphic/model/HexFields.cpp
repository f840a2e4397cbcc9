/*
 * Turns numbers into hexadecimal text and reads them back field by field. The reader moves its
 * position only when a read succeeds, and one failure blocks those that follow, so a caller can
 * read a run of fields and ask ok() once.
 */
#include "graphic/model/HexFields.h"

namespace tarlon::graphic {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

// The width is a minimum: 0x1A with 4 digits gives 001A, but 0x12345 gives all five.
void appendHex(std::string& text, uint32_t value, int digits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char buffer[8];
    int count = 0;
    do {
        buffer[count++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0 && count < 8);
    for (int i = count; i < digits; ++i)
        text += '0';
    while (count > 0)
        text += buffer[--count];
}

uint32_t HexFieldReader::field(int digits)
{
    // The position never passes the end of the text, so the subtraction cannot wrap.
    if (!m_ok || digits > 8 || m_text.size() - m_position < size_t(digits)) {
        m_ok = false;
        return 0;
    }
    uint32_t value = 0;
    for (int i = 0; i < digits; ++i) {
        const int digit = hexDigit(m_text[m_position + size_t(i)]);
        if (digit < 0) {
            m_ok = false;
            return 0;
        }
        value = (value << 4) | uint32_t(digit);
    }
    m_position += size_t(digits);
    return value;
}

void HexFieldReader::lineEnd()
{
    literal("\r\n");
}

void HexFieldReader::literal(std::string_view text)
{
    if (!m_ok || m_text.substr(m_position, text.size()) != text) {
        m_ok = false;
        return;
    }
    m_position += text.size();
}

} // namespace tarlon::graphic
