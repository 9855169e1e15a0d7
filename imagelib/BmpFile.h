// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows bitmap reading and writing.

#include "imagelib/FormatIdentity.h"
#include "imagelib/PictureCodec.h"

#include <string>

// ".bmp"; files start "BM".
extern const FormatIdentity BmpIdentity;

// Reads a bitmap file into image (the loader's new 1 x 1 picture). The complete reader takes
// every common variant (1, 4 and 8-bit palettes, 16 and 32 bits with or without bit fields,
// run-length compression, old core and version 4 and 5 headers, rows either way up) and delivers
// 24 bits, alpha dropped and the 5- and 6-bit colours of 16-bit files widened to 0..255;
// run-length data that ends early loads as far as it goes. What it declines (a damaged header,
// uncompressed rows cut short, a palette of more than 256 colours...) goes to the fallback,
// which takes uncompressed 24-bit files only, showing "Not a Bitmap File!" or "Unsupported
// Bitmap File!" for what it refuses.
ReadOutcome ReadBmpFile(const ByteSource& source, TImageDef& image, const ReadRequest& request);

// Writes the file header, the picture's BmpInfo header and its rows as they are in memory.
bool WriteBmpFile(const std::string& fileName, const TImageDef& image,
                  const WriteSettings& settings);
