// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The largest picture any reader makes. Readers check a size taken from a file against these
// limits before they allocate anything that grows with the picture, so a hostile header cannot
// make a load reserve absurd amounts of memory.
//
// Limits: each side from 1 to 30000 pixels, and at most 1 GiB of pixel memory (RowBytes x
// Height, about 357 million pixels, e.g. 18900 x 18900). That is far beyond any screen or
// camera picture while a load (picture plus the decoder's working buffers, a small multiple of
// the picture) still fits an ordinary machine.

#include "imagelib/Imgdef.h"
#include "imagelib/ReadFailure.h"
#include "platform/Messages.h"

#include <cstdint>
#include <string>

constexpr std::int64_t MaxPictureSide = 30000;
// Fuzzing builds lower the memory limit (VELDRA_MAX_PICTURE_MB) so that their memory ceiling
// catches a load that costs many times its picture, not one that is merely large.
#ifdef VELDRA_MAX_PICTURE_MB
constexpr std::int64_t MaxPictureBytes = std::int64_t(VELDRA_MAX_PICTURE_MB) << 20;
#else
constexpr std::int64_t MaxPictureBytes = std::int64_t(1) << 30;
#endif
// Working memory a decoder may hold for one picture beside it, e.g. JPEG 2000's 32-bit sample
// planes: four full-size components of the largest picture.
constexpr std::int64_t MaxDecoderBytes = 4 * MaxPictureBytes;

constexpr bool PictureFitsLimits(std::int64_t width, std::int64_t height) {
    if (width < 1 || height < 1 || width > MaxPictureSide || height > MaxPictureSide) return false;
    const std::int64_t rowBytes = (width * 3 + 3) & ~std::int64_t(3);
    return rowBytes * height <= MaxPictureBytes;
}

// Shows the message of a failed picture sizing and returns false: the refusal of a file that
// asks for more than the limits allow.
inline bool RefuseOversizedPicture(const std::string& reason) {
    ShowMessage("Image creation failure!");
    NoteReadFailure(reason);
    return false;
}

// For a size read from a file: true when such a picture may be made. Otherwise shows the same
// message as a failed picture sizing and returns false. Readers take a size of zero for a
// damaged header and fail without a message before they get here.
inline bool CheckPictureLimits(std::int64_t width, std::int64_t height) {
    if (PictureFitsLimits(width, height)) return true;
    if (width > MaxPictureSide || height > MaxPictureSide)
        return RefuseOversizedPicture("picture larger than " + std::to_string(MaxPictureSide) +
                                      " pixels a side");
    if (width < 1 || height < 1) return RefuseOversizedPicture("picture of no size");
    return RefuseOversizedPicture("picture larger than " + std::to_string(MaxPictureBytes >> 20) +
                                  " MiB of pixels");
}

// For the working memory a file asks a decoder for: true when it stays within MaxDecoderBytes,
// otherwise the same message as above and false.
inline bool CheckDecoderBytes(std::int64_t bytes) {
    return bytes <= MaxDecoderBytes ||
           RefuseOversizedPicture("picture needs more than " +
                                  std::to_string(MaxDecoderBytes >> 20) + " MiB to decode");
}

// The readers' way to size their new picture: CheckPictureLimits, then SetSize.
inline bool SizeNewImage(TImageDef* image, std::int64_t width, std::int64_t height) {
    return CheckPictureLimits(width, height) && image->SetSize(int(width), int(height));
}
