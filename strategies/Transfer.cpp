// SPDX-License-Identifier: GPL-3.0-or-later
#include "strategies/Transfer.h"

#include "strategies/TileGrid.h"

// Leaves all drawing to DrawTileGrid, whose EachTile mode picks a new place for each of the 341
// tiles.
void Transfer::Apply(const TImageDef& source, TImageDef& target, const TRect& pictureRect,
                     const TRect&) {
    DrawTileGrid(source, target, pictureRect, 31, 11, TilePlaces::EachTile, Outlines);
}
