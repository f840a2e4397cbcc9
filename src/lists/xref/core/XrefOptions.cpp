/*
 * Holds the on/off switches of the cross-reference list's options dialog and answers whether an
 * area or width is wanted. Values are addressed by control id, which a table built at compile time
 * turns into a slot of one value array. Clicks go through onClicked, which reads the value already
 * stored for the control and then adjusts the switches and enabled states that depend on it.
 */
#include "lists/xref/core/XrefOptions.h"

#include <algorithm>

namespace tarlon::lists {

namespace {

// The controls whose values the options hold, in one table.
constexpr std::array<int, 20> kControls { 1754, 1759, 1756, 1749, 1752, 1743, 1751, 1755, 1744, option::kWidthBits,
    option::kWidthW3, option::kWidthW2, option::kWidthW1, option::kSearch, option::kOperandAreas, option::kScanMarked,
    option::kScanAll, 0, 0, 0 };

// The slot of each control id from the lowest to the highest of them, -1
// between: the list's scan asks for options at every line.
constexpr int kFirstControl = [] {
    // The zeros that pad kControls are skipped, or the range would start at 0; the first entry
    // must therefore not be zero.
    int first = kControls[0];
    for (const int id : kControls)
        if (id != 0)
            first = std::min(first, id);
    return first;
}();
constexpr int kLastControl = *std::max_element(kControls.begin(), kControls.end());
// Maps id minus kFirstControl to the index in kControls, so 1754 gives slot 0 and 1759 slot 1.
// Reordering kControls moves the slots.
constexpr auto kSlots = [] {
    std::array<int8_t, kLastControl - kFirstControl + 1> slots {};
    slots.fill(-1);
    for (size_t i = 0; i < kControls.size(); ++i)
        if (kControls[i] != 0)
            slots[size_t(kControls[i] - kFirstControl)] = int8_t(i);
    return slots;
}();

int slotOf(int control)
{
    if (control < kFirstControl || control > kLastControl)
        return -1;
    return kSlots[size_t(control - kFirstControl)];
}

} // namespace

XrefOptions::XrefOptions()
{
    for (int area = 1; area <= 9; ++area)
        setValue(option::kArea[size_t(area)], 1);
    for (int id : option::kWidths)
        setValue(id, 1);
    setValue(option::kOperandAreas, 1);
}

// An id without a slot reads as 0, the same as a switch that is off.
int XrefOptions::value(int control) const
{
    const int slot = slotOf(control);
    return slot < 0 ? 0 : m_values[size_t(slot)];
}

void XrefOptions::setValue(int control, int on)
{
    const int slot = slotOf(control);
    if (slot >= 0)
        m_values[size_t(slot)] = on ? 1 : 0;
}

// Area 10 has no switch in kArea and follows the search switch; numbers outside 1 to 10 are off.
bool XrefOptions::areaEnabled(int area) const
{
    if (area == 10)
        return isOn(option::kSearch);
    return area >= 1 && area <= 9 && isOn(option::kArea[size_t(area)]);
}

// Codes 2 to 4 share one switch and 5 to 7 another, so code 6 follows W3; 0 and codes above 8 are
// off.
bool XrefOptions::widthEnabled(int code) const
{
    if (code == 8)
        return isOn(option::kWidthBits);
    if (code >= 5 && code <= 7)
        return isOn(option::kWidthW3);
    if (code >= 2 && code <= 4)
        return isOn(option::kWidthW2);
    if (code == 1)
        return isOn(option::kWidthW1);
    return false;
}

void XrefOptions::setSearchText(std::string text)
{
    // The limit counts bytes, not characters.
    if (text.size() > option::kSearchTextLength)
        text.resize(option::kSearchTextLength);
    searchText = std::move(text);
}

void XrefOptions::allOn()
{
    for (int area = 1; area <= 9; ++area)
        setValue(option::kArea[size_t(area)], 1);
    for (int id : option::kWidths)
        setValue(id, 1);
    setValue(option::kSearch, 1);
    setValue(option::kOperandAreas, 1);
}

// Entry 0 of kArea is skipped because areas count from 1.
bool XrefOptions::isAreaOrWidth(int control) const
{
    return std::find(option::kArea.begin() + 1, option::kArea.end(), control) != option::kArea.end()
        || std::find(option::kWidths.begin(), option::kWidths.end(), control) != option::kWidths.end();
}

void XrefOptions::onClicked(int control)
{
    switch (control) {
    case option::kAllAreasOn:
    case option::kAllAreasOff:
    case option::kInvertAreas:
        for (int area = 1; area <= 9; ++area) {
            const int id = option::kArea[size_t(area)];
            setValue(id, control == option::kAllAreasOn ? 1 : control == option::kAllAreasOff ? 0 : !isOn(id));
        }
        break;
    case option::kSearch:
        if (isOn(option::kSearch)) {
            // setValue does not run the click handling of kOperandAreas, so m_optionsEnabled is
            // cleared here as well.
            m_searchEditShown = true;
            m_optionsEnabled = false;
            setValue(option::kOperandAreas, 0);
        } else {
            m_searchEditShown = false;
        }
        break;
    case option::kOperandAreas: m_optionsEnabled = isOn(option::kOperandAreas); break;
    case option::kScanMarked:
        // Marked and all exclude each other, and one of them stays on: while markedLocked is set,
        // marked falls back to 0 and all becomes 1.
        if (markedLocked)
            setValue(option::kScanMarked, 0);
        setValue(option::kScanAll, !isOn(option::kScanMarked));
        break;
    case option::kScanAll:
        if (isOn(option::kScanAll)) {
            setValue(option::kScanMarked, 0);
        } else if (markedLocked) {
            setValue(option::kScanMarked, 0);
            setValue(option::kScanAll, 1);
        } else {
            setValue(option::kScanMarked, 1);
        }
        break;
    default: break;
    }
}

bool XrefOptions::isControlEnabled(int control) const
{
    if (control == option::kScanMarked)
        return !markedLocked;
    if (control == option::kSearchText)
        return m_searchEditShown;
    if (isAreaOrWidth(control))
        return m_optionsEnabled;
    return true;
}

} // namespace tarlon::lists
