// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sun raster reading and writing.
//
// ReadSunRasterFile reads 1-bit pictures (through their RGB colour map, or black for a set bit
// without one), 8-bit pictures (through their RGB colour map, or grey without one) and 24- and
// 32-bit pictures, stored plainly (types 0 and 1), run-length encoded (type 2) or in
// RGB order (type 3). A damaged, truncated or unsupported file gives false without a message,
// before the picture is sized whenever the header alone shows it; a size beyond the picture
// limits shows "Image creation failure!". A run that reaches past the last pixel is cut off.
//
// WriteSunRasterFile writes a standard (type 1) 24-bit picture without colour map, blue, green,
// red, rows padded to an even length. False when the file cannot be written.

#include "imagelib/FormatIdentity.h"
#include "imagelib/PictureCodec.h"

#include <string>

// ".ras"; files start with the magic number 59 A6 6A 95.
extern const FormatIdentity SunRasterIdentity;

ReadOutcome ReadSunRasterFile(const ByteSource& source, TImageDef& image,
                              const ReadRequest& request);
bool WriteSunRasterFile(const std::string& fileName, const TImageDef& image,
                        const WriteSettings& settings);
