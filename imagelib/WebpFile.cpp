// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/WebpFile.h"

#include "imagelib/PictureLimits.h"
#include "imagelib/WriteFailure.h"

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {
constexpr const char* WebpExtensions[] = {".webp"};
constexpr const char* WebpMimeTypes[] = {"image/webp"};

bool StartsLikeWebp(std::span<const std::uint8_t> head) {
    return head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 &&
           std::memcmp(head.data() + 8, "WEBP", 4) == 0;
}
} // namespace

const FormatIdentity WebpIdentity{
    .extensions = WebpExtensions, .contentTest = StartsLikeWebp, .mimeTypes = WebpMimeTypes};

namespace {

// A still picture decodes straight into the picture's memory, flipped to its bottom-up rows.
bool DecodeStill(std::span<const std::uint8_t> bytes, TImageDef* image) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return false;
    config.options.flip = 1;
    config.output.colorspace = MODE_BGR;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image->Bits;
    config.output.u.RGBA.stride = image->RowBytes;
    config.output.u.RGBA.size = std::size_t(image->RowBytes) * std::size_t(image->Height);
    const bool ok = WebPDecode(bytes.data(), bytes.size(), &config) == VP8_STATUS_OK;
    WebPFreeDecBuffer(&config.output);
    return ok;
}

// The first frame of an animation as shown: on a canvas cleared to black (its transparent
// black without the alpha), the frame decoded straight into its place, as libwebp's animation
// decoder draws a first frame. That decoder would hold two canvases of 4 bytes a pixel beside
// the picture; the demuxer holds only the frames' positions.
bool DecodeFirstFrame(std::span<const std::uint8_t> bytes, TImageDef* image) {
    const WebPData data{bytes.data(), bytes.size()};
    std::unique_ptr<WebPDemuxer, void (*)(WebPDemuxer*)> demuxer(WebPDemux(&data), WebPDemuxDelete);
    WebPIterator frame;
    if (!demuxer || int(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH)) != image->Width ||
        int(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT)) != image->Height ||
        !WebPDemuxGetFrame(demuxer.get(), 1, &frame))
        return false;
    const std::unique_ptr<WebPIterator, void (*)(WebPIterator*)> release(&frame,
                                                                         WebPDemuxReleaseIterator);
    // The demuxer keeps every frame within the canvas.
    if (frame.x_offset < 0 || frame.y_offset < 0 || frame.width < 1 || frame.height < 1 ||
        frame.x_offset + frame.width > image->Width ||
        frame.y_offset + frame.height > image->Height)
        return false;
    for (int y = 0; y < image->Height; ++y)
        std::memset(image->Row(y), 0, std::size_t(image->Width) * 3);
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return false;
    // The frame's rows in the picture's memory, bottom row first as a still picture's.
    config.options.flip = 1;
    config.output.colorspace = MODE_BGR;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image->Row(frame.y_offset + frame.height - 1) + frame.x_offset * 3;
    config.output.u.RGBA.stride = image->RowBytes;
    config.output.u.RGBA.size =
        std::size_t(image->RowBytes) * std::size_t(frame.height - 1) + std::size_t(frame.width) * 3;
    const bool ok =
        WebPDecode(frame.fragment.bytes, frame.fragment.size, &config) == VP8_STATUS_OK &&
        config.input.width == frame.width && config.input.height == frame.height;
    WebPFreeDecBuffer(&config.output);
    return ok;
}

} // namespace

ReadOutcome ReadWebpFile(const ByteSource& source, TImageDef& image, const ReadRequest&) {
    // A WebP file holds at most 4 GiB; one larger than any picture the limits allow is refused.
    const std::span<const std::uint8_t> bytes = source.Bytes();
    WebPBitstreamFeatures features;
    if (bytes.empty() || bytes.size() > std::size_t(MaxPictureBytes()) ||
        WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK ||
        !SizeNewImage(&image, features.width, features.height))
        return {};
    return {features.has_animation ? DecodeFirstFrame(bytes, &image) : DecodeStill(bytes, &image)};
}

