// SPDX-License-Identifier: GPL-3.0-or-later
// The EXIF orientation reader, on the contents of a JPEG file's APP1 segment.
#include "imagelib/ExifOrientation.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An APP1 segment holds at most 65533 bytes.
    if (size > 65533) return 0;
    const int orientation = ExifOrientation(data, size);
    if (orientation < 1 || orientation > 8) std::abort();
    return 0;
}
