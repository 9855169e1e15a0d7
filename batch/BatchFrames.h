// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Frames of an animation as the batch tool writes them: one video (MP4, WebM or GIF), one
// animated WebP file (each frame shown for one 50 ms tick of the window's timer), or each frame
// as its own picture.

#include "batch/BatchArguments.h"
#include "batch/BatchPictures.h"
#include "batch/VideoFormats.h"

#include "imagelib/Imgdef.h"
#include "imagelib/Imgutils.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class FramePipe;
class FrameSink;

// The window's timer steps an animation every 50 ms; an animated file shows each frame as long.
inline constexpr int FrameMs = 50;

enum class FramesKind { Numbered, Webp, Video };

// Where the frames go, from OUT, --format (for an OUT of -), --codec and --quality.
struct FramesRequest {
    std::string out; // the file or pattern to write
    FramesKind kind;
    VideoCodec codec;           // of a video
    std::optional<int> quality; // 1 to 100 when given
};

// Reads the output word and the options of the frames; throws UsageProblem for an output that
// is neither numbered frames (%04d once), nor one .webp, .mp4, .webm or .gif file, and for
// options that do not fit it.
FramesRequest FramesRequestFrom(const Arguments& args, const std::string& outWord,
                                const TImageUtils& utils);

// The pattern with the frame number, at least four digits, in place of %04d.
std::string FrameFileName(const std::string& pattern, int frame);

// Writes the frames as they come and keeps none: numbered files are written at once; a video or
// an animated WebP is coded on a thread of its own beside the one that makes the frames, with
// at most a few frames between the two, into a file that is whole or not there. An animated
// WebP's coder keeps the frames it has coded, compressed, until the file is written, so an
// animation whose frames' pixels pass the batch tool's memory budget (WorkersMemoryBudget)
// fails with a message saying so. On a terminal a progress line tells the frames written.
class FrameOutput {
public:
    FrameOutput(const FramesRequest& request, ScreenSize size);
    ~FrameOutput();
    FrameOutput(const FrameOutput&) = delete;
    FrameOutput& operator=(const FrameOutput&) = delete;

    // How much of the animation is made, from 0 to 1, where the command can tell, for the
    // progress line's estimate of the time left.
    void SetDone(double part);
    // Throws WorkFailed when the frame cannot be written or coded.
    void Add(int frame, TImageDef& screen);
    // Completes the file; throws WorkFailed when it cannot.
    void Finish();

private:
    std::unique_ptr<FrameSink> MakeSink(const std::string& fileName) const;
    // On the pipe's thread: the file written from the frames that come.
    void Code(FramePipe& pipe);
    void ShowFrames(int frame);

    FramesRequest request_;
    // Writes numbered frames: lossless WebP, other formats at the default quality, unless
    // --quality gives one.
    BatchLibrary frameWriter_;
    ScreenSize size_;
    std::int64_t heldBytes_ = 0; // of the frames an animated WebP has coded so far
    double done_ = -1;
    std::chrono::steady_clock::time_point start_;
    std::unique_ptr<FramePipe> pipe_;
};
