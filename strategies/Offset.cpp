// SPDX-License-Identifier: GPL-3.0-or-later
#include "strategies/Offset.h"

#include <algorithm>
#include <cstring>

void Offset::Apply(const TImageDef& source, TImageDef& target, const TRect&, const TRect&) {
    if (!StencilImage) return;
    const TImageDef& stencil = *StencilImage;
    BitBlt(target.MemDC, 0, 0, stencil.Width, stencil.Height, stencil.MemDC, 0, 0);
    if (!source.Bits || !target.Bits || !stencil.Bits) return;

    const int rows = std::min({target.Height, source.Height, stencil.Height});
    const int cols = std::min({target.Width, source.Width, stencil.Width});
    // Columns inside the area: [left, right); everything else in a row is margin.
    const int left = std::clamp(AreaRect.left, 0, cols);
    const int right = std::clamp(AreaRect.right, left, cols);
    for (int y = 0; y < rows; ++y) {
        std::uint8_t* out = target.Row(y);
        if (y < AreaRect.top || y >= AreaRect.bottom) {
            std::memset(out, 0, std::size_t(cols) * 3);
            continue;
        }
        std::memset(out, 0, std::size_t(left) * 3);
        std::memset(out + 3 * right, 0, std::size_t(cols - right) * 3);

        // The mask row below, and the mask column to the left, both kept inside the stencil.
        const std::uint8_t* mask = stencil.Row(y + 1 < stencil.Height ? y + 1 : y);
        const std::uint8_t* in = source.Row(y);
        for (int x = left; x < right; ++x) {
            const int maskX = x > 0 ? x - 1 : 0;
            if (mask[3 * maskX] > StencilDarkMax) {
                out[3 * x] = in[3 * x];
                out[3 * x + 1] = in[3 * x + 1];
                out[3 * x + 2] = in[3 * x + 2];
            }
        }
    }
}
