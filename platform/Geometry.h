#pragma once
// Rectangle in pixels: left, top, right, bottom; width = right - left, height = bottom - top.

#include <cstdint>

struct TRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    bool operator==(const TRect&) const = default;
};
