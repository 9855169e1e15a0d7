// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/JpegFile.h"

#include "imagelib/BandConversion.h"
#include "imagelib/ColourConversion.h"
#include "imagelib/DecodedRows.h"
#include "imagelib/ExifOrientation.h"
#include "imagelib/Orientation.h"
#include "imagelib/PictureLimits.h"
#include "imagelib/ReadFailure.h"
#include "imagelib/WriteFailure.h"
#include "platform/Messages.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include <jpeglib.h>

namespace {
constexpr const char* JpegExtensions[] = {".jpg", ".jpeg"};
constexpr const char* JpegAlsoRead[] = {".jfif", ".jpe"};
constexpr const char* JpegMimeTypes[] = {"image/jpeg", "image/jpeg", "image/jpeg", "image/jpeg"};
constexpr std::uint8_t JpegMagic[] = {0xFF, 0xD8, 0xFF};
} // namespace

const FormatIdentity JpegIdentity{.extensions = JpegExtensions,
                                  .magic = JpegMagic,
                                  .alsoRead = JpegAlsoRead,
                                  .mimeTypes = JpegMimeTypes};

namespace {

// The library's standard error manager with a way back: its fatal-error exit jumps to the
// recovery point of the adapter that is running, which then releases what it holds.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf recovery;
};

[[noreturn]] void JumpToRecovery(j_common_ptr cinfo) {
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->recovery, 1);
}

// The reader shows nothing; the library's first warning (data that ends early, a damaged
// segment, which it completes itself) is noted as the picture's damage.
void NoteLibraryWarning(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    NoteReadDamage(text);
}

// A progressive file may hold any number of scans, and one made of thousands of tiny scans
// keeps the decoder busy for minutes. Real files have about a dozen; more than this is refused.
constexpr int MaxScans = 500;

void LimitScans(j_common_ptr cinfo) {
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > MaxScans)
        std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->recovery, 1);
}

void ShowLibraryMessage(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    Messages().ShowError(VD_TEXT("Messages", "JPEG Library Error"), std::string(text));
}

// The smallest reduction that keeps the limiting side of the picture at least as large as the
// box; which side limits is decided on single-precision ratios.
int PreviewDenominator(JDIMENSION width, JDIMENSION height, int maxWidth, int maxHeight) {
    const float boxRatio = float(double(maxWidth) / maxHeight);
    const float pictureRatio = float(double(width) / height);
    const bool widthLimits = pictureRatio >= boxRatio;
    const long long limit = widthLimits ? maxWidth : maxHeight;
    const long long dimension = widthLimits ? width : height;
    for (int denominator : {8, 4, 2})
        if (limit <= dimension / denominator) return denominator;
    return 1;
}

// CMYK samples to B, G, R when the file has no profile. Adobe writes the samples inverted (255
// means no ink); with that convention each channel is simply colour x black / 255.
void CmykRowToBgr(const JSAMPLE* in, std::uint8_t* out, JDIMENSION width, bool inverted) {
    const unsigned flip = inverted ? 0 : 0xFF;
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 3) {
        const unsigned c = in[0] ^ flip, m = in[1] ^ flip, y = in[2] ^ flip, k = in[3] ^ flip;
        out[0] = std::uint8_t((y * k + 127) / 255);
        out[1] = std::uint8_t((m * k + 127) / 255);
        out[2] = std::uint8_t((c * k + 127) / 255);
    }
}

// The orientation recorded in the first EXIF block (an APP1 segment starting "Exif\0\0").
int RecordedOrientation(const jpeg_decompress_struct& cinfo) {
    static const char ExifSignature[] = "Exif\0";
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= sizeof ExifSignature &&
            std::memcmp(m->data, ExifSignature, sizeof ExifSignature) == 0)
            return ExifOrientation(m->data, m->data_length);
    return 1;
}

// A progressive or multi-scan file is decoded from a buffer of every coefficient of the picture,
// two bytes a sample of each component padded to whole coding units, which the library fills
// scan by scan: the working memory a small file may ask for, checked before it is allocated.
std::int64_t CoefficientBytes(jpeg_decompress_struct& cinfo) {
    if (!jpeg_has_multiple_scans(&cinfo)) return 0;
    std::int64_t bytes = 0;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& component = cinfo.comp_info[c];
        const auto across = std::int64_t(component.width_in_blocks);
        const auto down = std::int64_t(component.height_in_blocks);
        const std::int64_t h = component.h_samp_factor, v = component.v_samp_factor;
        bytes += (across + h - 1) / h * h * ((down + v - 1) / v * v) * std::int64_t(sizeof(JBLOCK));
    }
    return bytes;
}

// The colour profile the file carries, which a large one spreads over several APP2 markers in
// sequence; its conversion for the samples the decoder delivers.
ColourConversion ProfileConversion(jpeg_decompress_struct& cinfo, bool fourComponents) {
    JOCTET* icc = nullptr;
    unsigned int length = 0;
    if (!jpeg_read_icc_profile(&cinfo, &icc, &length)) return {};
    const std::span<const std::uint8_t> bytes(icc, length);
    const ColourConversion conversion = fourComponents
                                            ? CmykConversionFromIcc(bytes, cinfo.saw_Adobe_marker)
                                            : RgbConversionFromIcc(bytes);
    std::free(icc);
    return conversion;
}

