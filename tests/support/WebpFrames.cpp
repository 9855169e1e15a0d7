// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WebpFrames.h"

#include "support/FileBytes.h"

#include <webp/demux.h>

// Decodes an animation with libwebp and copies its canvases one by one into pictures of their own.
// The decoder reads from bytes without copying them, so that buffer is declared first and outlives
// it. The pixels it hands out belong to it and change with the next call, hence the copy.
std::vector<WebpFrame> WebpFrames(const std::string& fileName) {
    const Bytes bytes = ReadFileBytes(fileName);
    const WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_BGRA;
    std::vector<WebpFrame> frames;
    const std::unique_ptr<WebPAnimDecoder, void (*)(WebPAnimDecoder*)> decoder(
        WebPAnimDecoderNew(&data, &options), WebPAnimDecoderDelete);
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info)) return frames;
    const int width = int(info.canvas_width), height = int(info.canvas_height);
    std::uint8_t* pixels = nullptr;
    int timestamp = 0;
    while (WebPAnimDecoderGetNext(decoder.get(), &pixels, &timestamp)) {
        auto picture = std::make_unique<TImageDef>();
        picture->SetSize(width, height);
        bool opaque = true;
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = picture->Row(y);
            // Canvas rows are width * 4 bytes without padding, picture pixels three bytes: for x =
            // 2, bytes 8 to 10 land at 6 to 8.
            const std::uint8_t* shown = pixels + std::size_t(y) * std::size_t(width) * 4;
            for (int x = 0; x < width; ++x, shown += 4) {
                row[3 * x] = shown[0];
                row[3 * x + 1] = shown[1];
                row[3 * x + 2] = shown[2];
                opaque = opaque && shown[3] == 255;
            }
        }
        frames.push_back({timestamp, std::move(picture), opaque});
    }
    return frames;
}