namespace {

struct PictureRelease {
    void operator()(WebPPicture* picture) const { WebPPictureFree(picture); }
};

// A picture of libwebp's 32-bit pixels of the given size.
bool AllocPicture(int width, int height, WebPPicture& picture) {
    if (!WebPPictureInit(&picture)) return false;
    picture.use_argb = 1;
    picture.width = width;
    picture.height = height;
    return WebPPictureAlloc(&picture) != 0;
}

// The image's pixels, opaque and top row first, into a picture of its size.
void FillPicture(const TImageDef& image, WebPPicture& picture) {
    const int width = image.Width;
    for (int y = 0; y < image.Height; ++y) {
        const std::uint8_t* source = image.Row(y);
        std::uint32_t* target = picture.argb + std::ptrdiff_t(y) * picture.argb_stride;
        for (int x = 0; x < width; ++x, source += 3)
            target[x] = 0xff000000u | std::uint32_t(source[2]) << 16 |
                        std::uint32_t(source[1]) << 8 | source[0];
    }
}

bool ImportPicture(const TImageDef& image, WebPPicture& picture) {
    if (!AllocPicture(image.Width, image.Height, picture)) return false;
    FillPicture(image, picture);
    return true;
}

// Lossless coding of a still picture is the effort level cwebp -z 5 names: on photographs and
// screens as large as 3840 x 2160 it gave the size of cwebp's default lossless effort (-z 6)
// within a few tenths of a per cent in two to three times less time. Lossy coding takes the
// quality.
constexpr int LosslessEffort = 5;

// An animation's lossless frames take the lowest effort (-z 0): on the tool's fades, scrolls
// and fragments at 1024 x 768 and 1920 x 1080 it coded them ten times faster than level 5
// did, for files from 0.8 to 1.3 times the size, each frame being only the changed rectangle.
constexpr int AnimationLosslessEffort = 0;

bool ConfigFor(WebpCoding coding, WebPConfig& config, int losslessEffort = LosslessEffort) {
    if (!WebPConfigInit(&config)) return false;
    if (coding.lossless) {
        if (!WebPConfigLosslessPreset(&config, losslessEffort)) return false;
    } else {
        config.quality = float(coding.quality);
    }
    return WebPValidateConfig(&config) != 0;
}

bool WriteBytes(const std::string& fileName, const std::uint8_t* bytes, std::size_t size) {
    std::FILE* file = OpenForWriting(fileName);
    if (!file) return false;
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    return CloseWritten(file) && written;
}

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The smallest rectangle holding every pixel that differs between two pictures of one size,
// widened left and up to even coordinates, the only offsets a frame can have; empty (width 0)
// when they are equal.
Rect ChangedRect(const WebPPicture& before, const WebPPicture& after) {
    const int width = after.width;
    int left = width, right = 0, top = -1, bottom = 0;
    for (int y = 0; y < after.height; ++y) {
        const std::uint32_t* was = before.argb + std::ptrdiff_t(y) * before.argb_stride;
        const std::uint32_t* is = after.argb + std::ptrdiff_t(y) * after.argb_stride;
        if (std::memcmp(was, is, std::size_t(width) * 4) == 0) continue;
        if (top < 0) top = y;
        bottom = y + 1;
        // Only the columns outside the rectangle so far can widen it.
        for (int x = 0; x < left; ++x)
            if (was[x] != is[x]) {
                left = x;
                break;
            }
        for (int x = width; x > right; --x)
            if (was[x - 1] != is[x - 1]) {
                right = x;
                break;
            }
    }
    if (top < 0) return {};
    left &= ~1;
    top &= ~1;
    return {left, top, right - left, bottom - top};
}

// The longest time one frame can show, the largest its 24-bit field holds.
constexpr int MaxFrameMs = (1 << 24) - 1;

} // namespace

// Lossless frames are assembled here rather than by libwebp's animation coder, which codes a
// frame's unchanged pixels as transparent ones over the frame before: on the tool's frames that
// gave larger files than coding the changed rectangle as it is, and its option to try both
// codes every frame twice. Each frame here replaces its rectangle (no blending); the frame
// coded last waits for the next, which may only lengthen it.
struct WebpAnimation::LosslessFrames {
    std::unique_ptr<WebPMux, void (*)(WebPMux*)> mux{WebPMuxNew(), WebPMuxDelete};
    WebPPicture shown{}; // the frame before, as shown
    WebPPicture next{};
    WebPMemoryWriter lastBytes{};
    WebPMuxFrameInfo last{};

    LosslessFrames(int width, int height) {
        WebPMemoryWriterInit(&lastBytes);
        if (!AllocPicture(width, height, shown) || !AllocPicture(width, height, next)) mux.reset();
    }
    ~LosslessFrames() {
        WebPPictureFree(&shown);
        WebPPictureFree(&next);
        WebPMemoryWriterClear(&lastBytes);
    }
    LosslessFrames(const LosslessFrames&) = delete;
    LosslessFrames& operator=(const LosslessFrames&) = delete;

    // Hands the frame coded last to the muxer, which keeps its own copy.
    bool PushLast() {
        if (lastBytes.size == 0) return true;
        last.bitstream = {lastBytes.mem, lastBytes.size};
        const bool ok = WebPMuxPushFrame(mux.get(), &last, 1) == WEBP_MUX_OK;
        ClearLast();
        return ok;
    }

