// SPDX-License-Identifier: GPL-3.0-or-later
// BMP through the front: the complete reader, and the 24-bit fallback for what it declines.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LoadThroughFront(data, size, ".bmp");
    return 0;
}
