// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An MP4 or WebM video of the frames, each turned into the video's Y'CbCr 4:2:0 by the BT.709
// matrix in limited range, the way players read it back. A width or height that 4:2:0 cannot
// halve loses its last column or row.

#include "batch/FrameSink.h"
#include "batch/VideoSettings.h"
#include "batch/VideoStream.h"

#include <memory>
#include <string>

struct SwsContext;

class VideoWriter final : public FrameSink {
public:
    // Throws VideoFailure when the video cannot be started.
    VideoWriter(const std::string& fileName, int width, int height, VideoCodec codec, int quality);
    ~VideoWriter() override;

    void Add(const TImageDef& frame) override;
    void Finish() override;

private:
    int width_;
    int height_;
    VideoStream stream_;
    std::unique_ptr<SwsContext, void (*)(SwsContext*)> convert_;
};
