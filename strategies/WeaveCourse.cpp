// SPDX-License-Identifier: GPL-3.0-or-later
#include "strategies/WeaveCourse.h"

#include "platform/Random.h"

void WeaveCourse::Apply(const TImageDef& source, TImageDef& target, const TRect&, const TRect&) {
    const int w = target.Width, h = target.Height;
    target.SetBrush(0);
    PatBlt(target.MemDC, 0, 0, w, h);

    // A start of 1 copies rows 1, 2, 5, 6 and so on; only squares of at most 2 by 2 missed by both
    // loops stay black.
    for (int y = RandomBelow(2); y < h; y += 4)
        BitBlt(target.MemDC, 0, y, w, 2, source.MemDC, 0, y);
    for (int x = RandomBelow(2); x < w; x += 4)
        BitBlt(target.MemDC, x, 0, 2, h, source.MemDC, x, 0);
}
