// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PNG writer's coder: an 8-bit RGB, non-interlaced PNG with no chunks besides the required
// ones, coded on every core. Each row takes the filter libpng's adaptive choice would give it
// (the least sum of absolute filtered bytes); the rows are compressed in stripes of about a
// megabyte, each stripe's compressor primed with the 32 KB of filtered bytes before it, and the
// stripes' streams are joined into the one zlib stream of the file. The file is the same on any
// number of cores and barely larger than one compressor would make it.

#include "imagelib/Imgdef.h"

#include <cstdio>

// False when the picture cannot be coded (memory) or the file not written.
bool EncodePng(std::FILE* file, const TImageDef& image);
