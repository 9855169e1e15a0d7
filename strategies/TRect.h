#pragma once

#include <cstdint>

// A rectangle in client-area pixels; right and bottom lie just outside it.
struct TRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};
