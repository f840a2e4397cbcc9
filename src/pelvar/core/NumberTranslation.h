#pragma once

// Phone numbers as a phone book holds them, and the string the modem dials
// from where the user is. A canonical number is "+CC (AREA) NUMBER" (E.164
// country code of 1 to 3 digits, an optional area code in parentheses, the
// subscriber number); any other number is dialled as written. Blanks, '-',
// '/' and '.' inside a number only group its digits.
//
// The dialling location says where the user is: own country and area code,
// the prefix for an outside line, the trunk prefix for another area ("0" in
// most of Europe), the international prefix ("00"), the code that cancels
// call waiting, tone or pulse dialling.

#include <optional>
#include <string>
#include <string_view>

namespace tarlon::pelvar {

struct DiallingLocation
{
    std::string countryCode = "49";
    std::string areaCode;
    std::string outsideLine; // dialled first, then a pause (",")
    std::string trunkPrefix = "0";
    std::string internationalPrefix = "00";
    std::string cancelCallWaiting; // e.g. "*43#"; dialled before all, then ","
    bool pulse = false;
    bool operator==(const DiallingLocation&) const = default;
};

struct CanonicalNumber
{
    std::string country; // empty for a number written as it is dialled
    std::string area;
    std::string subscriber; // digits, or dial characters for a plain number
};

// Splits an address; none when it is neither canonical nor a plain number.
std::optional<CanonicalNumber> parseAddress(std::string_view address);
// The string that follows "ATD"; none when the address cannot be
// translated or the result would not be a dialable string.
std::optional<std::string> translateAddress(std::string_view address, const DiallingLocation& location);
// Whether the location's fields hold what they are for (digits; the
// call-waiting code also '*' and '#').
bool isValidLocation(const DiallingLocation& location);

} // namespace tarlon::pelvar
