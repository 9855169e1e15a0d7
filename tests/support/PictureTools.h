// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers for tests that compare pictures.

#include "imagelib/Imgdef.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

struct Bgr {
    std::uint8_t b, g, r;
    bool operator==(const Bgr&) const = default;
};

inline Bgr PixelAt(const TImageDef& img, int x, int y) {
    const std::uint8_t* p = img.Row(y) + 3 * x;
    return {p[0], p[1], p[2]};
}

// The picture's pixels row by row from the top, to compare with a list in one assertion.
std::vector<Bgr> PixelsOf(const TImageDef& img);
void PrintTo(const Bgr& c, std::ostream* out);

inline void SetPixel(TImageDef& img, int x, int y, Bgr c) {
    std::uint8_t* p = img.Row(y) + 3 * x;
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
}

// A picture of the given size whose pixels come from fn(x, y).
std::unique_ptr<TImageDef> MakePicture(int width, int height,
                                       const std::function<Bgr(int, int)>& fn);

// "" when both pictures have the same size and pixels, otherwise where they first differ.
std::string FirstDifference(const TImageDef& a, const TImageDef& b, int tolerance = 0);
