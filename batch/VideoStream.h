// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One video stream coded and written into its container by FFmpeg's libraries, in-process:
// frames go in in order, one tick of the frame rate apart, and the file is whole once Finish
// has returned. Every failure of the libraries throws VideoFailure with their reason.

#include "batch/FrameSink.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

// Sends the libraries' own error lines to verbose (none when null) and quietens the encoders that
// print on their own; call it on the main thread before any other thread starts a video.
void PrepareVideoLibraries(void (*verbose)(const char* line));

// The library's words for one of its error codes ("No space left on device").
std::string FfmpegReason(int error);
// Throws VideoFailure "what: reason" for a result of the libraries that is an error.
void CheckFfmpeg(int result, const std::string& what);

using CodingOptions = std::vector<std::pair<std::string, std::string>>;

// An encoder by its name in the libraries, with its own options ("crf", "preset").
struct EncoderChoice {
    std::string name;
    CodingOptions options;
};

struct VideoStreamSettings {
    std::string container;               // the muxer's name: "mp4", "webm", "gif"
    std::string codecName;               // as a message names it: "H.264"
    std::vector<EncoderChoice> encoders; // the encoders that make it, the first one present used
    int pixelFormat;                     // an AVPixelFormat the encoder takes
    int ticksPerSecond;                  // the frames' time base is one tick
    int ticksPerFrame;
    bool bt709;           // tags the stream as BT.709 video in limited range
    CodingOptions muxing; // the container's ("movflags")
};

class VideoStream {
public:
    // Opens fileName for writing and the encoder for frames of width x height; throws
    // VideoFailure when no encoder of settings.encoders is present or either cannot start.
    VideoStream(const std::string& fileName, int width, int height,
                const VideoStreamSettings& settings);
    ~VideoStream();
    VideoStream(const VideoStream&) = delete;
    VideoStream& operator=(const VideoStream&) = delete;

    // A frame of the encoder's size and pixel format to fill; it stays the stream's and is
    // ready to be written into again after each Send.
    AVFrame* Frame();
    // Codes the frame given by Frame() (or any frame of its size and format) as the next one.
    void Send(AVFrame* frame);
    // Codes what the encoder still holds and completes the file.
    void Finish();

private:
    // The stream in its container, once the encoder runs.
    void StartContainer(const VideoStreamSettings& settings);
    // Ends the encoder, dropping what it holds: a stream given up is closed without waiting.
    void EndEncoder();
    void WritePackets();

    VideoStreamSettings settings_;
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> format_;
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> codec_;
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame_;
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet_;
    AVStream* stream_ = nullptr;
    long long nextPts_ = 0;
};
