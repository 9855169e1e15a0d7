// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG XL through the front, bare code streams and containers.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LoadThroughFront(data, size, ".jxl");
    return 0;
}
