// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Frames of an animation as the batch tool writes them: one animated WebP file (each frame shown
// for one 50 ms tick of the window's timer) or each frame as its own picture.

#include "batch/BatchPictures.h"

#include "imagelib/Imgdef.h"
#include "imagelib/Imgutils.h"
#include "imagelib/WebpFile.h"

#include <cstdint>
#include <memory>
#include <string>

// The window's timer steps an animation every 50 ms; an animated file shows each frame as long.
inline constexpr int FrameMs = 50;

// True for numbered frames (the output has %04d once), false for one animated WebP file; throws
// UsageProblem for anything else.
bool NumberedFrames(const TImageUtils& utils, const std::string& pattern);

// The pattern with the frame number, at least four digits, in place of %04d.
std::string FrameFileName(const std::string& pattern, int frame);

// Where the frames go: numbered files, or the frames of one animation written at the end. Each
// frame is written or coded as it comes and never kept, so memory stays flat however many frames
// an animation has; an animated file's coder keeps the frames it has coded, compressed, until
// the file is written, so an animation whose frames' pixels pass the batch tool's memory budget
// (WorkersMemoryBudget) fails with a message saying so.
class FrameOutput {
public:
    FrameOutput(TImageUtils& utils, const std::string& out, bool numbered, ScreenSize size);
    // Throws WorkFailed when the frame cannot be written or coded.
    void Add(int frame, TImageDef& screen);
    // Writes the animated file; throws WorkFailed when it cannot.
    void Finish();

private:
    TImageUtils& utils_;
    std::string out_;
    bool numbered_;
    std::unique_ptr<WebpAnimation> animation_;
    std::int64_t animationBytes_ = 0; // of the frames coded so far
};
