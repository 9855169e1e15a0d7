// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/VideoSettings.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/pixfmt.h>
}

namespace {

// A CRF on the codec's scale from 0 (best) to top for a quality of 1 to 100 (best), rounded.
std::string Crf(int quality, int top) {
    return std::to_string(((100 - quality) * top + 50) / 100);
}

} // namespace

VideoStreamSettings VideoSettingsFor(VideoCodec codec, int quality) {
    const int fps = VideoFramesPerSecond;
    const int q = quality ? quality : DefaultVideoQuality;
    // Video as players take it: 4:2:0, one tick a frame, tagged BT.709.
    auto video = [fps](const char* container, const char* name, std::vector<EncoderChoice> encoders,
                       CodingOptions muxing) {
        return VideoStreamSettings{container, name, std::move(encoders), AV_PIX_FMT_YUV420P, fps,
                                   1,         true, std::move(muxing)};
    };
    switch (codec) {
    case VideoCodec::H264:
        // The index at the front, so that the video plays while it downloads.
        return video("mp4", "H.264", {{"libx264", {{"preset", "veryfast"}, {"crf", Crf(q, 50)}}}},
                     {{"movflags", "+faststart"}});
    case VideoCodec::Vp9:
        return video("webm", "VP9",
                     {{"libvpx-vp9",
                       {{"deadline", "realtime"},
                        {"cpu-used", "8"},
                        {"row-mt", "1"},
                        {"b", "0"},
                        {"crf", Crf(q, 63)}}}},
                     {});
    case VideoCodec::Av1:
        // The first encoder sizes its threads and buffers by every core of the machine, not the
        // ones the tool may run on, unless told.
        return video("webm", "AV1",
                     {{"libsvtav1",
                       {{"preset", "10"},
                        {"crf", Crf(q, 63)},
                        {"svtav1-params", "lp=" + std::to_string(av_cpu_count())}}},
                      {"libaom-av1",
                       {{"usage", "realtime"},
                        {"cpu-used", "8"},
                        {"row-mt", "1"},
                        {"b", "0"},
                        {"crf", Crf(q, 63)}}}},
                     {});
    case VideoCodec::Gif:
        break;
    }
    // GIF counts time in hundredths of a second: 5 for a frame of 50 ms, looping for ever.
    return {"gif", "GIF", {{"gif", {}}}, AV_PIX_FMT_PAL8, 100, 100 / fps, false, {{"loop", "0"}}};
}

int GifColours(int quality) {
    // The palette's filter makes no fewer than 4.
    return std::clamp(int(std::lround(256 * quality / 100.0)), 4, 256);
}
