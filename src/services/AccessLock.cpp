#include "services/AccessLock.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarlon::shell {

namespace {

// The scrambler's key: a fixed text of 84 bytes, the same both ways. The
// scrambled form only keeps the password from being read at a glance in the
// settings file; the lock compares scrambled forms.
constexpr std::string_view kKey = "Tarlon keeps the access password of this installation in a scrambled form, v1 2026..";
static_assert(kKey.size() == 84);

} // namespace

std::string PasswortSecure(const std::string& plain)
{
    std::string out;
    out.reserve(plain.size() * 3);
    for (size_t i = 0; i < plain.size(); ++i) {
        const unsigned v = uint8_t(plain[i]) ^ uint8_t(kKey[i % kKey.size()]);
        out.push_back('a');
        out.push_back(char('A' + (v / 11) % 11));
        out.push_back(char('0' + v % 11));
    }
    return out;
}

std::string PasswortDechiffre(const std::string& scrambled)
{
    std::string out;
    for (size_t g = 0; g + 3 <= scrambled.size(); g += 3) {
        const int v = ((scrambled[g] - 'a') * 121 + (scrambled[g + 1] - 'A') * 11 + (scrambled[g + 2] - '0')) & 0xFF;
        const size_t i = g / 3;
        out.push_back(char(uint8_t(v) ^ uint8_t(kKey[i % kKey.size()])));
    }
    return out;
}

int IsAccessLocked(int accessClass, bool usePassword, const std::string& storedPassword,
    const std::function<bool(std::string&)>& ask)
{
    if (!usePassword && storedPassword.empty())
        return 0;
    if ((accessClass & 0xFFFF) != access_class::kPerform)
        return 1;
    std::string entered;
    if (!ask || !ask(entered))
        return 1;
    const bool equal = PasswortSecure(entered) == storedPassword;
    entered.assign(entered.size(), '\0');
    return equal ? 0 : 1;
}

} // namespace tarlon::shell
