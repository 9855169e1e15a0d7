// SPDX-License-Identifier: GPL-3.0-or-later
#include "strategies/Disguise.h"

#include <algorithm>

// Draws in two passes over the target: the first shifts vertical strips of the source, the second
// shifts horizontal strips of that result.
void Disguise::Apply(const TImageDef& source, TImageDef& target, const TRect&, const TRect&) {
    const int w = target.Width, h = target.Height;
    // 10 / 352 and 5 / 352 of the width, exact halves rounding down.
    const int strip = std::max(1, (10 * w + 175) / 352);
    // A width of 352 gives strips of 10 and a shift of 5; 704 gives 20 and 10.
    const int shift = (10 * w + 351) / 704;

    // Strips moved down leave their top rows uncovered; this full copy fills them with source
    // pixels.
    BitBlt(target.MemDC, 0, 0, w, h, source.MemDC, 0, 0);
    int v = 0;
    for (int x = 0; x < w; x += strip) {
        BitBlt(target.MemDC, x, v, strip, h, source.MemDC, x, 0);
        v += shift;
        if (v > shift) v = 0;
    }

    SecondImage = std::make_unique<TImageDef>();
    SecondImage->Assign(&target);
    int hShift = 0;
    for (int y = 0; y < h; y += strip) {
        BitBlt(target.MemDC, hShift, y, w, strip, SecondImage->MemDC, 0, y);
        hShift += shift;
        if (hShift > shift) hShift = 0;
    }
}
