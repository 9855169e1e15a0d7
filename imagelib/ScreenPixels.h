// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The last step of every paint: a picture turned into the screen's 32-bit pixels.

#include "Imgdef.h"

#include <cstddef>
#include <cstdint>

// Fills a top-down buffer of width x height pixels 0xffRRGGBB, rows lineBytes apart, from the
// picture's top-left corner; whatever lies outside the picture is black.
void PictureToScreen(const TImageDef& picture, std::uint8_t* screen, std::ptrdiff_t lineBytes,
                     int width, int height);
