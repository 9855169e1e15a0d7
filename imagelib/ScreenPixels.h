// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The last step of every paint: a picture turned into the screen's 32-bit pixels.

#include "imagelib/Imgdef.h"
#include "platform/Geometry.h"

#include <cstddef>
#include <cstdint>

// Fills the pixels of `area` in a top-down buffer of pixels 0xffRRGGBB whose pixel (0, 0) lies
// at `screen`, rows lineBytes apart, from the same pixels of the picture (its top-left corner on
// the buffer's); whatever of the area lies outside the picture is black, nothing outside the
// area is written.
void PictureToScreen(const TImageDef& picture, std::uint8_t* screen, std::ptrdiff_t lineBytes,
                     const TRect& area);
