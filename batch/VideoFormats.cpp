// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/VideoFormats.h"

#include <algorithm>
#include <cctype>
#include <cmath>

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/pixfmt.h>
}

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A CRF on the codec's scale from 0 (best) to top for a quality of 1 to 100 (best), rounded.
std::string Crf(int quality, int top) {
    return std::to_string(((100 - quality) * top + 50) / 100);
}

} // namespace

std::optional<VideoCodec> VideoCodecOf(const std::string& fileName, const std::string& codecWord) {
    const std::string name = Lower(fileName);
    const std::string codec = Lower(codecWord);
    struct Container {
        const char* extension;
        VideoCodec own;
        std::vector<std::pair<std::string, VideoCodec>> named;
    };
    const Container containers[] = {
        {".mp4", VideoCodec::H264, {{"h264", VideoCodec::H264}}},
        {".webm", VideoCodec::Vp9, {{"vp9", VideoCodec::Vp9}, {"av1", VideoCodec::Av1}}},
        {".gif", VideoCodec::Gif, {}},
    };
    for (const Container& container : containers) {
        if (!EndsWith(name, container.extension)) continue;
        if (codec.empty()) return container.own;
        for (const auto& [word, named] : container.named)
            if (word == codec) return named;
        std::string takes;
        for (const auto& [word, named] : container.named)
            takes += (takes.empty() ? "" : ", ") + word;
        throw VideoFailure(std::string("a ") + container.extension + " file takes " +
                           (takes.empty() ? "no --codec" : "--codec " + takes) + ", not '" +
                           codecWord + "'");
    }
    return std::nullopt;
}

std::string VideoExtensions() {
    return ".mp4 .webm .gif";
}

int GifColours(int quality) {
    return std::clamp(int(std::lround(256 * quality / 100.0)), 2, 256);
}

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
