// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG through the front: odd-sized inputs take the preview path with its scaled decode.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size % 2)
        LoadThroughFront(data, size, ".jpg", 120, 90);
    else
        LoadThroughFront(data, size, ".jpg");
    return 0;
}
