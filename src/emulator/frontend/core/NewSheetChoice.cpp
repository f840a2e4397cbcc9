#include "emulator/frontend/core/NewSheetChoice.h"

#include "emulator/frontend/core/StatusSheet.h"

namespace tarlon::quorl {

void NewSheetChoice::buildSheet(StatusSheet& sheet) const
{
    // The position of each box's area among the area letters.
    constexpr std::array<int, BoxCount> kPositions = { 1, 2, 3, 5, 6 };
    sheet.Clear();
    for (int box = 0; box < BoxCount; ++box)
        if (ticked[size_t(box)])
            sheet.AddArea(sheet.areaLetter(kPositions[size_t(box)]));
    sheet.AddArea('X');
}

} // namespace tarlon::quorl
