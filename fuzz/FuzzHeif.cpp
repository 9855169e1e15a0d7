// SPDX-License-Identifier: GPL-3.0-or-later
// HEIC and AVIF through the front (libheif tells them apart by content).
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LoadThroughFront(data, size, ".heic");
    return 0;
}
