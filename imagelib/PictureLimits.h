// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The largest picture any reader makes. Readers check a size taken from a file against these
// limits before they allocate anything that grows with the picture, so a hostile header cannot
// make a load reserve absurd amounts of memory.
//
// Limits: each side from 1 to 30000 pixels, and at most a budget of pixels in all, by default
// 16384 x 16384 (268 million pixels, a picture of 768 MiB). That is the largest canvas WebP can
// hold and the largest picture common GPUs draw as one texture, and the width and height the
// usual ImageMagick security policy allows; far beyond any screen or camera picture, while a load
// (picture plus the decoder's working buffers, a small multiple of the picture) still fits an
// ordinary machine. The batch tool raises or lowers the budget (--max-pixels); the window keeps
// the default.

#include "imagelib/Imgdef.h"
#include "imagelib/ReadFailure.h"
#include "platform/Messages.h"

#include <cstdint>
#include <string>

constexpr std::int64_t MaxPictureSide = 30000;
// Fuzzing builds lower the budget (VELDRA_MAX_PICTURE_MB, pixels of that many MiB) so that their
// memory ceiling catches a load that costs many times its picture, not one that is merely large.
#ifdef VELDRA_MAX_PICTURE_MB
constexpr std::int64_t DefaultPicturePixelBudget = (std::int64_t(VELDRA_MAX_PICTURE_MB) << 20) / 3;
#else
constexpr std::int64_t DefaultPicturePixelBudget = std::int64_t(16384) * 16384;
#endif
// The largest budget that can be set: every side at its limit.
constexpr std::int64_t LargestPicturePixelBudget = MaxPictureSide * MaxPictureSide;

// The pixel budget of the process, shared by every thread.
std::int64_t PicturePixelBudget();
// Sets the budget, clamped to 1 .. LargestPicturePixelBudget.
void SetPicturePixelBudget(std::int64_t pixels);

// Pixel memory of the largest picture the budget allows (RowBytes x Height, rows padded).
std::int64_t MaxPictureBytes();
// Working memory a decoder may hold for one picture beside it, e.g. JPEG 2000's 32-bit sample
// planes: four full-size components of the largest picture.
std::int64_t MaxDecoderBytes();

// What loading a picture of width x height may take at most: its pixels (rows padded) and a
// decoder's working memory beside them, which MaxDecoderBytes allows at four times as much. The
// largest picture the budget allows costs no more than MaxPictureBytes() + MaxDecoderBytes().
std::int64_t PictureLoadBytes(std::int64_t width, std::int64_t height);

// Told the load cost of every picture that passes CheckPictureLimits, before its reader
// allocates it: the batch tool's workers share one memory budget through it and may wait there
// until others have finished. None by default, so that the window never waits.
using PictureReservation = void (*)(std::int64_t bytes);
void SetPictureReservation(PictureReservation reserve);
// Reserves memory a load takes before it knows its picture (the bytes of the file it reads
// whole) through the same function; nothing when none is set.
void ReservePictureMemory(std::int64_t bytes);

// True when a picture of width x height may be made.
bool PictureFitsLimits(std::int64_t width, std::int64_t height);

// Shows the message of a failed picture sizing and returns false: the refusal of a file that
// asks for more than the limits allow.
inline bool RefuseOversizedPicture(const std::string& reason) {
    ShowMessage(VD_TEXT("Messages", "Image creation failure!"));
    NoteReadFailure(reason);
    return false;
}

// For a size read from a file: true when such a picture may be made. Otherwise shows the same
// message as a failed picture sizing, notes why, and returns false. Readers take a size of zero
// for a damaged header and fail without a message before they get here.
bool CheckPictureLimits(std::int64_t width, std::int64_t height);

// For the working memory a file asks a decoder for: true when it stays within MaxDecoderBytes,
// otherwise the same message as above and false.
bool CheckDecoderBytes(std::int64_t bytes);

// The readers' way to size their new picture: CheckPictureLimits, then SetSize.
inline bool SizeNewImage(TImageDef* image, std::int64_t width, std::int64_t height) {
    return CheckPictureLimits(width, height) && image->SetSize(int(width), int(height));
}
