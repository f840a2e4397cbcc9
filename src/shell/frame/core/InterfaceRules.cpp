/*
 * Pure conversions between stored settings, driver values and dialog texts; no function here keeps
 * state, so they can be called in any order.
 */
#include "shell/frame/core/InterfaceRules.h"

#include <cctype>

namespace tarlon::shell {

int32_t ShownTimeout(int32_t settingMs, int32_t driverTicks)
{
    // The division drops the remainder, so 600 ms counts as 10 ticks and stays 600 on show instead
    // of turning into 550; with a driver at 12 ticks, 660 is shown.
    return settingMs / kTickMs == driverTicks ? settingMs : driverTicks * kTickMs;
}

int32_t ShownBlockPause(int32_t setting, int32_t driverPause)
{
    return setting == driverPause ? setting : driverPause;
}

int32_t ShownInterfaceType(int32_t type)
{
    return type == 4 || type == 5 ? 0 : type;
}

int32_t StoredInterfaceType(int32_t dialogType, bool tcpip, bool s7)
{
    if (tcpip)
        return s7 ? 5 : 4;
    return dialogType;
}

std::optional<int> ParseComPort(const std::string& text)
{
    if (text.size() < 4 || text.compare(0, 3, "COM") != 0)
        return std::nullopt;
    size_t i = 3;
    // Blanks before the number, as a scan of "COM%d" takes them.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    long n = 0;
    size_t digits = 0;
    // Six digits at most keep n far from overflow. Text after the number is ignored, and "COM 12"
    // gives port 11.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && digits < 6; ++i, ++digits)
        n = n * 10 + (text[i] - '0');
    if (digits == 0 || n < 1 || n > 0x8000)
        return std::nullopt;
    return int(n - 1);
}

bool SlaveNumberAccepted(int32_t number, bool l1Bus, bool s7)
{
    if (s7)
        return number >= 0 && number <= 126;
    if (l1Bus)
        return number >= 0 && number <= 31;
    return true;
}

int32_t BusFlags(bool first, bool second)
{
    return (first ? 1 : 0) | (second ? 2 : 0);
}

int32_t BaudRateOfText(const std::string& text, const std::array<std::string, 4>& rateTexts, int32_t old)
{
    static constexpr int32_t kCodes[4] = { 0x1000000, 0x100000, 0x10000, 0x1000 };
    // Empty rate texts are skipped, otherwise an empty dialog text would match one and replace the
    // old code.
    for (size_t i = 0; i < rateTexts.size(); ++i)
        if (!rateTexts[i].empty() && text == rateTexts[i])
            return kCodes[i];
    return old;
}

} // namespace tarlon::shell
