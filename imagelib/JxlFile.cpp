// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/JxlFile.h"

#include "imagelib/ColourConversion.h"
#include "imagelib/JxlLibrary.h"
#include "imagelib/PictureLimits.h"
#include "imagelib/WriteFailure.h"
#include "platform/RowSplitter.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr const char* JxlExtensions[] = {".jxl"};
constexpr const char* JxlMimeTypes[] = {"image/jxl"};

constexpr std::uint8_t CodeStreamStart[] = {0xff, 0x0a};
constexpr std::uint8_t ContainerStart[] = {0,   0,   0,    0x0c, 'J',  'X',
                                           'L', ' ', 0x0d, 0x0a, 0x87, 0x0a};

bool StartsWith(std::span<const std::uint8_t> head, std::span<const std::uint8_t> start) {
    return head.size() >= start.size() && std::equal(start.begin(), start.end(), head.begin());
}

// Told by its first bytes alone, so that a file that is no JPEG XL never loads libjxl.
bool StartsLikeJxl(std::span<const std::uint8_t> head) {
    return StartsWith(head, CodeStreamStart) || StartsWith(head, ContainerStart);
}
} // namespace

const FormatIdentity JxlIdentity{
    .extensions = JxlExtensions, .contentTest = StartsLikeJxl, .mimeTypes = JxlMimeTypes};

namespace {

struct DecoderRelease {
    void operator()(JxlDecoder* decoder) const { Jxl()->DecoderDestroy(decoder); }
};
struct EncoderRelease {
    void operator()(JxlEncoder* encoder) const { Jxl()->EncoderDestroy(encoder); }
};
using Decoder = std::unique_ptr<JxlDecoder, DecoderRelease>;
using Encoder = std::unique_ptr<JxlEncoder, EncoderRelease>;

// libjxl's work is shared out by the program's row splitter, sized to the machine: its helpers
// are made once for the run, and a load or save while another has them works alone, so the batch
// tool's workers never ask for more threads than there are cores. libjxl's own runner would
// start a thread a core for every picture, for each worker.
//
// libjxl's tasks are groups of pixels (256 x 256 give 192 KiB of RGB alone) or rows of them,
// counted at this each, so that four and more are shared out.
constexpr std::size_t TaskBytes = 256 * 1024;

JxlParallelRetCode RunOnRowSplitter(void*, void* opaque, JxlParallelRunInit init,
                                    JxlParallelRunFunction run, std::uint32_t begin,
                                    std::uint32_t end) {
    if (end > std::uint32_t(INT_MAX)) return JXL_PARALLEL_RET_RUNNER_ERROR;
    const JxlParallelRetCode ready = init(opaque, std::size_t(RowSplitterThreads()));
    if (ready != 0) return ready;
    // Each part runs on a thread of its own, numbered as libjxl asks.
    std::atomic<std::size_t> threads{0};
    SplitRows(int(begin), int(end), std::size_t(end - begin) * TaskBytes, [&](int from, int to) {
        const std::size_t thread = threads++;
        for (int value = from; value < to; ++value)
            run(opaque, std::uint32_t(value), thread);
    });
    return 0;
}

// 8-bit RGB, the channels libjxl gives for grey as for colour; alpha is not asked for, so it is
// dropped.
constexpr JxlPixelFormat Rgb8{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};

// Takes a run of decoded pixels, called on libjxl's threads, each for pixels of its own.
void PutPixels(void* opaque, std::size_t x, std::size_t y, std::size_t count, const void* pixels) {
    TImageDef& image = *static_cast<TImageDef*>(opaque);
    if (y >= std::size_t(image.Height) || x > std::size_t(image.Width) ||
        count > std::size_t(image.Width) - x)
        return;
    const auto* source = static_cast<const std::uint8_t*>(pixels);
    std::uint8_t* target = image.Row(int(y)) + 3 * x;
    for (std::size_t i = 0; i < count; ++i, source += 3, target += 3) {
        target[0] = source[2];
        target[1] = source[1];
        target[2] = source[0];
    }
}

struct ShownSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// What libjxl holds beside the picture while it decodes: 6 bytes a pixel of every channel, alpha
// and other extra channels included. Measured with the batch tool on a flat 8000 x 8000 RGB
// picture: 1150 MB beside the program's own for lossless coding, 760 MB for lossy.
std::int64_t DecoderBytes(const JxlBasicInfo& info) {
    return std::int64_t(info.xsize) * info.ysize * 6 *
           (std::int64_t(info.num_color_channels) + info.num_extra_channels);
}

// The size the picture is shown at: orientations 5 to 8 turn it a quarter.
ShownSize ShownSizeOf(const JxlBasicInfo& info) {
    const bool turned = info.orientation >= JXL_ORIENT_TRANSPOSE;
    return {turned ? info.ysize : info.xsize, turned ? info.xsize : info.ysize};
}

// The conversion to sRGB of the pixels libjxl gives. A space libjxl names is taken by the rule of
// PNG's numbers: sRGB, or sRGB's primaries with a gamma of about 1/2.2 (what encoders write for
// sRGB: cjxl keeps a PNG's gAMA so), is read as it is; any other goes through the ICC profile,
// the file's own or the one libjxl makes of its space.
ColourConversion PixelConversion(const JxlLibrary& jxl, const JxlDecoder* decoder) {
    JxlColorEncoding encoding;
    if (jxl.DecoderGetColorAsEncodedProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                            &encoding) == JXL_DEC_SUCCESS &&
        encoding.color_space == JXL_COLOR_SPACE_RGB &&
        encoding.white_point == JXL_WHITE_POINT_D65 && encoding.primaries == JXL_PRIMARIES_SRGB) {
        if (encoding.transfer_function == JXL_TRANSFER_FUNCTION_SRGB) return {};
        if (encoding.transfer_function == JXL_TRANSFER_FUNCTION_GAMMA)
            return ConversionFromGammaAndChromaticities(encoding.gamma, std::nullopt);
    }
    std::size_t bytes = 0;
    if (jxl.DecoderGetICCProfileSize(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &bytes) !=
        JXL_DEC_SUCCESS)
        return {};
    std::vector<std::uint8_t> profile(bytes);
    if (jxl.DecoderGetColorAsICCProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                        profile.data(), bytes) != JXL_DEC_SUCCESS)
        return {};
    return RgbConversionFromIcc(profile);
}

} // namespace

