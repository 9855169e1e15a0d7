// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The video writers are a module of their own (veldra-video.so), loaded the first time a video
// is asked for: FFmpeg's libraries and the hundred-odd libraries they bring are then loaded by
// that command alone, and every other command starts as quickly as without them.

#include "batch/FrameSink.h"
#include "batch/VideoFormats.h"

#include <memory>

// One video to write, as the module takes it.
struct VideoSinkRequest {
    const char* fileName;
    const char* scratchFolder; // where a GIF's frames wait
    int width;
    int height;
    VideoCodec codec;
    int quality; // 1 to 100, 0 for the codec's default
};

// The module's two entry points.
extern "C" {
// Prepares the libraries, once, on the main thread; verbose takes their error lines, or null.
void VeldraPrepareVideo(void (*verbose)(const char* line));
// A new writer of the video; throws VideoFailure when it cannot start.
FrameSink* VeldraMakeVideoSink(const VideoSinkRequest* request);
}

// Loads the module and prepares it; call on the main thread before the first video. Throws
// WorkFailed when the module cannot be loaded.
void LoadVideoModule();
// A writer from the loaded module; throws VideoFailure as VeldraMakeVideoSink does.
std::unique_ptr<FrameSink> MakeVideoSink(const VideoSinkRequest& request);
