#pragma once

// What the cross-reference list shows: the operand areas and widths, the
// lines that hold a search text, and whether all blocks or only the blocks
// marked in the block directory are scanned. These are the values and the
// button rules of the options dialog (151); the window shows the values by
// control id and hands each click to onClicked.

#include <array>
#include <cstdint>
#include <string>

namespace tarlon::lists {

namespace option {
// The area options, by the area they enable (index 1-9).
inline constexpr std::array<int, 10> kArea { 0, 1754, 1759, 1756, 1749, 1752, 1743, 1751, 1755, 1744 };
inline constexpr int kWidthBits = 1746; // width code 8
inline constexpr int kWidthW3 = 1748; // width codes 5-7
inline constexpr int kWidthW2 = 1758; // width codes 2-4
inline constexpr int kWidthW1 = 1750; // width code 1
inline constexpr std::array<int, 4> kWidths { kWidthBits, kWidthW3, kWidthW2, kWidthW1 };
inline constexpr int kSearch = 1537; // list only the lines holding the search text
inline constexpr int kOperandAreas = 1555; // area and width options apply
inline constexpr int kSearchText = 1718;
inline constexpr int kScanMarked = 1761;
inline constexpr int kScanAll = 1762;
inline constexpr int kAllAreasOn = 1191;
inline constexpr int kAllAreasOff = 1192;
inline constexpr int kInvertAreas = 1193;
inline constexpr size_t kSearchTextLength = 24;
} // namespace option

class XrefOptions
{
public:
    XrefOptions();

    // The value of a check box by its control id; 0 for an unknown id.
    int value(int control) const;
    void setValue(int control, int on);
    bool isOn(int control) const { return value(control) != 0; }

    // The area option of area 1-9, and the search switch for area 10.
    bool areaEnabled(int area) const;
    // The width option of a width code; false for codes without a class.
    bool widthEnabled(int code) const;

    std::string searchText; // at most 24 characters
    void setSearchText(std::string text);
    // The marked-blocks lock: the choice of the marked blocks is not offered.
    bool markedLocked = false;

    // Every area and width option, the search switch and the operand areas
    // switch on: the options a list read from its file is filtered by.
    void allOn();

    // A click on a button or check box (after its new state was taken).
    void onClicked(int control);

    // What the dialog shows enabled.
    bool isControlEnabled(int control) const;
    bool searchTextVisible() const { return m_searchEditShown; }

private:
    bool isAreaOrWidth(int control) const;

    std::array<int, 20> m_values {};
    bool m_optionsEnabled = true; // the nine areas and four widths
    bool m_searchEditShown = false;
};

} // namespace tarlon::lists
