// SPDX-License-Identifier: GPL-3.0-or-later
// The Sun raster reader, as detection hands a file with its magic number to it.
#include "FuzzSupport.h"
#include "SunRasterFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name = WriteScratchFile(data, size, ".ras");
    TImageDef image;
    if (ReadSunRasterFile(name, &image)) CheckPicture(image);
    return 0;
}
