// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the fuzz targets: every input goes, from memory, through the same reader a load of a
// file with those bytes uses. Messages are swallowed.

#include "imagelib/ByteSource.h"
#include "imagelib/Imgdef.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The input as a reader takes it.
ByteSource InputBytes(const std::uint8_t* data, std::size_t size);

// Loads the bytes as TImageUtils::LoadImageFile does a file of that extension; the picture is
// checked for consistency and released.
void LoadThroughFront(const std::uint8_t* data, std::size_t size, const std::string& extension,
                      int maxWidth = 0, int maxHeight = 0);

// Checks that a picture a reader returned is whole: size within limits, pixels present.
void CheckPicture(const TImageDef& image);
