// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TImgOpts: the image options the save and open dialogs edit. Stored unchanged as the 36-byte
// binary settings value "ImgOpts", so its layout is fixed: packed, integers little-endian.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct TImgOpts {
    std::uint8_t UseDefFormat;    // 1: Save As proposes DefFormat; 0: the opened picture's
    char DefFormat[7];            // extension without the dot, zero-terminated
    std::int32_t JpegQuality;     // 1..100; also JPEG-in-TIFF quality and lossy JPEG-2000 rate
    std::uint8_t J2kLossless;     // 1: JPEG-2000 written lossless
    std::uint8_t Reserved13[3];   // alignment, written as 0
    std::int32_t TiffCompression; // 1 none, 32946 Deflate, 7 JPEG, 32773 PackBits, 32909 PixarLog
    std::uint8_t Reserved20;      // kept as stored
    std::uint8_t Reserved21[3];
    char Reserved24[4];
    std::uint8_t ShowPreview; // the open dialog's "Preview" box
    std::uint8_t Reserved29[7];
};
#pragma pack(pop)

static_assert(sizeof(TImgOpts) == 36);
static_assert(offsetof(TImgOpts, DefFormat) == 1);
static_assert(offsetof(TImgOpts, JpegQuality) == 8);
static_assert(offsetof(TImgOpts, J2kLossless) == 12);
static_assert(offsetof(TImgOpts, TiffCompression) == 16);
static_assert(offsetof(TImgOpts, Reserved20) == 20);
static_assert(offsetof(TImgOpts, Reserved24) == 24);
static_assert(offsetof(TImgOpts, ShowPreview) == 28);

// The options as they are when nothing was stored.
inline TImgOpts DefaultImgOpts() {
    TImgOpts o{};
    o.UseDefFormat = 0;
    o.DefFormat[0] = 'j', o.DefFormat[1] = 'p', o.DefFormat[2] = 'g';
    o.JpegQuality = 92;
    o.J2kLossless = 1;
    o.TiffCompression = 1;
    o.Reserved20 = 1;
    o.Reserved24[0] = 'j', o.Reserved24[1] = 'p', o.Reserved24[2] = 'g';
    o.ShowPreview = 1;
    return o;
}
