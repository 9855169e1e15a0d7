// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/TiffFile.h"

#include "imagelib/Orientation.h"
#include "imagelib/PictureLimits.h"
#include "imagelib/ReadFailure.h"
#include "imagelib/WriteFailure.h"

#include <tiffio.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr const char* TiffExtensions[] = {".tif", ".tiff"};
constexpr const char* TiffMimeTypes[] = {"image/tiff", "image/tiff"};
constexpr std::uint8_t LittleEndianTiff[] = {'I', 'I', 42, 0};
constexpr std::uint8_t BigEndianTiff[] = {'M', 'M', 0, 42};

bool StartsLikeTiff(std::span<const std::uint8_t> head) {
    return head.size() >= 4 && (std::equal(head.begin(), head.begin() + 4, LittleEndianTiff) ||
                                std::equal(head.begin(), head.begin() + 4, BigEndianTiff));
}
} // namespace

const FormatIdentity TiffIdentity{
    .extensions = TiffExtensions, .contentTest = StartsLikeTiff, .mimeTypes = TiffMimeTypes};

void SilenceTiffLibrary() {
    // Once for the process: the handlers are the library's globals, and libraries made on
    // several threads must not write them side by side.
    static const bool silenced = [] {
        TIFFSetWarningHandler(nullptr);
        TIFFSetErrorHandler(nullptr);
        return true;
    }();
    (void)silenced;
}

namespace {

// libtiff multiplies unassociated alpha into the colours, which turns transparent areas black.
// Marked as associated, whose colours the library hands out as stored, the alpha is read but
// the colours stay as the file holds them, as for the other readers.
void KeepUnassociatedColours(TIFF* tif) {
    std::uint16_t count = 0;
    const std::uint16_t* kinds = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) || count == 0 ||
        kinds[0] != EXTRASAMPLE_UNASSALPHA)
        return;
    std::vector<std::uint16_t> associated(kinds, kinds + count);
    associated[0] = EXTRASAMPLE_ASSOCALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, count, associated.data());
}

// Uncompressed strips must hold every byte of the picture within the file, or reading them
// fails; a file whose strips hold less is refused before the picture and the library's 32-bit
// raster (four bytes a pixel) are allocated, since a few bytes of header may claim a picture of
// a gigabyte. (The library replaces a strip length too short for its rows by the length the
// rows need, so the file's own length decides.)
bool UncompressedStripsComplete(TIFF* tif, std::uint32_t height, std::uint64_t fileBytes) {
    std::uint16_t compression = COMPRESSION_NONE, planes = PLANARCONFIG_CONTIG, samples = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planes);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    if (compression != COMPRESSION_NONE || TIFFIsTiled(tif)) return true;
    const std::uint64_t needed = std::uint64_t(TIFFScanlineSize64(tif)) * height *
                                 (planes == PLANARCONFIG_SEPARATE ? samples : 1);
    std::uint64_t held = 0;
    const std::uint32_t strips = TIFFNumberOfStrips(tif);
    for (std::uint32_t strip = 0; strip < strips && held < needed; ++strip) {
        const std::uint64_t offset = TIFFGetStrileOffset(tif, strip);
        if (offset < fileBytes)
            held += std::min(TIFFGetStrileByteCount(tif, strip), fileBytes - offset);
    }
    if (held >= needed) return true;
    NoteReadFailure("damaged TIFF file: its strips hold " + std::to_string(held) + " of the " +
                    std::to_string(needed) + " bytes of the picture");
    return false;
}

bool DecodeTiff(TIFF* tif, TImageDef* image, std::uint64_t fileBytes) {
    std::uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    if (width == 0 || height == 0 || !CheckPictureLimits(width, height) ||
        !UncompressedStripsComplete(tif, height, fileBytes))
        return false;
    // The library's RGBA reading takes whole-number samples only.
    std::uint16_t sampleFormat = SAMPLEFORMAT_UINT, bits = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    if (sampleFormat == SAMPLEFORMAT_IEEEFP || sampleFormat == SAMPLEFORMAT_COMPLEXIEEEFP) {
        NoteReadFailure("unsupported: " + std::to_string(bits) + "-bit float TIFF");
        return false;
    }
    KeepUnassociatedColours(tif);
    // The library turns only some orientations itself; told the file is stored upright, it
    // hands out the rows as stored, top row first, and all eight are placed alike.
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);

    auto* raster = static_cast<std::uint32_t*>(
        _TIFFmalloc(tmsize_t(width) * tmsize_t(height) * tmsize_t(sizeof(std::uint32_t))));
    if (!raster) return false;
    const bool swapped = OrientationSwapsSides(orientation);
    const bool ok = TIFFReadRGBAImageOriented(tif, width, height, raster, ORIENTATION_TOPLEFT, 1) &&
                    image->SetSize(int(swapped ? height : width), int(swapped ? width : height));
    if (ok) {
        const UprightPlacement placement = PlacementFor(*image, orientation);
        std::vector<std::uint8_t> row(std::size_t(width) * 3);
        const std::uint32_t* source = raster;
        for (std::uint32_t y = 0; y < height; ++y) {
            std::uint8_t* target = row.data();
            for (std::uint32_t x = 0; x < width; ++x, ++source, target += 3) {
                const std::uint32_t v = *source;
                target[0] = std::uint8_t(v >> 16);
                target[1] = std::uint8_t(v >> 8);
                target[2] = std::uint8_t(v);
            }
            placement.PlaceRow(int(y), row.data(), int(width));
        }
    }
    _TIFFfree(raster);
    return ok;
}

