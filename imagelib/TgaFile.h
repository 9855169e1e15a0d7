// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Truevision Targa reading and writing.

#include "imagelib/FormatIdentity.h"
#include "imagelib/PictureCodec.h"

#include <string>

// ".tga"; files have no fixed first bytes, so they are known by their name alone.
extern const FormatIdentity TgaIdentity;

// Reads a Targa file into image (the loader's new 1 x 1 picture): colour-mapped (type 1) and
// true-colour (type 2) pictures of 15, 16, 24 or 32 bits, plain or run-length encoded (types 9
// and 10), stored bottom row or top row first. Refused files (damaged, cut-off header, colour
// map or run count, greyscale) are reported in an error box titled "Targa File Error"; for a
// kind of file it does not read ("Targa: unsupported colour type (greyscale)") that text is also
// the reason the load gives.
// Pixel bytes missing at the end of the file read as 255; colour-map indexes beyond the map
// read as black.
ReadOutcome ReadTgaFile(const ByteSource& source, TImageDef& image, const ReadRequest& request);

// Writes an uncompressed 24-bit Targa file, top row first.
bool WriteTgaFile(const std::string& fileName, const TImageDef& image,
                  const WriteSettings& settings);
