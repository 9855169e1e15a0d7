// SPDX-License-Identifier: GPL-3.0-or-later
// The entry points of the video module.

#include "batch/GifWriter.h"
#include "batch/VideoModule.h"
#include "batch/VideoStream.h"
#include "batch/VideoWriter.h"

extern "C" {

// Exports two unmangled functions with default visibility, so that dlsym finds them by name: one
// readies the libraries, the other builds a writer for each request.
__attribute__((visibility("default"))) void VeldraPrepareVideo(void (*verbose)(const char*)) {
    PrepareVideoLibraries(verbose);
}

__attribute__((visibility("default"))) FrameSink*
VeldraMakeVideoSink(const VideoSinkRequest* request) {
    if (request->codec == VideoCodec::Gif)
        return new GifWriter(request->fileName, request->scratchFolder, request->width,
                             request->height, request->quality);
    // The caller owns the bare pointer; MakeVideoSink wraps it in a unique_ptr.
    return new VideoWriter(request->fileName, request->width, request->height, request->codec,
                           request->quality);
}
}
