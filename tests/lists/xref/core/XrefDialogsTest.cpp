// The rules of the options and order dialogs, and the function keys of the
// list windows, without a window.

#include "lists/xref/core/ShowViewCore.h"
#include "lists/xref/core/XrefOptions.h"
#include "lists/xref/core/XrefOrder.h"

#include <gtest/gtest.h>

using namespace tarlon::lists;

namespace {

// Gathers the switches of areas 1 to 9 in order. The id table is indexed by area number, so its
// entry 0 is left out and area 1 lands in element 0 of the result.
std::vector<int> areaValues(const XrefOptions& o)
{
    std::vector<int> out;
    for (int area = 1; area <= 9; ++area)
        out.push_back(o.value(option::kArea[size_t(area)]));
    return out;
}

TEST(XrefOptionsTest, TheAreaButtonsSetClearAndInvertOnlyTheAreas)
{
    XrefOptions o;
    // Box 1754 belongs to area 1. Cleared alone among the nine, it is the only one on after the
    // inversion.
    o.setValue(1754, 0);
    o.setValue(option::kWidthBits, 0);
    o.onClicked(option::kInvertAreas);
    EXPECT_EQ(areaValues(o), std::vector<int>({ 1, 0, 0, 0, 0, 0, 0, 0, 0 }));
    o.onClicked(option::kAllAreasOn);
    EXPECT_EQ(areaValues(o), std::vector<int>(9, 1));
    o.onClicked(option::kInvertAreas);
    EXPECT_EQ(areaValues(o), std::vector<int>(9, 0));
    // The width switch was cleared before the first click, so neither setting all areas nor
    // inverting them may turn it on.
    EXPECT_EQ(o.value(option::kWidthBits), 0) << "the widths stay";
}

TEST(XrefOptionsTest, TheSearchSwitchDisablesTheAreasUntilTheAreasSwitchIsOnAgain)
{
    XrefOptions o;
    EXPECT_FALSE(o.searchTextVisible());
    o.setValue(option::kSearch, 1);
    // The new value is stored first and the click rule runs after it, since the rule works from
    // the state the box has already taken.
    o.onClicked(option::kSearch);
    EXPECT_TRUE(o.searchTextVisible());
    EXPECT_EQ(o.value(option::kOperandAreas), 0);
    EXPECT_FALSE(o.isControlEnabled(1751));
    EXPECT_FALSE(o.isControlEnabled(option::kWidthW1));
    o.setValue(option::kSearch, 0);
    o.onClicked(option::kSearch);
    EXPECT_FALSE(o.searchTextVisible());
    // Leaving the search hides its text but does not bring the areas back: their own switch was
    // cleared by the search and has to be set again.
    EXPECT_FALSE(o.isControlEnabled(1751));
    o.setValue(option::kOperandAreas, 1);
    o.onClicked(option::kOperandAreas);
    EXPECT_TRUE(o.isControlEnabled(1751));

    // Longer search text is cut to 24 characters.
    o.setSearchText(std::string(30, 'M'));
    EXPECT_EQ(o.searchText.size(), 24u);
}

TEST(XrefOptionsTest, TheBlockChoiceIsAPairAndTheLockKeepsAllBlocks)
{
    struct Case
    {
        bool locked;
        int clicked;
        int newValue; // the clicked box's state after the click
        int marked;
        int all;
    };
    // Unlocked, the two boxes exclude each other, and clearing one sets the other: all blocks set
    // to 0 gives marked 1, all 0. Locked, either click ends at marked 0, all 1.
    const Case cases[] = {
        { false, option::kScanMarked, 1, 1, 0 },
        { false, option::kScanAll, 0, 1, 0 },
        { false, option::kScanAll, 1, 0, 1 },
        { true, option::kScanMarked, 1, 0, 1 },
        { true, option::kScanAll, 0, 0, 1 },
    };
    for (const Case& c : cases) {
        XrefOptions o;
        o.markedLocked = c.locked;
        // Each case starts with all blocks chosen, then the clicked box takes its new state before
        // the rule runs.
        o.setValue(option::kScanAll, 1);
        o.setValue(c.clicked, c.newValue);
        o.onClicked(c.clicked);
        EXPECT_EQ(o.value(option::kScanMarked), c.marked) << c.clicked << " locked " << c.locked;
        EXPECT_EQ(o.value(option::kScanAll), c.all) << c.clicked << " locked " << c.locked;
        EXPECT_EQ(o.isControlEnabled(option::kScanMarked), !c.locked);
    }
}

TEST(XrefOrderTest, ATickMovesItsColumnAndClearsItsRow)
{
    XrefOrder order;
    XrefSettings s;
    order.load(s);
    // Column 2 (area 6, bit 0x002) stands in row 2 by default; its box of
    // row 1 is control 1024.
    EXPECT_TRUE(order.areas.ticked(1, 1));
    // Rows and columns count from 0 here. The ids do not follow the rows (row 0 is 1024, row 9 is
    // 1025, row 1 is 1026), so they cannot be computed from the position.
    EXPECT_EQ(order.areas.controlId(0, 1), 1024);
    EXPECT_EQ(order.areas.controlId(9, 1), 1025);
    EXPECT_EQ(order.areas.controlId(5, 6), 1811);
    ASSERT_TRUE(order.click(1024));
    order.store(s);
    EXPECT_EQ(s.sortAreas[0], 0x002);
    // Row 2 held only bit 0x002, so moving that column to row 1 leaves its mask at 0; an empty row
    // is allowed.
    EXPECT_EQ(s.sortAreas[1], 0) << "row 2 is empty now";
    // Row 2 of the area 6 column while it is in row 1: row 1 left empty.
    ASSERT_TRUE(order.click(1026));
    order.store(s);
    EXPECT_EQ(s.sortAreas[0], 0);
    EXPECT_EQ(s.sortAreas[1], 0x002);
    // An id that belongs to no box of the order is refused with false.
    EXPECT_FALSE(order.click(1));

    // Block types: DB column first; widths: W1 last column.
    ASSERT_TRUE(order.click(3640));
    ASSERT_TRUE(order.click(1906));
    // The order -1 is stored as 255, as the check below shows, while 1 stays 1.
    order.operandOrder = -1;
    order.bitOrder = 1;
    order.store(s);
    EXPECT_EQ(s.sortBlockTypes[0], 0x10);
    EXPECT_EQ(s.sortWidths[3], 0x01);
    EXPECT_EQ(s.sortOperand, 255);
    EXPECT_EQ(s.sortBit, 1);
}

TEST(XrefOrderTest, SeveralBitsInOneRowTickSeveralBoxesUntilTheFirstClick)
{
    XrefSettings s;
    // 0x003 is 0x001 and 0x002 together, so loading ticks columns 0 and 1 of the same row.
    // Clicking column 4 then clears both and leaves 1 << 4, which is 0x010.
    s.sortAreas[0] = 0x003;
    XrefOrder order;
    order.load(s);
    EXPECT_TRUE(order.areas.ticked(0, 0));
    EXPECT_TRUE(order.areas.ticked(0, 1));
    order.click(order.areas.controlId(0, 4));
    EXPECT_EQ(order.areas.rowMask(0), 0x010);
}

TEST(ListKeysTest, FunctionKeysFocusAndCloseSwitchTheBarLevels)
{
    struct Case
    {
        int level;
        int key;
        ListKeyOutcome::Action action;
        int newLevel;
    };
    // The last number is the bar level after the key, -1 when the key does nothing. Key 1 opens a
    // reference at level 18 and leads to 12, where the same key has no action.
    const Case cases[] = {
        { 18, 1, ListKeyOutcome::OpenReference, 12 },
        { 20, 1, ListKeyOutcome::OpenReference, 14 },
        { 19, 7, ListKeyOutcome::Close, 16 },
        { 19, 3, ListKeyOutcome::None, -1 },
        { 12, 1, ListKeyOutcome::None, -1 },
    };
    for (const Case& c : cases) {
        const ListKeyOutcome out = ListFunctionKeyAction(c.level, c.key);
        EXPECT_EQ(out.action, c.action) << c.level << "/" << c.key;
        EXPECT_EQ(out.level, c.newLevel) << c.level << "/" << c.key;
    }
    // Focus leads from 15 to 18 and from 17 to 20, the two levels at which key 1 opens a reference
    // in the cases above.
    EXPECT_EQ(ListFocusLevel(15), 18);
    EXPECT_EQ(ListFocusLevel(17), 20);
    EXPECT_EQ(ListFocusLevel(3), 19);
    EXPECT_EQ(ListCloseLevel(16), 13);
    EXPECT_EQ(ListCloseLevel(17), 14);
    EXPECT_EQ(ListCloseLevel(20), 16);
    // A level that closing does not change gives -1, as a key without action does.
    EXPECT_EQ(ListCloseLevel(1), -1);
    EXPECT_EQ(AreaOfJumpCommand(15112), 1);
    // Command numbers do not run in step with the areas: 15112 is area 1, yet 15111 is area 10.
    // Areas count from 1, which leaves 0 for a command that jumps to none.
    EXPECT_EQ(AreaOfJumpCommand(15111), 10);
    EXPECT_EQ(AreaOfJumpCommand(15105), 0);
}

} // namespace
