// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The grid drawing shared by the tiling strategies.

#include "imagelib/Imgdef.h"
#include "platform/Geometry.h"

enum class TilePlaces {
    EachTile,  // a new random place for every tile
    OneForAll, // one random place, the same piece in every tile
};

// Rebuilds the whole target as columns × rows equal tiles (sizes rounded up, the last ones
// clipped), each a piece of source taken at a random place inside pictureRect. Places are drawn
// after reseeding, horizontal before vertical, from 0 to (picture size − tile size − 1), or 0
// when the picture is not larger than a tile. With outlines, black one-pixel lines are drawn
// between the tiles; the target gets a black pen only when it has none yet.
void DrawTileGrid(const TImageDef& source, TImageDef& target, const TRect& pictureRect, int columns,
                  int rows, TilePlaces places, bool outlines);
