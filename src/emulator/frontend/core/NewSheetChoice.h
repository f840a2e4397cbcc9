#pragma once

// What dialog 106 ("new status sheet") asks: which areas a new sheet holds.
// All boxes start unticked; OK takes their state, Cancel makes no sheet.

#include <array>
#include <cstdint>

namespace tarlon::quorl {

class StatusSheet;

struct NewSheetChoice
{
    // The boxes in the order the areas are added to the sheet, with their
    // control ids.
    enum Box { Inputs, Outputs, Flags, Timers, Counters, BoxCount };
    static constexpr std::array<uint32_t, BoxCount> kControlIds = { 114, 115, 116, 122, 123 };

    std::array<bool, BoxCount> ticked {};

    // Builds the new sheet: cleared, the 32 rows of every ticked area in
    // the order above, then empty rows up to 256.
    void buildSheet(StatusSheet& sheet) const;
};

} // namespace tarlon::quorl
