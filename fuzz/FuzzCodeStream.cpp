// SPDX-License-Identifier: GPL-3.0-or-later
// The bare JPEG 2000 code stream reader, as detection hands a code stream to it.
#include "FuzzSupport.h"
#include "imagelib/Jpeg2000File.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TImageDef image;
    if (ReadCodeStreamFile(InputBytes(data, size), image, {})) CheckPicture(image);
    return 0;
}
