// SPDX-License-Identifier: GPL-3.0-or-later
#include "strategies/Metamorphosis.h"

void Metamorphosis::Apply(const TImageDef& source, TImageDef& target, const TRect&, const TRect&) {
    const int w = target.Width, h = target.Height;
    BitBlt(target.MemDC, 0, 0, w, h, source.MemDC, 0, 0);

    // Pairs per half cycle: 10 / 352 of the width, an exact half rounding down.
    const int a = (10 * w + 175) / 352;
    int i = 0, v = 0;
    for (int x = 0; x < w; x += 2) {
        // An odd width draws the last pair's second column outside the target: clipped.
        BitBlt(target.MemDC, x, v, 1, h, source.MemDC, x, 2);
        BitBlt(target.MemDC, x + 1, v, 1, h, source.MemDC, x + 1, 2);
        ++i;
        if (i < a)
            ++v;
        else if (i < 2 * a)
            --v;
        else
            i = 0;
    }
}
