#pragma once

// Points and rectangles in the form the settings file and the window
// placement keep them: four signed 32-bit numbers, right and bottom
// exclusive.

#include <cstdint>

namespace tarlon {

struct PointL
{
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const PointL&) const = default;
};

struct RectL
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const RectL&) const = default;
};

} // namespace tarlon
