// SPDX-License-Identifier: GPL-3.0-or-later
// The JP2 file format: code 7 always reads it, whatever the first bytes.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LoadThroughFront(data, size, ".jp2");
    return 0;
}
