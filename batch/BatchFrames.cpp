// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchFrames.h"

#include "batch/BatchConsole.h"
#include "batch/BatchPictures.h"
#include "batch/BatchStreams.h"
#include "batch/FramePipe.h"
#include "batch/FrameSink.h"
#include "batch/MemoryBudget.h"
#include "batch/VideoModule.h"

#include "imagelib/PictureFormats.h"
#include "imagelib/WebpFile.h"
#include "platform/Files.h"
#include "platform/SafeWrite.h"

#include <cstdio>
#include <filesystem>

namespace {
// Turns an output word and its options into a FramesRequest, then writes frames as that request
// says. Numbered frames are saved at once on the caller's thread; for a video or an animated WebP,
// Add passes them through a FramePipe to Code, which feeds a FrameSink on the pipe's thread.
// Finish must follow the last Add, since it closes the pipe and so lets the file be completed.
const std::string FrameField = "%04d";

// Frames waiting between the maker and the coder: enough that neither waits for the other's
// every frame, few enough that they cost next to nothing beside the coder's own.
constexpr int FramesInFlight = 4;

// "3932 MiB", or in KiB under a MiB.
std::string MemoryText(std::int64_t bytes) {
    // The shifts drop the remainder: 1572864 bytes read "1 MiB", 2047 bytes "1 KiB".
    return bytes >= (1 << 20) ? std::to_string(bytes >> 20) + " MiB"
                              : std::to_string(bytes >> 10) + " KiB";
}

// The extension --format names for an output of -: an animated file, never numbered frames.
std::string AnimationExtension(const Arguments& args, const TImageUtils& utils) {
    const std::string format = TextOption(args, "--format", "");
    if (format.empty()) throw UsageProblem("an output of - needs --format EXT");
    std::string extension = format;
    // Both "webp" and ".webp" are taken. The "x" put before the extension below makes a file name
    // of it, which is what the format lookups work on.
    if (extension.front() != '.') extension.insert(extension.begin(), '.');
    if (utils.FormatOf("x" + extension) != PictureFormatNamed("WebP") &&
        !VideoCodecOf("x" + extension, ""))
        throw UsageProblem("an output of - takes --format webp, mp4, webm or gif, not '" + format +
                           "'");
    return extension;
}

// An animated WebP as one of the frame sinks.
class WebpSink final : public FrameSink {
public:
    WebpSink(const std::string& fileName, ScreenSize size, WebpCoding coding)
        : fileName_(fileName), animation_(size.width, size.height, FrameMs, coding) {}

    void Add(const TImageDef& frame) override {
        ++frames_;
        if (!animation_.AddFrame(frame))
            throw VideoFailure("cannot code frame " + std::to_string(frames_));
    }
    // A failed write leaves its reason to the file system's state, which CannotWrite reads.
    void Finish() override {
        // The empty text leaves the failure in FrameOutput::Code empty, which there selects
        // CannotWrite over a coding message.
        if (!animation_.Write(fileName_)) throw VideoFailure("");
    }

private:
    std::string fileName_;
    WebpAnimation animation_;
    int frames_ = 0;
};

// The save options of numbered frames: the defaults, with the quality asked for.
TImgOpts FrameSaveOptions(std::optional<int> quality) {
    TImgOpts options = DefaultImgOpts();
    if (quality) options.JpegQuality = *quality;
    return options;
}

// The folder a GIF's frames wait in: the output's own, on the disk the GIF goes to.
std::string FolderOf(const std::string& fileName) {
    // A bare name such as "out.gif" has an empty parent path, which stands for the current folder.
    const std::string folder = std::filesystem::path(fileName).parent_path().string();
    return folder.empty() ? "." : folder;
}

} // namespace

FramesRequest FramesRequestFrom(const Arguments& args, const std::string& outWord,
                                const TImageUtils& utils) {
    // The kind and codec given here are only starting values: each branch below sets the kind or
    // throws, and the codec counts for a video alone.
    FramesRequest request{OutputFile(outWord, [&] { return AnimationExtension(args, utils); }),
                          FramesKind::Numbered, VideoCodec::H264, std::nullopt};
    const std::string& out = request.out;
    const std::string codec = TextOption(args, "--codec", "");
    const std::size_t at = out.find(FrameField);
    const std::optional<VideoCodec> video = VideoCodecOf(out, codec);
    // The number field is looked for before the file type, so "f%04d.webp" means numbered pictures
    // and "f.webp" one animation.
    if (at != std::string::npos) {
        if (out.find(FrameField, at + 1) != std::string::npos)
            throw UsageProblem("the output needs " + FrameField + " once, not twice");
        RequireWritableFormat(utils, out);
        request.kind = FramesKind::Numbered;
    } else if (video) {
        request.kind = FramesKind::Video;
        request.codec = *video;
    } else if (utils.FormatOf(out) == PictureFormatNamed("WebP")) {
        request.kind = FramesKind::Webp;
    } else {
        throw UsageProblem("the output needs " + FrameField +
                           " once, where the frame number goes, or to be one .mp4, .webm, .gif "
                           "or .webp file");
    }
    if (!codec.empty() && request.kind != FramesKind::Video)
        throw UsageProblem("--codec is for .mp4 and .webm outputs");
    // Without the option the quality stays empty rather than 0, and the writers choose their own
    // default by that.
    if (args.values.count("--quality")) {
        const int quality = IntegerOption(args, "--quality", 0);
        if (quality < 1 || quality > 100)
            throw UsageProblem("--quality must lie between 1 and 100");
        request.quality = quality;
    }
    return request;
}

