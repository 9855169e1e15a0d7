// SPDX-License-Identifier: GPL-3.0-or-later
#include "strategies/Miniaturize.h"

#include <algorithm>

void Miniaturize::Apply(const TImageDef& source, TImageDef& target, const TRect&, const TRect&) {
    const int w = source.Width, h = source.Height;
    BitBlt(target.MemDC, 0, 0, w, h, source.MemDC, 0, 0);
    if (!source.Bits) return;

    // The extent of the non-black content. Pixels within the column span found so far are
    // skipped without being looked at, so they extend neither span; the picture is always
    // centred, and the narrower margin below makes up for the row span that stops early.
    int minX = w, maxX = 0, minY = h, maxY = 0;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = source.Row(y);
        for (int x = 0; x < w; ++x) {
            if (x >= minX && x <= maxX) {
                x = maxX;
                continue;
            }
            const std::uint8_t* p = row + 3 * x;
            if (p[0] <= 3 && p[1] <= 3 && p[2] <= 3) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }

    // A box symmetric about the centre, from the narrower margin on each axis.
    const int x0 = std::min(minX, w - 1 - maxX);
    const int boxW = w - 2 * x0 - 1;
    const int y0 = std::min(minY, h - 1 - maxY);
    const int boxH = h - 2 * y0 - 1;
    const int smallW = boxW - boxW / 10;
    const int smallH = boxH - boxH / 10;
    // An all-black picture leaves a negative box: the plain copy stays.
    if (smallW < 2 || smallH < 2) return;

    SetStretchBltMode(target.MemDC, HALFTONE);
    StretchBlt(target.MemDC, (w - smallW) / 2, (h - smallH) / 2, smallW, smallH, source.MemDC, x0,
               y0, boxW, boxH);
}
