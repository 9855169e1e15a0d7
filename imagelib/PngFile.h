// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PNG reading over libpng, and writing.
//
// ReadPngFile sizes the given picture and fills it: palette, grey, grey-with-alpha, RGB and
// RGBA pictures of any bit depth, interlaced or not, all become 8-bit RGB (16-bit samples keep
// their high byte, alpha and transparency are dropped without blending). Library errors give
// false without a message (libpng prints its own text to stderr); a failure after sizing leaves
// the rows stored so far. A size beyond the picture limits shows "Image creation failure!".
//
// WritePngFile writes an 8-bit RGB, non-interlaced PNG with no chunks besides the required
// ones, coded on every core (PngEncoder); false when the file cannot be written.

#include "imagelib/FormatIdentity.h"
#include "imagelib/PictureCodec.h"

#include <string>

// ".png"; files start with the eight bytes of the PNG signature.
extern const FormatIdentity PngIdentity;

// request.rows, when given, hears of the rows as they are decoded (of a picture not interlaced; an
// interlaced one is heard of once it is done, through whoever finishes rows).
ReadOutcome ReadPngFile(const ByteSource& source, TImageDef& image, const ReadRequest& request);
bool WritePngFile(const std::string& fileName, const TImageDef& image,
                  const WriteSettings& settings);
