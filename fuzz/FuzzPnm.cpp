// SPDX-License-Identifier: GPL-3.0-or-later
// The portable anymap reader, as detection hands a "P" file to it.
#include "FuzzSupport.h"
#include "imagelib/PnmFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TImageDef image;
    if (ReadPnmFile(InputBytes(data, size), image, {})) CheckPicture(image);
    return 0;
}
