// SPDX-License-Identifier: GPL-3.0-or-later
// Codes 5, 8 and 9 pick the reader from the file's first bytes; the input's length picks the
// extension so that each of the three is met.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const extensions[] = {".ppm", ".jpc", ".ras"};
    LoadThroughFront(data, size, extensions[size % 3]);
    return 0;
}
