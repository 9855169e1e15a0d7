// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole picture files damaged the ways files get damaged: cut short, a checksum or the end
// of a PNG lost, TIFF strips that point past the end of the file.

#include "support/FileBytes.h"

#include <cstddef>

// The first keep bytes of the file.
Bytes CutShort(const Bytes& file, std::size_t keep);
// The PNG with a text chunk after its header whose checksum is wrong: metadata the reader skips.
Bytes WithBadTextChecksum(const Bytes& png);
// The PNG with the checksum of its first image data chunk wrong.
Bytes WithBadImageDataChecksum(const Bytes& png);
// The PNG without its end chunk.
Bytes WithoutEnd(const Bytes& png);
// The little-endian TIFF (several strips) with its second half of strips pointing past the end.
Bytes WithStripsPastTheEnd(const Bytes& tiff);
