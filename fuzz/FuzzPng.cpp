// SPDX-License-Identifier: GPL-3.0-or-later
// PNG through the front.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LoadThroughFront(data, size, ".png");
    return 0;
}
