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

// The first frame of an animation as shown: drawn on the canvas, top row first, with alpha.
bool DecodeFirstFrame(std::span<const std::uint8_t> bytes, TImageDef* image) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return false;
    options.color_mode = MODE_BGRA;
    options.use_threads = 0;
    const WebPData data{bytes.data(), bytes.size()};
    std::unique_ptr<WebPAnimDecoder, void (*)(WebPAnimDecoder*)> decoder(
        WebPAnimDecoderNew(&data, &options), WebPAnimDecoderDelete);
    WebPAnimInfo info;
    std::uint8_t* frame = nullptr;
    int timestamp = 0;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info) ||
        int(info.canvas_width) != image->Width || int(info.canvas_height) != image->Height ||
        !WebPAnimDecoderGetNext(decoder.get(), &frame, &timestamp))
        return false;
    const int width = image->Width;
    for (int y = 0; y < image->Height; ++y) {
        const std::uint8_t* source = frame + std::size_t(y) * std::size_t(width) * 4;
        std::uint8_t* target = image->Row(y);
        for (int x = 0; x < width; ++x, source += 4, target += 3) {
            target[0] = source[0];
            target[1] = source[1];
            target[2] = source[2];
        }
    }
    return true;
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
