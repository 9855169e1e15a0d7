// SPDX-License-Identifier: GPL-3.0-or-later
// WebP through the front, still and animated.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LoadThroughFront(data, size, ".webp");
    return 0;
}
