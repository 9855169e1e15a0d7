// SPDX-License-Identifier: GPL-3.0-or-later
#include "strategies/WeaveFine.h"

#include <algorithm>

void WeaveFine::Apply(const TImageDef& source, TImageDef& target, const TRect&, const TRect&) {
    target.SetBrush(0);
    PatBlt(target.MemDC, 0, 0, target.Width, target.Height);
    // Without pixel rows on either side the result stays the plain black fill.
    if (!target.Bits || !source.Bits) return;

    const int rows = std::min(source.Height, target.Height);
    const int cols = std::min(source.Width, target.Width);
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* in = source.Row(y);
        std::uint8_t* out = target.Row(y);
        // Three bytes make a pixel: odd rows start at byte 3, and each step of 6 skips one pixel,
        // so with 4 columns row 1 copies pixels 1 and 3.
        for (int i = 3 * (y & 1); i < 3 * cols; i += 6) {
            out[i] = in[i];
            out[i + 1] = in[i + 1];
            out[i + 2] = in[i + 2];
        }
    }
}
