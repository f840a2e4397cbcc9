/*
 * Builds the main tool bar's button list by joining fixed groups in an order chosen by the mode. A
 * group carries its own separators at its ends, so changing the order of groups can double or lose
 * one. The add-on's group goes last, and the list is cut at the slot count.
 */
#include "shell/frame/core/ToolBarLayout.h"

#include <initializer_list>

namespace tarlon::shell {

namespace {

constexpr ToolButton kSep {};

using Group = std::initializer_list<ToolButton>;

// Files, clipboard.
const Group kGroup1 = { { 57600, 0 }, { 57601, 1 }, { 57603, 2 }, kSep, { 57635, 3 }, { 57634, 4 }, { 57637, 5 },
    kSep };
// Undo, redo.
const Group kGroup2 = { { 57643, 33 }, { 57644, 34 }, kSep };
// Print, PLC start and stop, the reference program.
const Group kGroup3 = { { 57607, 6 }, kSep, { 15005, 7 }, { 15006, 8 }, { 15481, 45 }, { 40011, 26 }, kSep };
// Presentation, mode, reload, help.
const Group kGroup4 = { { 15020, 12 }, { 15057, 28 }, { 15080, 29 }, { 40020, 32 }, { 40009, 30 }, { 15047, 15 },
    { 57670, 16 }, { 57669, 17 } };
// Status table: run, modify, force, stop.
const Group kGroup5 = { { 15268, 24 }, { 15176, 9 }, { 15177, 10 }, { 15178, 11 }, kSep };
// Editors: status on and off, find, networks.
const Group kGroup6 = { kSep, { 15200, 10 }, { 15201, 11 }, kSep, { 15065, 19 }, { 15066, 18 }, { 15064, 22 }, kSep,
    { 15054, 20 }, { 15083, 21 } };
// The project-control add-on.
const Group kGroup7 = { kSep, { 32778, 36 }, { 32779, 37 }, { 32773, 38 }, kSep, { 32772, 39 }, { 32771, 40 },
    { 32777, 41 }, kSep, { 32776, 42 }, { 32780, 43 }, { 32774, 44 } };

} // namespace

std::vector<ToolButton> ToolBarButtons(int mode, bool addOnLoaded)
{
    std::vector<const Group*> groups;
    // Only the low byte selects the groups. An unknown mode gets none, which leaves an empty bar
    // or just the add-on's group.
    switch (mode & 0xFF) {
    case 0:
        groups = { &kGroup1, &kGroup2, &kGroup3, &kGroup4 };
        break;
    case 1:
        groups = { &kGroup1, &kGroup3, &kGroup5, &kGroup4 };
        break;
    case 2:
    case 4:
        groups = { &kGroup1, &kGroup2, &kGroup3, &kGroup4, &kGroup6 };
        break;
    default:
        break;
    }
    if (addOnLoaded)
        groups.push_back(&kGroup7);
    std::vector<ToolButton> buttons;
    for (const Group* group : groups)
        for (const ToolButton& b : *group)
            if (int(buttons.size()) < kToolBarSlots)
                buttons.push_back(b);
    return buttons;
}

} // namespace tarlon::shell
