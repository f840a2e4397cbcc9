/*
 * Turns a phone-book number into a dial string in two stages. parseAddress splits it into country,
 * area and subscriber, and translateAddress puts the location's prefixes before the parts the call
 * needs. An empty country marks a number dialled as written. The location is checked before the
 * string is built and the result afterwards.
 */
#include "pelvar/core/NumberTranslation.h"

#include "pelvar/core/DialString.h"

#include <algorithm>

namespace tarlon::pelvar {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isGrouping(char c)
{
    return c == ' ' || c == '-' || c == '/' || c == '.';
}

bool allDigits(std::string_view text)
{
    // True for empty text, which lets the optional prefixes stay empty; codes that must be present
    // need a check of their own.
    return std::all_of(text.begin(), text.end(), isDigit);
}

// The digits of a number written with grouping characters; none when
// another character is in it or no digit.
std::optional<std::string> digitsOf(std::string_view text)
{
    std::string digits;
    for (char c : text) {
        if (isDigit(c))
            digits.push_back(c);
        else if (!isGrouping(c))
            return std::nullopt;
    }
    if (digits.empty())
        return std::nullopt;
    return digits;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<CanonicalNumber> parseAddress(std::string_view address)
{
    address = trimmed(address);
    CanonicalNumber out;
    if (address.empty())
        return std::nullopt;
    if (address.front() != '+') {
        std::string plain;
        for (char c : address) {
            if (isGrouping(c))
                continue;
            // A '+' is a dial character but may stand only at the front, where it starts a
            // canonical number. Grouping has been dropped by now, so "030/55 10" becomes
            // "0305510".
            if (!isDialCharacter(c) || c == '+')
                return std::nullopt;
            plain.push_back(c);
        }
        if (std::none_of(plain.begin(), plain.end(), isDigit))
            return std::nullopt;
        out.subscriber = plain;
        return out;
    }
    address.remove_prefix(1);
    size_t i = 0;
    // The country code is the whole run of digits, so something else has to end it: "+49 (30)
    // 12-34" gives "49", while "+49301234" has a run of 8 digits and is refused.
    while (i < address.size() && isDigit(address[i]))
        ++i;
    out.country = std::string(address.substr(0, i));
    if (out.country.empty() || out.country.size() > 3)
        return std::nullopt;
    std::string_view rest = trimmed(address.substr(i));
    if (!rest.empty() && rest.front() == '(') {
        const size_t close = rest.find(')');
        if (close == std::string_view::npos)
            return std::nullopt;
        // For "(30) 12-34" close is 3, so the area is the 2 characters "30" and the rest is "
        // 12-34", which digitsOf turns into "1234".
        const std::string_view area = trimmed(rest.substr(1, close - 1));
        if (area.empty() || !allDigits(area))
            return std::nullopt;
        out.area = std::string(area);
        rest = rest.substr(close + 1);
    }
    const std::optional<std::string> subscriber = digitsOf(rest);
    if (!subscriber)
        return std::nullopt;
    out.subscriber = *subscriber;
    return out;
}

bool isValidLocation(const DiallingLocation& l)
{
    const bool codes = allDigits(l.countryCode) && !l.countryCode.empty() && l.countryCode.size() <= 3
        && allDigits(l.areaCode) && allDigits(l.outsideLine) && allDigits(l.trunkPrefix)
        && allDigits(l.internationalPrefix);
    const bool waiting = std::all_of(l.cancelCallWaiting.begin(), l.cancelCallWaiting.end(),
        [](char c) { return isDigit(c) || c == '*' || c == '#'; });
    return codes && waiting;
}

std::optional<std::string> translateAddress(std::string_view address, const DiallingLocation& location)
{
    if (!isValidLocation(location))
        return std::nullopt;
    const std::optional<CanonicalNumber> number = parseAddress(address);
    if (!number)
        return std::nullopt;
    // The order matters to the modem: the dialling mode, the call-waiting code, the outside line,
    // then the number. With "*43#" and "0" the string begins "T*43#,0,".
    std::string dial = location.pulse ? "P" : "T";
    if (!location.cancelCallWaiting.empty())
        dial += location.cancelCallWaiting + ",";
    if (!location.outsideLine.empty())
        dial += location.outsideLine + ",";
    // From country 49 and area 30 with the default prefixes, "+49 (30) 1234" gives "T1234", "+49
    // (89) 1234" gives "T0891234" and "+43 (1) 1234" gives "T004311234".
    if (number->country.empty()) {
        dial += number->subscriber;
    } else if (number->country != location.countryCode) {
        dial += location.internationalPrefix + number->country + number->area + number->subscriber;
    } else if (!number->area.empty() && number->area != location.areaCode) {
        dial += location.trunkPrefix + number->area + number->subscriber;
    } else {
        dial += number->subscriber;
    }
    // The prefixes count towards kMaxDialLength, so a number that fits by itself can still be
    // refused here.
    if (!isDialable(dial))
        return std::nullopt;
    return dial;
}

} // namespace tarlon::pelvar
