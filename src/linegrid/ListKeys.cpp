/*
 * Turns a level and a key into the next level by fixed offsets and cases; the functions hold no
 * state, so the caller has to keep the returned level.
 */
#include "linegrid/ListKeys.h"

namespace tarlon::lists {

ListKeyOutcome ListFunctionKeyAction(int level, int key)
{
    ListKeyOutcome out;
    if (level < 18 || level > 20)
        return out;
    if (key == 1) {
        out.action = ListKeyOutcome::OpenReference;
        out.level = level - 6; // 12, 13, 14
    } else if (key == 7) {
        out.action = ListKeyOutcome::Close;
        out.level = level - 3; // 15, 16, 17
    }
    return out;
}

// Levels other than 15 and 17 give 19, so unlike ListCloseLevel there is no "unchanged" answer.
int ListFocusLevel(int level)
{
    if (level == 15)
        return 18;
    if (level == 17)
        return 20;
    return 19;
}

int ListCloseLevel(int level)
{
    switch (level) {
    case 15:
    case 16:
    case 18: return 13;
    case 17: return 14;
    case 19: return 15;
    case 20: return 16;
    default: return -1;
    }
}

} // namespace tarlon::lists
