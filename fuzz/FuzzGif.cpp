// SPDX-License-Identifier: GPL-3.0-or-later
// GIF through the front: the first frame of any file, still or animated.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LoadThroughFront(data, size, ".gif");
    return 0;
}
