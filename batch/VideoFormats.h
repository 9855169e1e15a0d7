// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The videos the batch tool writes: which codec an output's extension and --codec ask for, and
// the defaults of --quality on each codec's own scale.

#include <optional>
#include <string>

enum class VideoCodec { H264, Vp9, Av1, Gif };

// Frames a second: one for every 50 ms tick of the window's timer.
inline constexpr int VideoFramesPerSecond = 20;
// The quality of video when none is given, on the batch tool's scale of 1 to 100: H.264 at
// CRF 20, VP9 and AV1 at CRF 25. GIF takes the whole palette when none is given.
inline constexpr int DefaultVideoQuality = 60;
inline constexpr int DefaultGifQuality = 100;

// The codec of an output file by its extension (.mp4, .webm, .gif, in any case): the one
// codecWord names ("h264", "vp9", "av1") or the container's own; nullopt for a name that is no
// video. Throws UsageProblem when the container cannot hold the codec named.
std::optional<VideoCodec> VideoCodecOf(const std::string& fileName, const std::string& codecWord);
