/*
 * Decides what the title dialog shows for the number of a network and checks the number typed.
 * Initial only reads the title line, while Toggle also writes its flag; both pass the caller's
 * number through when the line supplies none.
 */
#include "shell/frame/core/NetworkTitle.h"

#include <cctype>

namespace tarlon::shell::network_title {

int32_t LineNumber(const stl::TextLine& line)
{
    const uint8_t* b = line.libNumber;
    // Bytes 0x01, 0x86, 0x9F give 99999.
    return int32_t(uint32_t(b[0]) << 16 | uint32_t(b[1]) << 8 | b[2]);
}

bool NumberOffered(const stl::TextLine& line)
{
    return line.network == 1;
}

Shown Initial(const stl::TextLine* line, int32_t number)
{
    Shown s;
    s.number = number;
    if (!line)
        return s;
    s.checkBoxShown = true;
    if (NumberOffered(*line) && (line->libFlags & kNumberFlag)) {
        s.checked = true;
        s.numberShown = true;
        s.number = LineNumber(*line);
    }
    return s;
}

Shown Toggle(stl::TextLine* line, bool checked, int32_t number)
{
    Shown s;
    s.number = number;
    s.checkBoxShown = line != nullptr;
    if (!line)
        return s;
    s.checked = checked;
    if (checked) {
        s.number = LineNumber(*line);
        s.numberShown = true;
        line->libFlags = uint8_t(line->libFlags | kNumberFlag);
    } else {
        // Only the flag goes; the number bytes stay in the line, so checking the box again brings
        // the same number back.
        line->libFlags = uint8_t(line->libFlags & ~kNumberFlag);
    }
    return s;
}

std::optional<int32_t> ParseNumber(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    size_t end = text.size();
    while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    // At most 7 characters bound n to 9999999, so the sum cannot overflow. Leading zeros count:
    // "0000012" gives 12, one more zero is refused, as is a sign.
    if (i == end || end - i > 7)
        return std::nullopt;
    int32_t n = 0;
    for (; i < end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
        n = n * 10 + (text[i] - '0');
    }
    if (n > kMaxNumber)
        return std::nullopt;
    return n;
}

} // namespace tarlon::shell::network_title
