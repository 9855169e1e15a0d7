// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/ScreenPixels.h"

#include "platform/RowKernels.h"

#include <algorithm>

// Works through the area row by row: a kernel picked once for the processor converts the pixels
// the picture covers, then opaque black fills the rest up to area.right.
void PictureToScreen(const TImageDef& picture, std::uint8_t* screen, std::ptrdiff_t lineBytes,
                     const TRect& area) {
    // std::clamp below needs its lower bound no higher than its upper, so empty or inverted areas
    // leave first.
    if (area.right <= area.left || area.bottom <= area.top) return;
    const ScreenPixelsKernel convert = ScreenPixelsKernelFor(ActiveCpuLevel());
    // Where the picture ends inside the area: right of and below it the area is black.
    const int cols =
        picture.Bits ? std::clamp(int(picture.Width), area.left, area.right) : area.left;
    const int rows =
        picture.Bits ? std::clamp(int(picture.Height), area.top, area.bottom) : area.top;
    for (int y = area.top; y < area.bottom; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(screen + y * lineBytes);
        // Black starts here: for columns 10 to 50 and a picture 30 wide, 20 pixels are converted
        // and 30..49 filled; rows below the picture are black from column 10.
        const int black = y < rows ? cols : area.left;
        if (y < rows)
            convert(line + area.left, picture.Row(y) + std::ptrdiff_t(area.left) * 3,
                    std::size_t(cols - area.left));
        std::fill(line + black, line + area.right, 0xFF000000u);
    }
}
