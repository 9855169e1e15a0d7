// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/PngFile.h"

#include "imagelib/DecodedRows.h"
#include "imagelib/PictureLimits.h"
#include "imagelib/PngEncoder.h"
#include "imagelib/ReadFailure.h"
#include "imagelib/WriteFailure.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {
constexpr const char* PngExtensions[] = {".png"};
constexpr const char* PngMimeTypes[] = {"image/png"};
constexpr std::uint8_t PngMagic[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
} // namespace

const FormatIdentity PngIdentity{
    .extensions = PngExtensions, .magic = PngMagic, .mimeTypes = PngMimeTypes};

// The functions that set a recovery point hold no object with a destructor, because the
// library's error exit jumps over their frames.

namespace {

// No chunk a picture needs beside its image data (palette, transparency, text, colour profile)
// comes near this; the library would otherwise allocate whatever length a chunk claims, up to
// 2 GiB, before it finds the bytes missing.
constexpr png_alloc_size_t MaxChunkBytes = png_alloc_size_t(8) << 20;
// Ancillary chunks kept in memory (text, suggested palettes, unknown chunks), each within the
// limit above.
constexpr png_uint_32 MaxCachedChunks = 1000;

// Chunks the library reads whole into memory before it looks inside them.
bool ReadIntoMemory(png_uint_32 chunk) {
    constexpr auto Type = [](const char(&name)[5]) {
        return png_uint_32(name[0]) << 24 | png_uint_32(name[1]) << 16 | png_uint_32(name[2]) << 8 |
               png_uint_32(name[3]);
    };
    for (png_uint_32 type :
         {Type("tEXt"), Type("zTXt"), Type("iTXt"), Type("sPLT"), Type("eXIf"), Type("iCCP")})
        if (chunk == type) return true;
    return false;
}

// Where the library's reads take the next bytes from.
struct PngInput {
    const std::uint8_t* next;
    std::size_t left;
    bool sizeRefused = false; // once for a header whose width and height are both too large
};

// The library's errors and warnings go unprinted: an error only jumps to the recovery point,
// and a warning about the bytes themselves ("tEXt: CRC error", "Extra compressed data") is
// noted as the picture's damage; complaints about colour profiles and other metadata the
// reader ignores are not. A chunk over the reader's size limit is only a warning to the library,
// which would then allocate and zero all of it; for a chunk it reads into memory that is the
// reason the load fails instead. A side over the picture limits, also only a warning before the
// header's error, is refused as the other readers refuse it.
[[noreturn]] void ErrorExit(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void NoteWarning(png_structp png, png_const_charp text) {
    if (std::strstr(text, "too large") && ReadIntoMemory(png_get_io_chunk_type(png))) {
        NoteReadFailure(std::string("PNG ") + text + " (over " +
                        std::to_string(MaxChunkBytes >> 20) + " MiB)");
        png_longjmp(png, 1);
    }
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (std::strstr(text, "exceeds user limit") && !std::exchange(input->sizeRefused, true))
        RefuseOversizedPicture("picture larger than " + std::to_string(MaxPictureSide) +
                               " pixels a side");
    if (std::strstr(text, "CRC") || std::strstr(text, "data") || std::strstr(text, "IDAT"))
        NoteReadDamage(text);
}

// The library's own limits: chunk sizes as above, and each side of the picture (the budget of
// pixels in all is checked once the header is read).
void SetLimits(png_structp png) {
    png_set_chunk_malloc_max(png, MaxChunkBytes);
    png_set_chunk_cache_max(png, MaxCachedChunks);
    png_set_user_limits(png, png_uint_32(MaxPictureSide), png_uint_32(MaxPictureSide));
}

void ReadFromBytes(png_structp png, png_bytep target, png_size_t count) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (count > input->left) png_error(png, "Read Error");
    std::memcpy(target, input->next, count);
    input->next += count;
    input->left -= count;
}

bool DecodePng(PngInput* input, TImageDef* image, DecodedRows* rows) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorExit, NoteWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }

    SetLimits(png);
    png_set_read_fn(png, input, ReadFromBytes);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlaceType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlaceType, nullptr,
                 nullptr);

    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (bitDepth == 16) png_set_strip_16(png);
    // A transparency chunk becomes an alpha channel when the palette is expanded; it is dropped
    // like any other alpha, so such pictures load as their opaque colours.
    if ((colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_strip_alpha(png);
    if (bitDepth < 8) png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    const int passes = interlaceType != PNG_INTERLACE_NONE ? png_set_interlace_handling(png) : 1;
    png_set_bgr(png);
    png_read_update_info(png, info);

    if (png_get_rowbytes(png, info) != png_size_t(width) * 3 ||
        !CheckPictureLimits(width, height) || !image->SetSize(int(width), int(height))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Decoded rows land in the picture itself; each pass of an interlaced picture adds its
    // pixels to the rows the earlier passes left there, so only a picture of one pass can be
    // followed as it decodes.
    DecodedRows* const followed = passes == 1 ? rows : nullptr;
    if (followed) followed->Sized(*image);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < int(height); ++y) {
            png_read_row(png, image->Row(y), nullptr);
            if (followed && (y + 1) % DecodedRows::Band == 0) followed->Done(y + 1);
        }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

ReadOutcome ReadPngFile(const ByteSource& source, TImageDef& image, const ReadRequest& request) {
    if (!source.Readable()) return {};
    PngInput input{source.Data(), source.Size()};
    return {DecodePng(&input, &image, request.rows)};
}

bool WritePngFile(const std::string& fileName, const TImageDef& image, const WriteSettings&) {
    if (!image.Bits) return false;
    std::FILE* file = OpenForWriting(fileName);
    if (!file) return false;
    const bool encoded = EncodePng(file, image);
    const bool closed = CloseWritten(file);
    return encoded && closed;
}
