// Phone numbers as a phone book or another program may hold them, and the
// dialling location as the settings hold it: whatever they are, the string
// the modem is given is a dialable one (no line end, no ";", nothing that
// would be a command of its own, at most 40 characters), or none.
//
// Input: the address, then the country code, area code, outside line,
// trunk prefix, international prefix and call-waiting code of the location,
// each ended by a NUL; the byte after them chooses pulse dialling (bit 0).

#include "pelvar/core/DialString.h"
#include "pelvar/core/NumberTranslation.h"
#include "support/FuzzTarget.h"

#include <algorithm>
#include <cstdlib>

using namespace tarlon::pelvar;

namespace {

std::string nextNumberField(std::string_view& rest)
{
    const size_t end = std::min(rest.find('\0'), rest.size());
    std::string text(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
    return text;
}

bool onlyDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

TARLON_FUZZ_TARGET(dial_numbers)(const uint8_t* data, size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string address = nextNumberField(rest);
    DiallingLocation location;
    location.countryCode = nextNumberField(rest);
    location.areaCode = nextNumberField(rest);
    location.outsideLine = nextNumberField(rest);
    location.trunkPrefix = nextNumberField(rest);
    location.internationalPrefix = nextNumberField(rest);
    location.cancelCallWaiting = nextNumberField(rest);
    location.pulse = !rest.empty() && (rest[0] & 1);

    const std::optional<CanonicalNumber> parsed = parseAddress(address);
    if (parsed) {
        const bool canonical = !parsed->country.empty();
        if (canonical
                ? !onlyDigits(parsed->country) || parsed->country.size() > 3 || !onlyDigits(parsed->area)
                    || !onlyDigits(parsed->subscriber) || parsed->subscriber.empty()
                : !std::all_of(parsed->subscriber.begin(), parsed->subscriber.end(), isDialCharacter))
            std::abort();
    }
    const std::optional<std::string> dial = translateAddress(address, location);
    if (!dial)
        return 0;
    if (!parsed || !isValidLocation(location) || !isDialable(*dial) || dial->size() > kMaxDialLength
        || (dial->front() != 'T' && dial->front() != 'P') || dial->find_first_of(";\r\n") != std::string::npos)
        std::abort();
    return 0;
}
