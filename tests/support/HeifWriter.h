// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// HEIF files made with libheif's own encoders, for the tests and the fuzzing seeds: the program
// reads HEIF but never writes it.

#include "imagelib/Imgdef.h"

#include <libheif/heif.h>

#include <string>

// Writes picture as a HEIF file coded with format (HEVC or AV1) at the given lossy quality,
// recording orientation (the EXIF values, 1 to 8) as how the picture is to be shown. False when
// libheif has no such encoder or the file cannot be written. Colour primaries other than 0 (by
// their codes, with sRGB's curve) go in the file's colour box.
bool WriteHeifPicture(const std::string& path, const TImageDef& picture,
                      heif_compression_format format, int quality, int orientation,
                      int colourPrimaries = 0);