bool EncodeTiff(TIFF* tif, const TImageDef* image, const TImgOpts& options) {
    const int width = image->Width, height = image->Height;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, options.TiffCompression);
    // Refused by the library unless the compression is JPEG.
    TIFFSetField(tif, TIFFTAG_JPEGQUALITY, options.JpegQuality);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);

    const tmsize_t lineSize = TIFFScanlineSize(tif);
    if (lineSize < tmsize_t(width) * 3) return false;
    auto* line = static_cast<std::uint8_t*>(_TIFFmalloc(lineSize));
    if (!line) return false;
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        const std::uint8_t* source = image->Row(y);
        std::uint8_t* target = line;
        for (int x = 0; x < width; ++x, source += 3, target += 3) {
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
        }
        ok = TIFFWriteScanline(tif, line, std::uint32_t(y), 0) == 1;
    }
    _TIFFfree(line);
    return ok && TIFFFlush(tif) == 1;
}

// The library reads the bytes through these, as from a file it has mapped.
struct TiffInput {
    std::span<const std::uint8_t> bytes;
    toff_t position = 0;
};

tmsize_t ReadInput(thandle_t handle, void* target, tmsize_t count) {
    auto* input = static_cast<TiffInput*>(handle);
    if (count < 0 || input->position >= input->bytes.size()) return 0;
    const std::size_t done =
        std::min<std::size_t>(std::size_t(count), input->bytes.size() - input->position);
    std::memcpy(target, input->bytes.data() + input->position, done);
    input->position += done;
    return tmsize_t(done);
}

tmsize_t RefuseWrite(thandle_t, void*, tmsize_t) {
    return -1;
}

toff_t SeekInput(thandle_t handle, toff_t offset, int whence) {
    auto* input = static_cast<TiffInput*>(handle);
    const toff_t base = whence == SEEK_CUR   ? input->position
                        : whence == SEEK_END ? toff_t(input->bytes.size())
                                             : 0;
    input->position = base + offset;
    return input->position;
}

int CloseInput(thandle_t) {
    return 0;
}

toff_t InputSize(thandle_t handle) {
    return static_cast<TiffInput*>(handle)->bytes.size();
}

int MapInput(thandle_t handle, void** base, toff_t* size) {
    auto* input = static_cast<TiffInput*>(handle);
    *base = const_cast<std::uint8_t*>(input->bytes.data());
    *size = input->bytes.size();
    return 1;
}

void UnmapInput(thandle_t, void*, toff_t) {}

} // namespace

ReadOutcome ReadTiffFile(const ByteSource& source, TImageDef& image, const ReadRequest&) {
    if (!source.Readable()) return {};
    TiffInput input{source.Bytes()};
    // The library's own ceiling on any one allocation it makes for the file.
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return {};
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(MaxDecoderBytes()));
    TIFF* tif = TIFFClientOpenExt("picture", "r", &input, ReadInput, RefuseWrite, SeekInput,
                                  CloseInput, InputSize, MapInput, UnmapInput, options);
    TIFFOpenOptionsFree(options);
    if (!tif) return {};
    const bool ok = DecodeTiff(tif, &image, source.Size());
    TIFFClose(tif);
    return {ok};
}

bool WriteTiffFile(const std::string& fileName, const TImageDef& image,
                   const WriteSettings& settings) {
    if (!image.Bits) return false;
    TIFF* tif = TIFFOpen(fileName.c_str(), "w");
    if (!tif) {
        NoteWriteFailure(errno);
        return false;
    }
    const bool ok = EncodeTiff(tif, &image, settings.options);
    TIFFClose(tif);
    return ok;
}