ReadOutcome ReadJxlFile(const ByteSource& source, TImageDef& image, const ReadRequest&) {
    const JxlLibrary* jxl = Jxl();
    if (!jxl || !source.Readable() || source.Size() == 0) return {};
    const Decoder decoder(jxl->DecoderCreate(nullptr));
    if (!decoder ||
        jxl->DecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING |
                                                       JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS ||
        jxl->DecoderSetParallelRunner(decoder.get(), RunOnRowSplitter, nullptr) !=
            JXL_DEC_SUCCESS ||
        // Colours stored multiplied by their alpha are given as they were before.
        jxl->DecoderSetUnpremultiplyAlpha(decoder.get(), JXL_TRUE) != JXL_DEC_SUCCESS ||
        jxl->DecoderSetInput(decoder.get(), source.Data(), source.Size()) != JXL_DEC_SUCCESS)
        return {};
    // The input is left open: with every byte given, asking for more means the file ends
    // early, and the picture so far can still be flushed then.
    ShownSize size;
    bool outputSet = false;
    ColourConversion toSrgb;
    for (;;) {
        switch (jxl->DecoderProcessInput(decoder.get())) {
        case JXL_DEC_BASIC_INFO: {
            JxlBasicInfo info;
            if (jxl->DecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS) return {};
            size = ShownSizeOf(info);
            if (!CheckPictureLimits(size.width, size.height) ||
                !CheckDecoderBytes(DecoderBytes(info)))
                return {};
            break;
        }
        case JXL_DEC_COLOR_ENCODING:
            toSrgb = PixelConversion(*jxl, decoder.get());
            break;
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
            // The picture is made once its first frame begins, so that a file that ends with
            // its headers costs no picture.
            if (size.width == 0 || !image.SetSize(int(size.width), int(size.height)) ||
                jxl->DecoderSetImageOutCallback(decoder.get(), &Rgb8, PutPixels, &image) !=
                    JXL_DEC_SUCCESS)
                return {};
            outputSet = true;
            break;
        case JXL_DEC_FULL_IMAGE:
            toSrgb.ConvertPicture(image);
            return {true};
        case JXL_DEC_NEED_MORE_INPUT:
            if (outputSet && jxl->DecoderFlushImage(decoder.get()) == JXL_DEC_SUCCESS) {
                NoteReadDamage("the file ends before the picture does");
                toSrgb.ConvertPicture(image);
                return {true};
            }
            NoteReadFailure("the file ends before any of the picture");
            return {};
        default:
            // An error, or the end of a file with no picture in it.
            return {};
        }
    }
}

// libjxl codes no larger distance; cjxl refuses the qualities below 5 that map beyond it.
constexpr float LargestDistance = 25;

float JxlDistanceOfQuality(int quality) {
    if (quality >= 100) return 0;
    if (quality >= 30) return 0.1f + float(100 - quality) * 0.09f;
    return std::min(LargestDistance, 6.4f + std::pow(2.5f, float(30 - quality) / 5.0f) / 6.25f);
}

