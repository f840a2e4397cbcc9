#include "tessik/model/Password.h"

#include <algorithm>

namespace tarlon::tessik {

void CodePW(uint8_t* coded, std::string_view password)
{
    std::fill_n(coded, PasswordLength, uint8_t(0));
    if (password.empty())
        return;
    uint8_t plain[PasswordLength];
    std::fill_n(plain, PasswordLength, uint8_t(' '));
    std::copy_n(password.begin(), std::min(password.size(), PasswordLength), plain);
    for (size_t i = 0; i < PasswordLength; ++i)
        coded[i] = uint8_t(plain[i] ^ PasswordMask ^ (i >= 2 ? coded[i - 2] : 0));
    volatile uint8_t* wipe = plain;
    for (size_t i = 0; i < PasswordLength; ++i)
        wipe[i] = 0;
}

CodedPassword CodePW(std::string_view password)
{
    CodedPassword coded{};
    CodePW(coded.data(), password);
    return coded;
}

std::string DecodePW(const uint8_t* coded)
{
    if (std::all_of(coded, coded + PasswordLength, [](uint8_t b) { return b == 0; }))
        return {};
    std::string plain;
    for (size_t i = 0; i < PasswordLength; ++i) {
        const char c = char(coded[i] ^ PasswordMask ^ (i >= 2 ? coded[i - 2] : 0));
        if (c == 0)
            break;
        plain.push_back(c);
    }
    return plain;
}

void ClearPlainText(std::string& text)
{
    volatile char* p = text.data();
    for (size_t i = 0; i < text.size(); ++i)
        p[i] = 0;
    text.clear();
}

} // namespace tarlon::tessik
