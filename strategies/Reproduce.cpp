// SPDX-License-Identifier: GPL-3.0-or-later
#include "strategies/Reproduce.h"

#include "strategies/TileGrid.h"

// Leaves all drawing to DrawTileGrid, whose OneForAll mode picks the place once, before its tile
// loop.
void Reproduce::Apply(const TImageDef& source, TImageDef& target, const TRect& pictureRect,
                      const TRect&) {
    DrawTileGrid(source, target, pictureRect, 7, 3, TilePlaces::OneForAll, Outlines);
}
