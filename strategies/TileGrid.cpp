// SPDX-License-Identifier: GPL-3.0-or-later
#include "strategies/TileGrid.h"

#include "platform/Random.h"

namespace {

// Cuts tiles from the source and lays them in a grid over the target, then draws the dividing
// lines on top if asked. Tile sizes are rounded up so that the grid leaves no uncovered strip at
// the right or bottom edge.
int CeilDiv(int a, int b) {
    return a / b + (a % b != 0 ? 1 : 0);
}

} // namespace

void DrawTileGrid(const TImageDef& source, TImageDef& target, const TRect& pictureRect, int columns,
                  int rows, TilePlaces places, bool outlines) {
    const int w = target.Width, h = target.Height;
    // A width of 1920 in 7 columns gives 275, not 274; the tiles span 1925 pixels and the last
    // loses 5.
    const int tileW = CeilDiv(w, columns), tileH = CeilDiv(h, rows);
    int rangeX = pictureRect.Width() - tileW;
    // Keeps the random range at one value or more when the picture is no larger than a tile.
    if (rangeX < 1) rangeX = 1;
    int rangeY = pictureRect.Height() - tileH;
    if (rangeY < 1) rangeY = 1;

    Randomize();
    int sx = 0, sy = 0;
    if (places == TilePlaces::OneForAll) {
        sx = pictureRect.left + RandomBelow(rangeX);
        sy = pictureRect.top + RandomBelow(rangeY);
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (places == TilePlaces::EachTile) {
                sx = pictureRect.left + RandomBelow(rangeX);
                sy = pictureRect.top + RandomBelow(rangeY);
            }
            BitBlt(target.MemDC, c * tileW, r * tileH, tileW, tileH, source.MemDC, sx, sy);
        }
    }

    if (!outlines) return;
    if (!target.Pen) target.SetPen(0);
    // Starts at 1, so only inner borders get a line; the outlines come last or tiles would cover
    // them.
    for (int i = 1; i < columns; ++i) {
        MoveToEx(target.MemDC, i * tileW, 0);
        LineTo(target.MemDC, i * tileW, h);
    }
    for (int j = 1; j < rows; ++j) {
        MoveToEx(target.MemDC, 0, j * tileH);
        LineTo(target.MemDC, w, j * tileH);
    }
}
