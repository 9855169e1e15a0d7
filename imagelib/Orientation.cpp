// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/Orientation.h"

namespace {

// How each orientation lies against the upright picture: rows and columns exchanged, then the
// upright columns and rows taken from the far side.
struct Layout {
    bool transposed, mirroredX, mirroredY;
};
constexpr Layout Layouts[9] = {
    {false, false, false}, // unknown values count as 1
    {false, false, false}, {false, true, false}, {false, true, true}, {false, false, true},
    {true, false, false},  {true, true, false},  {true, true, true},  {true, false, true},
};

const Layout& LayoutOf(int orientation) {
    return Layouts[orientation >= 1 && orientation <= 8 ? orientation : 0];
}

} // namespace

bool OrientationSwapsSides(int orientation) {
    return LayoutOf(orientation).transposed;
}

UprightPlacement PlacementFor(const TImageDef& upright, int orientation) {
    const Layout& layout = LayoutOf(orientation);
    // Steps one pixel right and one row down in the upright picture, whose rows lie bottom-up.
    const std::ptrdiff_t right = 3, down = -std::ptrdiff_t(upright.RowBytes);
    std::uint8_t* origin = upright.Row(0);
    if (layout.mirroredX) origin += right * (upright.Width - 1);
    if (layout.mirroredY) origin += down * (upright.Height - 1);
    const std::ptrdiff_t alongX = layout.mirroredX ? -right : right;
    const std::ptrdiff_t alongY = layout.mirroredY ? -down : down;
    if (layout.transposed) return {origin, alongY, alongX};
    return {origin, alongX, alongY};
}

void UprightPlacement::PlaceRow(int y, const std::uint8_t* bgr, int width) const {
    std::uint8_t* target = origin + rowStep * y;
    for (int x = 0; x < width; ++x, bgr += 3, target += columnStep) {
        target[0] = bgr[0];
        target[1] = bgr[1];
        target[2] = bgr[2];
    }
}
