// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/VideoWriter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace {

// 4:2:0 halves the colour planes: a video takes an even size, at least 2 x 2.
int Even(int size) {
    if (size < 2) throw VideoFailure("a video needs a screen of at least 2 x 2 pixels");
    return size & ~1;
}

} // namespace

VideoWriter::VideoWriter(const std::string& fileName, int width, int height, VideoCodec codec,
                         int quality)
    : width_(Even(width)), height_(Even(height)),
      stream_(fileName, width_, height_, VideoSettingsFor(codec, quality)),
      convert_(sws_getContext(width_, height_, AV_PIX_FMT_BGR24, width_, height_,
                              AV_PIX_FMT_YUV420P, SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr,
                              nullptr),
               sws_freeContext) {
    if (!convert_) throw VideoFailure("cannot convert the frames to Y'CbCr");
    // Full-range RGB in, BT.709 limited range out, as the stream is tagged.
    sws_setColorspaceDetails(convert_.get(), sws_getCoefficients(SWS_CS_ITU709), 1,
                             sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);
}

VideoWriter::~VideoWriter() = default;

void VideoWriter::Add(const TImageDef& frame) {
    if (frame.Width < width_ || frame.Height < height_)
        throw VideoFailure("a frame is smaller than the video");
    AVFrame* out = stream_.Frame();
    // The picture's rows lie bottom-up: its top row is read first with a negative stride.
    const std::uint8_t* const top[] = {frame.Row(0)};
    const int stride[] = {-frame.RowBytes};
    sws_scale(convert_.get(), top, stride, 0, height_, out->data, out->linesize);
    stream_.Send(out);
}

void VideoWriter::Finish() {
    stream_.Finish();
}