    void ClearLast() {
        WebPMemoryWriterClear(&lastBytes);
        WebPMemoryWriterInit(&lastBytes);
    }

    bool Add(const TImageDef& frame, bool first, int frameMs, const WebPConfig& config) {
        FillPicture(frame, next);
        Rect rect{0, 0, next.width, next.height};
        if (!first) {
            rect = ChangedRect(shown, next);
            if (rect.width == 0) {
                if (std::int64_t(last.duration) + frameMs <= MaxFrameMs) {
                    last.duration += frameMs;
                    return true;
                }
                rect = {0, 0, 1, 1}; // too long for one frame: one of an unchanged pixel follows
            }
        }
        if (!PushLast()) return false;
        WebPPicture view;
        if (!WebPPictureView(&next, rect.x, rect.y, rect.width, rect.height, &view)) return false;
        view.writer = WebPMemoryWrite;
        view.custom_ptr = &lastBytes;
        if (!WebPEncode(&config, &view)) {
            ClearLast();
            return false;
        }
        last = {};
        last.x_offset = rect.x;
        last.y_offset = rect.y;
        last.duration = frameMs;
        last.id = WEBP_CHUNK_ANMF;
        last.dispose_method = WEBP_MUX_DISPOSE_NONE;
        last.blend_method = WEBP_MUX_NO_BLEND;
        std::swap(shown, next);
        return true;
    }

    bool Assemble(int width, int height, WebPData& data) {
        const WebPMuxAnimParams looping{0xffffffffu, 0}; // white background, shown forever
        return PushLast() && WebPMuxSetAnimationParams(mux.get(), &looping) == WEBP_MUX_OK &&
               WebPMuxSetCanvasSize(mux.get(), width, height) == WEBP_MUX_OK &&
               WebPMuxAssemble(mux.get(), &data) == WEBP_MUX_OK;
    }
};

bool WriteWebpFile(const std::string& fileName, const TImageDef& image,
                   const WriteSettings& settings) {
    const WebpCoding coding{settings.webpLossless, settings.options.JpegQuality};
    WebPConfig config;
    WebPPicture picture;
    if (!image.Bits || !ConfigFor(coding, config) || !ImportPicture(image, picture)) return false;
    const std::unique_ptr<WebPPicture, PictureRelease> owned(&picture);
    WebPMemoryWriter memory;
    WebPMemoryWriterInit(&memory);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &memory;
    const bool coded = WebPEncode(&config, &picture) != 0;
    const bool ok = coded && WriteBytes(fileName, memory.mem, memory.size);
    WebPMemoryWriterClear(&memory);
    return ok;
}

WebpAnimation::WebpAnimation(int width, int height, int frameMs, WebpCoding coding)
    : width_(width), height_(height), frameMs_(frameMs), coding_(coding),
      encoder_(nullptr, WebPAnimEncoderDelete) {
    if (coding.lossless) {
        lossless_ = std::make_unique<LosslessFrames>(width, height);
        if (!lossless_->mux) lossless_.reset();
        return;
    }
    WebPAnimEncoderOptions options;
    if (WebPAnimEncoderOptionsInit(&options))
        encoder_.reset(WebPAnimEncoderNew(width, height, &options));
}

WebpAnimation::~WebpAnimation() = default;

bool WebpAnimation::AddFrame(const TImageDef& frame) {
    if ((!encoder_ && !lossless_) || frame.Width != width_ || frame.Height != height_ ||
        !frame.Bits)
        return false;
    WebPConfig config;
    if (lossless_) {
        if (!ConfigFor(coding_, config, AnimationLosslessEffort) ||
            !lossless_->Add(frame, frames_ == 0, frameMs_, config))
            return false;
        ++frames_;
        return true;
    }
    WebPPicture picture;
    if (!ConfigFor(coding_, config) || !ImportPicture(frame, picture)) return false;
    const std::unique_ptr<WebPPicture, PictureRelease> owned(&picture);
    if (!WebPAnimEncoderAdd(encoder_.get(), &picture, frames_ * frameMs_, &config)) return false;
    ++frames_;
    return true;
}

bool WebpAnimation::Write(const std::string& fileName) {
    if (frames_ == 0) return false;
    WebPData data;
    WebPDataInit(&data);
    const bool assembled =
        lossless_ ? lossless_->Assemble(width_, height_, data)
                  : WebPAnimEncoderAdd(encoder_.get(), nullptr, frames_ * frameMs_, nullptr) &&
                        WebPAnimEncoderAssemble(encoder_.get(), &data);
    const bool ok = assembled && WriteBytes(fileName, data.bytes, data.size);
    WebPDataClear(&data);
    return ok;
}