// The error exit jumps back into this function: it holds no object with a destructor, and the
// conversion it makes and the bands it converts live with its caller.
ReadOutcome DecodeJpeg(const ByteSource& source, TImageDef& image, const ReadRequest& request,
                       ColourConversion& colours, BandConversion& bands) {

    jpeg_decompress_struct cinfo{};
    ErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpToRecovery;
    errors.pub.output_message = NoteLibraryWarning;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = LimitScans;
    if (setjmp(errors.recovery)) {
        jpeg_destroy_decompress(&cinfo);
        return {};
    }
    jpeg_create_decompress(&cinfo);
    // The library's own ceiling on what it allocates for one picture, beside the picture.
    cinfo.mem->max_memory_to_use = long(std::min<std::int64_t>(MaxDecoderBytes(), LONG_MAX));
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, source.Data(), static_cast<unsigned long>(source.Size()));
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    const int orientation = RecordedOrientation(cinfo);
    const bool swapped = OrientationSwapsSides(orientation);

    const int maxWidth = request.maxWidth, maxHeight = request.maxHeight;
    int scaleDenom = 0;
    if (maxWidth != 0 && maxHeight != 0) {
        // The box holds the upright picture; the decoder sees the stored one.
        scaleDenom =
            PreviewDenominator(cinfo.image_width, cinfo.image_height,
                               swapped ? maxHeight : maxWidth, swapped ? maxWidth : maxHeight);
        cinfo.scale_num = 1;
        cinfo.scale_denom = unsigned(scaleDenom);
    }
    // Four-component files come out as CMYK and are converted row by row; everything else the
    // library delivers directly in the picture's byte order, greyscale as three equal bytes.
    const bool fourComponents =
        cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = fourComponents ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_calc_output_dimensions(&cinfo);

    // The full size counts even for a preview: a file that cannot be opened whole is refused.
    const int width = int(cinfo.output_width), height = int(cinfo.output_height);
    if (!CheckPictureLimits(cinfo.image_width, cinfo.image_height) ||
        !CheckDecoderBytes(CoefficientBytes(cinfo)) ||
        !image.SetSize(swapped ? height : width, swapped ? width : height)) {
        jpeg_destroy_decompress(&cinfo);
        return {};
    }

    // Made after the checks, so that a refused file notes no damage of its profile.
    colours = ProfileConversion(cinfo, fourComponents);
    JSAMPARRAY cmykRow = nullptr;
    if (fourComponents)
        cmykRow = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                             cinfo.output_width * 4, 1);
    const bool inverted = cinfo.saw_Adobe_marker;
    // An upright file decodes straight into the picture; a turned one a row at a time into
    // storedRow, which is then placed where it lies upright.
    const UprightPlacement placement = PlacementFor(image, orientation);
    JSAMPARRAY storedRow = nullptr;
    if (orientation != 1)
        storedRow = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                               cinfo.output_width * 3, 1);

    // A turned picture's rows land all over it: it can be followed only once it is done.
    DecodedRows* const followed = orientation == 1 ? request.rows : nullptr;
    jpeg_start_decompress(&cinfo);
    if (followed) followed->Sized(image);
    // Upright rows are converted a band at a time on a thread of their own and then told final,
    // while this thread decodes the next band; others are converted here, a row at a time.
    const bool inBands = !storedRow && !cmykRow;
    if (inBands) bands.Begin(colours, image, followed);
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        JSAMPROW row = storedRow ? storedRow[0] : image.Row(y);
        if (cmykRow) {
            jpeg_read_scanlines(&cinfo, cmykRow, 1);
            if (colours)
                colours.ConvertCmykRow(cmykRow[0], row, width);
            else
                CmykRowToBgr(cmykRow[0], row, cinfo.output_width, inverted);
        } else {
            jpeg_read_scanlines(&cinfo, &row, 1);
            if (storedRow) colours.ConvertRow(row, width);
        }
        if (storedRow) placement.PlaceRow(y, row, width);
        if ((y + 1) % DecodedRows::Band != 0 && y + 1 != height) continue;
        if (inBands)
            bands.Decoded(y + 1);
        else if (followed)
            followed->Done(y + 1);
    }
    bands.Finish();
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return {true, scaleDenom};
}

} // namespace

ReadOutcome ReadJpegFile(const ByteSource& source, TImageDef& image, const ReadRequest& request) {
    if (!source.Readable()) return {};
    ColourConversion colours;
    BandConversion bands;
    return DecodeJpeg(source, image, request, colours, bands);
}

bool WriteJpegFile(const std::string& fileName, const TImageDef& image,
                   const WriteSettings& settings) {
    std::FILE* file = OpenForWriting(fileName);
    if (!file) return false;

    jpeg_compress_struct cinfo{};
    ErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpToRecovery;
    errors.pub.output_message = ShowLibraryMessage;
    if (setjmp(errors.recovery)) {
        jpeg_destroy_compress(&cinfo);
        CloseWritten(file);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(image.Width);
    cinfo.image_height = JDIMENSION(image.Height);
    // The library reads the picture's B, G, R rows itself; the file is the same as from RGB rows.
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, settings.options.JpegQuality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = image.Row(int(cinfo.next_scanline));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The last bytes reach the disk only on closing; a failure there is a failed save.
    return CloseWritten(file);
}
