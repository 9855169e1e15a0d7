// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sizes the coded streams of a HEIF file declare, read from the file itself before libheif
// decodes anything. libheif hands an item's stream to the HEVC or AV1 decoder without comparing
// the size in the stream's parameter sets with the size the item states, so a few hundred bytes
// can make the decoder produce a picture of a hundred million pixels before the reader sees its
// size.

#include <cstdint>
#include <span>

// False when some coded item of the file (the picture, its tiles, its thumbnails or alpha) carries
// a stream whose declared size lies beyond the picture limits, or beyond its item's stated size
// ('ispe') by more than a coding block. The sizes are taken from the HEVC sequence parameter sets
// and AV1 sequence headers of the item's configuration ('hvcC', 'av1C') and of its data, as the
// decoder receives them. A file whose boxes cannot be read is not judged here (true): libheif
// refuses it or reads it as before.
bool HeifCodedSizesFit(std::span<const std::uint8_t> file);
