/*
 * Maps a language string to one of three constant tables of text ids with the help file's name;
 * callers get a reference into static data.
 */
#include "pelvar/core/PelvarTexts.h"

namespace tarlon::pelvar {

namespace {

// The values follow the member order of LanguageTexts, so a member added there needs its value at
// the same place in all three tables.
constexpr LanguageTexts kGerman { '1', 1004, 1563, { 1556, 1557, 1558, 1559 }, 1560, 1561, 1562, 1589, 1598, 1601,
    1586, 1580, 1581, 1592, 1595, 1607, 1700, "Pelvar_GER.html" };
constexpr LanguageTexts kEnglish { '2', 1007, 1571, { 1564, 1565, 1566, 1567 }, 1568, 1569, 1570, 1590, 1599, 1602,
    1587, 1582, 1583, 1593, 1596, 1608, 1800, "Pelvar_ENG.html" };
constexpr LanguageTexts kFrench { '3', 1008, 1579, { 1572, 1573, 1574, 1575 }, 1576, 1577, 1578, 1591, 1600, 1603,
    1588, 1584, 1585, 1594, 1597, 1609, 1900, "Pelvar_FRA.html" };

} // namespace

const LanguageTexts& textsFor(std::string_view language)
{
    if (language == "2")
        return kEnglish;
    if (language == "3")
        return kFrench;
    return kGerman;
}

} // namespace tarlon::pelvar
