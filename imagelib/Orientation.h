// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The eight orientations a camera records (the EXIF and TIFF orientation tag): where the stored
// rows and columns lie in the picture as it was taken. Readers place the stored rows into an
// upright picture with them, so everything after a load sees the picture upright and a save
// writes upright pixels.
//
// 1 as stored, 2 mirrored left to right, 3 turned half round, 4 mirrored top to bottom,
// 5 stored rows are the columns from the left, 6 stored rows are the columns from the right
// (turn a quarter clockwise), 7 columns from the right upwards, 8 columns from the left upwards
// (turn a quarter anticlockwise). Any other value counts as 1.

#include "imagelib/Imgdef.h"

#include <cstddef>
#include <cstdint>

// True for 5 to 8, which swap width and height.
bool OrientationSwapsSides(int orientation);

// Where stored pixel (x, y) lands in the upright picture: origin + x * columnStep + y * rowStep,
// in bytes of blue-green-red pixels.
struct UprightPlacement {
    std::uint8_t* origin;
    std::ptrdiff_t columnStep;
    std::ptrdiff_t rowStep;

    // Copies stored row y, width blue-green-red pixels, into its place.
    void PlaceRow(int y, const std::uint8_t* bgr, int width) const;
};

// The placement into upright, already sized with the upright sides (swapped for 5 to 8).
UprightPlacement PlacementFor(const TImageDef& upright, int orientation);
