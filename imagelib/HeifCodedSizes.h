// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sizes the coded streams of a HEIF file declare, read from the file itself before libheif
// decodes anything. libheif hands an item's stream to the HEVC or AV1 decoder without comparing
// the size in the stream's parameter sets with the size the item states, so a few hundred bytes
// can make the decoder produce a picture of a hundred million pixels before the reader sees its
// size.

#include <cstdint>
#include <span>
#include <string>

// False when some coded item of the file (the picture, its tiles, its thumbnails or alpha) carries
// a stream whose declared size lies beyond the picture limits, or beyond its item's stated size
// ('ispe') by more than a coding block. The sizes are taken from the HEVC sequence parameter sets
// and AV1 sequence headers of the item's configuration ('hvcC', 'av1C') and of its data, as the
// decoder receives them. A file whose boxes cannot be read is not judged here (true): libheif
// refuses it or reads it as before.
bool HeifCodedSizesFit(std::span<const std::uint8_t> file);

// Why a grid of the file (a picture made of tiles) cannot be what it claims: the picture it
// shows lies beyond the picture limits, its first tile states no size, or its tiles, as many as
// the grid's rows and columns and each the size of the first, do not cover the picture. libheif
// makes a grid's picture at the size the grid gives, whatever its item states and however few
// bytes its tiles hold. Empty when every grid passes or the file's boxes cannot be read.
std::string HeifGridProblem(std::span<const std::uint8_t> file);
