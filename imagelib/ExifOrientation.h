// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The orientation a camera recorded in a JPEG file's EXIF block, read with libexif.

#include <cstddef>
#include <cstdint>

// The orientation tag (1 to 8) of an EXIF block: the contents of an APP1 segment, starting
// with "Exif\0\0". 1 when the block is damaged, lacks the tag or holds a value outside 1 to 8.
int ExifOrientation(const std::uint8_t* block, std::size_t size);
