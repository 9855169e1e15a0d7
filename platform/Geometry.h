// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rectangles in pixels of a surface or client area: right and bottom lie just outside.

#include <cstdint>

struct TRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    constexpr std::int32_t Width() const { return right - left; }
    constexpr std::int32_t Height() const { return bottom - top; }
    bool operator==(const TRect&) const = default;
};