std::string FrameFileName(const std::string& pattern, int frame) {
    char digits[16];
    // Four digits are the least, not the most: 7 gives "0007" and 12345 gives "12345".
    std::snprintf(digits, sizeof digits, "%04d", frame);
    std::string name = pattern;
    // The pattern must hold the field, as FramesRequestFrom ensures for numbered frames; without
    // it find gives npos and replace throws std::out_of_range.
    name.replace(name.find(FrameField), FrameField.size(), digits);
    return name;
}

FrameOutput::FrameOutput(const FramesRequest& request, ScreenSize size)
    : request_(request), frameWriter_(FrameSaveOptions(request.quality), !request.quality),
      size_(size), start_(std::chrono::steady_clock::now()) {
    // A null pipe_ is how Add and Finish later know numbered frames.
    if (request.kind == FramesKind::Numbered) return;
    // Loaded on the caller's thread, before the coding thread can ask for a video sink.
    if (request.kind == FramesKind::Video) LoadVideoModule();
    // Code uses the other members from the pipe's thread. pipe_ is declared last, so they are
    // built before it and destroyed after it; keep it last.
    pipe_ = std::make_unique<FramePipe>(FramesInFlight, [this](FramePipe& pipe) { Code(pipe); });
}

std::unique_ptr<FrameSink> FrameOutput::MakeSink(const std::string& fileName) const {
    const std::optional<int>& quality = request_.quality;
    // Without --quality the coding gets true and 0, with --quality 80 it gets false and 80.
    if (request_.kind == FramesKind::Webp)
        return std::make_unique<WebpSink>(fileName, size_,
                                          WebpCoding{!quality, quality.value_or(0)});
    // Taken from the requested output, not from the name WriteSafely hands over. The string ends
    // with this function, so the pointer to it is good only during the MakeVideoSink call.
    const std::string scratch = FolderOf(request_.out);
    return MakeVideoSink({fileName.c_str(), scratch.c_str(), size_.width, size_.height,
                          request_.codec, quality.value_or(0)});
}

// WriteSafely calls the lambda with the name to write to and learns from its result whether the
// file is complete. Coding failures are kept as text in failure and reported after WriteSafely has
// returned, so they do not pass through it as exceptions.
void FrameOutput::Code(FramePipe& pipe) {
    std::string failure;
    auto write = [&](const std::string& name) {
        try {
            const std::unique_ptr<FrameSink> sink = MakeSink(name);
            // Next gives null both when the frames are finished and when the maker gave up, hence
            // the check of Abandoned before Finish.
            while (const TImageDef* frame = pipe.Next())
                sink->Add(*frame);
            // Frames the maker gave up on make no file.
            if (pipe.Abandoned()) return false;
            sink->Finish();
            return true;
        } catch (const VideoFailure& coding) {
            failure = coding.what();
        } catch (const std::bad_alloc&) {
            failure = "out of memory";
        }
        return false;
    };
    // Giving up is not a failure of the coder, so it ends here without an error of its own.
    if (WriteSafely(request_.out, write) || pipe.Abandoned()) return;
    // No text means that no coding error was caught: the file itself could not be written or put
    // in place.
    if (failure.empty()) CannotWrite(request_.out);
    throw WorkFailed("cannot write " + ShownName(request_.out) + ": " + failure);
}

FrameOutput::~FrameOutput() {
    // Takes the progress line away also when an exception skips Finish.
    ShowProgress("");
}

// Until this is called done_ is -1, which keeps the estimate of the time left off the line.
void FrameOutput::SetDone(double part) {
    done_ = part;
}

void FrameOutput::Add(int frame, TImageDef& screen) {
    if (!pipe_) {
        SavePicture(frameWriter_, FrameFileName(request_.out, frame), screen);
        ShowFrames(frame);
        return;
    }
    // The sum is 64-bit and counts uncoded pixels: frames of 7680 row bytes and 1080 rows add
    // 8294400 bytes each, so a budget of 1 GiB is passed at the 130th.
    if (request_.kind == FramesKind::Webp) {
        // The coder holds every frame it has coded until the file is written, about half their
        // pixels' size for the tool's frames: past the memory budget the animation stops.
        heldBytes_ += std::int64_t(screen.RowBytes) * screen.Height;
        if (heldBytes_ > WorkersMemoryBudget())
            throw WorkFailed("an animated WebP is held in memory until it is written whole, and " +
                             std::to_string(frame) + " frames of " + std::to_string(screen.Width) +
                             " x " + std::to_string(screen.Height) + " are past the budget of " +
                             MemoryText(WorkersMemoryBudget()) +
                             ": write a video (.mp4, .webm), numbered frames (%04d), fewer or "
                             "smaller ones, or raise the budget with --max-pixels");
    }
    pipe_->Add(screen);
    ShowFrames(frame);
}

void FrameOutput::ShowFrames(int frame) {
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    char line[160];
    int length = std::snprintf(line, sizeof line, "%s: %d frames, %.1f s of animation",
                               ExtractFileName(ShownName(request_.out)).c_str(), frame,
                               frame * FrameMs / 1000.0);
    // Leaves out the estimate when the part is unknown or 0, which would divide by zero, and in
    // the first second, when the rate says little. With 30 s elapsed and a quarter done, 30 / 0.25
    // * 0.75 gives 90 s, shown as "1:30".
    if (done_ > 0 && done_ <= 1 && elapsed > 1) {
        const int left = int(elapsed / done_ * (1 - done_) + 0.5);
        std::snprintf(line + length, sizeof line - std::size_t(length), ", about %d:%02d left",
                      left / 60, left % 60);
    }
    ShowProgress(line);
}

void FrameOutput::Finish() {
    // Closed before the progress line goes, so the line stays up while the pipe is closing.
    if (pipe_) pipe_->Close();
    ShowProgress("");
}
