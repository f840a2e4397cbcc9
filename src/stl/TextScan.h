#pragma once

// Locale-free reading and writing of numbers in statement texts. The readers
// behave as the C runtime's scan conversions did in the original program
// ("%3hu", "%4lx", "%ld": leading white space skipped and not counted, at
// most `width` characters of sign, prefix and digits), so that texts typed in
// the old program read the same; the writers never print a decimal comma,
// whatever the process locale.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarlon::stl {

// A cursor over a text for a run of scan conversions.
class TextScanner
{
public:
    explicit TextScanner(std::string_view text)
        : m_text(text)
    {
    }

    // "%Nd": optional sign and decimal digits, at most width characters
    // (0 = no limit). False when no digit was read; the position is then
    // where the conversion failed.
    bool decimal(int64_t& value, size_t width = 0) { return number(value, width, 10); }
    // "%Nx": optional sign, optional "0x", hexadecimal digits.
    bool hexadecimal(int64_t& value, size_t width = 0) { return number(value, width, 16); }
    // A literal character of the format; white space in the text is not
    // skipped, as a scan format with no blank in front of the character.
    bool literal(char c);
    void skipSpace();

    size_t position() const { return m_pos; }
    bool atEnd() const { return m_pos >= m_text.size(); }
    std::string_view rest() const { return m_text.substr(m_pos < m_text.size() ? m_pos : m_text.size()); }

private:
    bool number(int64_t& value, size_t width, int base);

    std::string_view m_text;
    size_t m_pos = 0;
};

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Decimal number of a 64-bit value; "%+d" style with forceSign, zero padded
// to minDigits digits ("%+5.5d" is minDigits 5 with forceSign), right
// aligned in width columns with blanks ("%3d").
std::string formatDecimal(int64_t value, bool forceSign = false, int minDigits = 1, int width = 0);
// Upper-case hexadecimal, zero padded to minDigits.
std::string formatHex(uint64_t value, int minDigits = 1);

// "%+e" / "%+E" as the original program's C runtime printed it: a sign, one
// digit, a point, six digits, the exponent letter, its sign and at least
// three exponent digits ("+1.500000e+000"); `digits` behind the point.
std::string formatExponent(double value, bool upper, int digits = 6);

// A decimal floating-point text to a double, without the locale; characters
// the conversion does not take are ignored. False when no number could be
// read (value is then 0). used, when given, receives the number of
// characters the number took (leading blanks and sign included).
bool parseDouble(std::string_view text, double& value, size_t* used = nullptr);

} // namespace tarlon::stl
