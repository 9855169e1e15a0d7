// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JPEG XL reading and writing over libjxl (JxlLibrary.h, loaded when first needed).

#include "imagelib/FormatIdentity.h"
#include "imagelib/PictureCodec.h"

#include <string>

// ".jxl"; files are a bare code stream (FF 0A) or the container of boxes that starts with its
// signature box.
extern const FormatIdentity JxlIdentity;

// Reads a JPEG XL file, lossless or lossy, into image (the loader's new 1 x 1 picture): the
// colours in the file's own colour space as libjxl gives them at 8 bits, grey as RGB, the file's
// orientation applied, alpha dropped with the colours left as they are; an animation gives its
// first frame. A size beyond the picture limits, or one whose decoding would take libjxl more
// than MaxDecoderBytes, shows "Image creation failure!" before any pixel is decoded. A truncated
// file of which libjxl can show a part gives that part with the damage noted; one that shows
// nothing, or a damaged one, gives false.
ReadOutcome ReadJxlFile(const ByteSource& source, TImageDef& image, const ReadRequest& request);

// The distance from the original at which a lossy JPEG XL is coded for a quality of 1 to 99,
// as cjxl turns its -q into its -d (0.1 + (100 - q) x 0.09 from 30 up, growing as a power of
// 2.5 below), at most the largest distance libjxl codes; a quality of 100 or more is lossless
// coding, as for cjxl.
float JxlDistanceOfQuality(int quality);

// Writes the picture as a JPEG XL code stream in sRGB: lossless when settings.jxlLossless is
// set or settings.options.JpegQuality is 100, otherwise lossy at the distance of that quality;
// false when libjxl is missing or fails, or the file cannot be written.
bool WriteJxlFile(const std::string& fileName, const TImageDef& image,
                  const WriteSettings& settings);