namespace {

// Lossless coding takes effort 3 of libjxl's 1 to 9: on a photograph at 1920 x 1080 it coded
// 14 times faster than the default effort 7 for a file 11 % larger, and still 11 % smaller than
// the program's lossless WebP. Lossy coding keeps the default effort, cjxl's.
constexpr int LosslessEffort = 3;

// The settings of the picture's one frame, after the picture's own; null when libjxl refuses
// them.
JxlEncoderFrameSettings* Configure(const JxlLibrary& jxl, JxlEncoder* encoder,
                                   const TImageDef& image, const WriteSettings& settings) {
    const bool lossless =
        settings.jxlLossless || JxlDistanceOfQuality(settings.options.JpegQuality) == 0;
    JxlBasicInfo info;
    jxl.EncoderInitBasicInfo(&info);
    info.xsize = std::uint32_t(image.Width);
    info.ysize = std::uint32_t(image.Height);
    info.bits_per_sample = 8;
    info.num_color_channels = 3;
    // Lossless pixels stay in sRGB; lossy ones are coded in libjxl's own colour space.
    info.uses_original_profile = lossless ? JXL_TRUE : JXL_FALSE;
    JxlColorEncoding srgb;
    jxl.ColorEncodingSetToSRGB(&srgb, JXL_FALSE);
    if (jxl.EncoderSetBasicInfo(encoder, &info) != JXL_ENC_SUCCESS ||
        jxl.EncoderSetColorEncoding(encoder, &srgb) != JXL_ENC_SUCCESS)
        return nullptr;
    JxlEncoderFrameSettings* frame = jxl.EncoderFrameSettingsCreate(encoder, nullptr);
    if (!frame) return nullptr;
    const bool set =
        lossless
            ? jxl.EncoderSetFrameLossless(frame, JXL_TRUE) == JXL_ENC_SUCCESS &&
                  jxl.EncoderFrameSettingsSetOption(frame, JXL_ENC_FRAME_SETTING_EFFORT,
                                                    LosslessEffort) == JXL_ENC_SUCCESS
            : jxl.EncoderSetFrameDistance(
                  frame, JxlDistanceOfQuality(settings.options.JpegQuality)) == JXL_ENC_SUCCESS;
    return set ? frame : nullptr;
}

// The picture's pixels as libjxl takes them: R, G, B, top row first.
std::vector<std::uint8_t> RgbRows(const TImageDef& image) {
    std::vector<std::uint8_t> rows(std::size_t(image.Width) * std::size_t(image.Height) * 3);
    std::uint8_t* target = rows.data();
    for (int y = 0; y < image.Height; ++y) {
        const std::uint8_t* source = image.Row(y);
        for (int x = 0; x < image.Width; ++x, source += 3, target += 3) {
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
        }
    }
    return rows;
}

// The coded file, or nothing when the encoder fails.
std::vector<std::uint8_t> CodedFile(const JxlLibrary& jxl, JxlEncoder* encoder) {
    std::vector<std::uint8_t> file(1 << 16);
    std::size_t used = 0;
    for (;;) {
        std::uint8_t* next = file.data() + used;
        std::size_t room = file.size() - used;
        const JxlEncoderStatus status = jxl.EncoderProcessOutput(encoder, &next, &room);
        used = std::size_t(next - file.data());
        if (status == JXL_ENC_SUCCESS) break;
        if (status != JXL_ENC_NEED_MORE_OUTPUT) return {};
        file.resize(file.size() * 2);
    }
    file.resize(used);
    return file;
}

} // namespace

bool WriteJxlFile(const std::string& fileName, const TImageDef& image,
                  const WriteSettings& settings) {
    const JxlLibrary* jxl = Jxl();
    if (!jxl || image.Width < 1 || image.Height < 1) return false;
    const Encoder encoder(jxl->EncoderCreate(nullptr));
    if (!encoder ||
        jxl->EncoderSetParallelRunner(encoder.get(), RunOnRowSplitter, nullptr) != JXL_ENC_SUCCESS)
        return false;
    JxlEncoderFrameSettings* frame = Configure(*jxl, encoder.get(), image, settings);
    const std::vector<std::uint8_t> rows = RgbRows(image);
    if (!frame ||
        jxl->EncoderAddImageFrame(frame, &Rgb8, rows.data(), rows.size()) != JXL_ENC_SUCCESS)
        return false;
    jxl->EncoderCloseInput(encoder.get());
    const std::vector<std::uint8_t> file = CodedFile(*jxl, encoder.get());
    if (file.empty()) return false;
    std::FILE* out = OpenForWriting(fileName);
    if (!out) return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return CloseWritten(out) && written;
}
