// SPDX-License-Identifier: GPL-3.0-or-later
#include "strategies/Serialization.h"

#include "strategies/TileGrid.h"

// Leaves all drawing to DrawTileGrid, whose EachTile mode picks a new place for each of the 16
// tiles.
void Serialization::Apply(const TImageDef& source, TImageDef& target, const TRect& pictureRect,
                          const TRect&) {
    DrawTileGrid(source, target, pictureRect, 4, 4, TilePlaces::EachTile, Outlines);
}
