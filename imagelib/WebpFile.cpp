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
#include <vector>

namespace {
constexpr const char* WebpExtensions[] = {".webp"};

bool StartsLikeWebp(std::span<const std::uint8_t> head) {
    return head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 &&
           std::memcmp(head.data() + 8, "WEBP", 4) == 0;
}
} // namespace

const FormatIdentity WebpIdentity{WebpExtensions, {}, StartsLikeWebp};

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

bool ReadWebpFile(const ByteSource& source, TImageDef* image) {
    // A WebP file holds at most 4 GiB; one larger than any picture the limits allow is refused.
    const std::span<const std::uint8_t> bytes = source.Bytes();
    WebPBitstreamFeatures features;
    if (bytes.empty() || bytes.size() > std::size_t(MaxPictureBytes()) ||
        WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK ||
        !SizeNewImage(image, features.width, features.height))
        return false;
    return features.has_animation ? DecodeFirstFrame(bytes, image) : DecodeStill(bytes, image);
}

namespace {

struct PictureRelease {
    void operator()(WebPPicture* picture) const { WebPPictureFree(picture); }
};

// The picture in libwebp's form: opaque 32-bit pixels, top row first.
bool ImportPicture(const TImageDef& image, WebPPicture& picture) {
    if (!WebPPictureInit(&picture)) return false;
    picture.use_argb = 1;
    picture.width = image.Width;
    picture.height = image.Height;
    if (!WebPPictureAlloc(&picture)) return false;
    const int width = image.Width;
    for (int y = 0; y < image.Height; ++y) {
        const std::uint8_t* source = image.Row(y);
        std::uint32_t* target = picture.argb + std::ptrdiff_t(y) * picture.argb_stride;
        for (int x = 0; x < width; ++x, source += 3)
            target[x] = 0xff000000u | std::uint32_t(source[2]) << 16 |
                        std::uint32_t(source[1]) << 8 | source[0];
    }
    return true;
}

// Lossless coding is the effort level cwebp -z 5 names: on photographs and screens as large as
// 3840 x 2160 it gave the size of cwebp's default lossless effort (-z 6) within a few tenths of
// a per cent in two to three times less time. Lossy coding takes the quality.
constexpr int LosslessEffort = 5;

bool ConfigFor(WebpCoding coding, WebPConfig& config) {
    if (!WebPConfigInit(&config)) return false;
    if (coding.lossless) {
        if (!WebPConfigLosslessPreset(&config, LosslessEffort)) return false;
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

} // namespace

bool WriteWebpFile(const std::string& fileName, const TImageDef* image, WebpCoding coding) {
    WebPConfig config;
    WebPPicture picture;
    if (!image || !image->Bits || !ConfigFor(coding, config) || !ImportPicture(*image, picture))
        return false;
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
    WebPAnimEncoderOptions options;
    if (WebPAnimEncoderOptionsInit(&options))
        encoder_.reset(WebPAnimEncoderNew(width, height, &options));
}

WebpAnimation::~WebpAnimation() = default;

bool WebpAnimation::AddFrame(const TImageDef& frame) {
    WebPConfig config;
    WebPPicture picture;
    if (!encoder_ || frame.Width != width_ || frame.Height != height_ || !frame.Bits ||
        !ConfigFor(coding_, config) || !ImportPicture(frame, picture))
        return false;
    const std::unique_ptr<WebPPicture, PictureRelease> owned(&picture);
    if (!WebPAnimEncoderAdd(encoder_.get(), &picture, frames_ * frameMs_, &config)) return false;
    ++frames_;
    return true;
}

bool WebpAnimation::Write(const std::string& fileName) {
    if (!encoder_ || frames_ == 0 ||
        !WebPAnimEncoderAdd(encoder_.get(), nullptr, frames_ * frameMs_, nullptr))
        return false;
    WebPData data;
    WebPDataInit(&data);
    const bool ok = WebPAnimEncoderAssemble(encoder_.get(), &data) &&
                    WriteBytes(fileName, data.bytes, data.size);
    WebPDataClear(&data);
    return ok;
}
