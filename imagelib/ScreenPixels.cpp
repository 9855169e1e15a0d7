// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenPixels.h"

#include "RowKernels.h"

#include <algorithm>

void PictureToScreen(const TImageDef& picture, std::uint8_t* screen, std::ptrdiff_t lineBytes,
                     int width, int height) {
    const ScreenPixelsKernel convert = ScreenPixelsKernelFor(ActiveCpuLevel());
    const int cols = picture.Bits ? std::clamp(int(picture.Width), 0, width) : 0;
    const int rows = picture.Bits ? std::clamp(int(picture.Height), 0, height) : 0;
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(screen + y * lineBytes);
        if (y < rows) convert(out, picture.Row(y), std::size_t(cols));
        std::fill(out + (y < rows ? cols : 0), out + width, 0xFF000000u);
    }
}
