// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One file of an animation's frames, written frame by frame: a video or an animated WebP.

#include "imagelib/Imgdef.h"

#include <stdexcept>

// Why a file of frames could not be made, for the user to read after the output's name.
class VideoFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Takes the next frame; throws VideoFailure when it cannot.
    virtual void Add(const TImageDef& frame) = 0;
    // Completes the file after the last frame; throws as Add does.
    virtual void Finish() = 0;
};
