// SPDX-License-Identifier: GPL-3.0-or-later
// The Sun raster reader, as detection hands a file with its magic number to it.
#include "FuzzSupport.h"
#include "imagelib/SunRasterFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TImageDef image;
    if (ReadSunRasterFile(InputBytes(data, size), image, {})) CheckPicture(image);
    return 0;
}
