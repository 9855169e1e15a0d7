// SPDX-License-Identifier: GPL-3.0-or-later
#include "strategies/InOutFix.h"

#include <algorithm>

// Builds the target pixel by pixel from two pictures, copying all three bytes from whichever one
// the stencil selects. It needs the second picture and the stencil in place beforehand, and leaves
// the target untouched if either is absent.
void InOutFix::Apply(const TImageDef& source, TImageDef& target, const TRect&, const TRect&) {
    if (!SecondImage || !StencilImage) return;
    const TImageDef& second = *SecondImage;
    const TImageDef& stencil = *StencilImage;
    if (!source.Bits || !target.Bits || !second.Bits || !stencil.Bits) return;

    // The common size keeps every row and column inside all four images; target pixels beyond it
    // keep their content.
    const int rows = std::min({target.Height, source.Height, second.Height, stencil.Height});
    const int cols = std::min({target.Width, source.Width, second.Width, stencil.Width});
    const bool infix = Number == 7;
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* mask = stencil.Row(y);
        const std::uint8_t* brightFrom = infix ? second.Row(y) : source.Row(y);
        const std::uint8_t* darkFrom = infix ? source.Row(y) : second.Row(y);
        std::uint8_t* out = target.Row(y);
        for (int i = 0; i < 3 * cols; i += 3) {
            // Only the first byte of the stencil pixel decides; a value equal to StencilDarkMax
            // counts as dark.
            const std::uint8_t* p = mask[i] > StencilDarkMax ? brightFrom + i : darkFrom + i;
            out[i] = p[0];
            out[i + 1] = p[1];
            out[i + 2] = p[2];
        }
    }
}
