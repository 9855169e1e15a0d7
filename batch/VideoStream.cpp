// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/VideoStream.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace {

void (*verboseLine)(const char*) = nullptr;

// The libraries' own lines: their errors with --verbose, where the failure's message is not
// enough; their notes never, so that stderr shows what the tool says.
void LogLibraryLine(void*, int level, const char* format, va_list arguments) {
    if (level > AV_LOG_ERROR || !verboseLine) return;
    char line[1024];
    std::vsnprintf(line, sizeof line, format, arguments);
    std::string text = line;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (!text.empty()) verboseLine(("FFmpeg: " + text).c_str());
}

void CloseFormat(AVFormatContext* format) {
    if (!format) return;
    if (format->pb) avio_closep(&format->pb);
    avformat_free_context(format);
}

void FreeCodec(AVCodecContext* codec) {
    avcodec_free_context(&codec);
}

void FreeFrame(AVFrame* frame) {
    av_frame_free(&frame);
}

void FreePacket(AVPacket* packet) {
    av_packet_free(&packet);
}

// The libraries' options as a dictionary; they take out what they know.
struct Dictionary {
    explicit Dictionary(const CodingOptions& options) {
        for (const auto& [name, value] : options)
            av_dict_set(&entries, name.c_str(), value.c_str(), 0);
    }
    ~Dictionary() { av_dict_free(&entries); }
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    // Throws when an option was left, which names an option the library has not: a build of
    // FFmpeg without it would otherwise code with other settings than the ones asked for.
    void RequireAllTaken(const std::string& who) const {
        if (const AVDictionaryEntry* left =
                av_dict_get(entries, "", nullptr, AV_DICT_IGNORE_SUFFIX))
            throw VideoFailure(who + " takes no option " + left->key);
    }

    AVDictionary* entries = nullptr;
};

const EncoderChoice& FindEncoder(const VideoStreamSettings& settings, const AVCodec*& encoder) {
    for (const EncoderChoice& choice : settings.encoders)
        if ((encoder = avcodec_find_encoder_by_name(choice.name.c_str()))) return choice;
    std::string names;
    for (const EncoderChoice& choice : settings.encoders)
        names += (names.empty() ? "" : " or ") + choice.name;
    throw VideoFailure("this system's FFmpeg libraries have no " + settings.codecName +
                       " encoder (" + names + ")");
}

} // namespace

void PrepareVideoLibraries(void (*verbose)(const char* line)) {
    static std::once_flag prepared;
    std::call_once(prepared, [verbose] {
        verboseLine = verbose;
        av_log_set_callback(LogLibraryLine);
        // The AV1 encoder prints its settings on stderr unless told to keep to its errors.
        setenv("SVT_LOG", "1", 0);
    });
}

std::string FfmpegReason(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    // In the tool's words, which start in lower case after the output's name.
    text[0] = char(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

void CheckFfmpeg(int result, const std::string& what) {
    if (result < 0) throw VideoFailure(what + ": " + FfmpegReason(result));
}

VideoStream::VideoStream(const std::string& fileName, int width, int height,
                         const VideoStreamSettings& settings)
    : settings_(settings), format_(nullptr, CloseFormat), codec_(nullptr, FreeCodec),
      frame_(av_frame_alloc(), FreeFrame), packet_(av_packet_alloc(), FreePacket) {
    const AVCodec* encoder = nullptr;
    const EncoderChoice& choice = FindEncoder(settings, encoder);
    AVFormatContext* format = nullptr;
    // The file's name stays with the container, which opens it again to move the MP4 index.
    CheckFfmpeg(avformat_alloc_output_context2(&format, nullptr, settings.container.c_str(),
                                               fileName.c_str()),
                "cannot make a " + settings.container + " file");
    format_.reset(format);
    // Bit-exact containers carry no library version and no random identifiers, so the same
    // frames give the same file bytes.
    format->flags |= AVFMT_FLAG_BITEXACT;
    // The file is opened before the encoder: the AV1 encoder libsvtav1 cannot be closed again
    // before it has coded a frame.
    CheckFfmpeg(avio_open(&format->pb, fileName.c_str(), AVIO_FLAG_WRITE), "cannot open the file");

    codec_.reset(avcodec_alloc_context3(encoder));
    if (!codec_ || !frame_ || !packet_) throw VideoFailure("out of memory");
    AVCodecContext& codec = *codec_;
    codec.width = width;
    codec.height = height;
    codec.pix_fmt = AVPixelFormat(settings.pixelFormat);
    codec.time_base = AVRational{1, settings.ticksPerSecond};
    codec.framerate = AVRational{settings.ticksPerSecond, settings.ticksPerFrame};
    codec.sample_aspect_ratio = AVRational{1, 1};
    codec.thread_count = 0; // as many as the encoder finds cores for
    if (settings.bt709) {
        codec.color_primaries = AVCOL_PRI_BT709;
        codec.color_trc = AVCOL_TRC_BT709;
        codec.colorspace = AVCOL_SPC_BT709;
        codec.color_range = AVCOL_RANGE_MPEG;
    }
    if (format->oformat->flags & AVFMT_GLOBALHEADER) codec.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVFrame& frame = *frame_;
    frame.format = codec.pix_fmt;
    frame.width = width;
    frame.height = height;
    CheckFfmpeg(av_frame_get_buffer(&frame, 0), "cannot make a frame");

    Dictionary encoding(choice.options);
    CheckFfmpeg(avcodec_open2(&codec, encoder, &encoding.entries),
                "cannot start the " + settings.codecName + " encoder " + encoder->name);
    try {
        encoding.RequireAllTaken(std::string("the encoder ") + encoder->name);
        StartContainer(settings);
    } catch (...) {
        EndEncoder();
        throw;
    }
}

void VideoStream::StartContainer(const VideoStreamSettings& settings) {
    AVFormatContext* format = format_.get();
    const AVCodecContext& codec = *codec_;
    stream_ = avformat_new_stream(format, nullptr);
    if (!stream_) throw VideoFailure("out of memory");
    stream_->time_base = codec.time_base;
    stream_->avg_frame_rate = codec.framerate;
    stream_->sample_aspect_ratio = codec.sample_aspect_ratio;
    CheckFfmpeg(avcodec_parameters_from_context(stream_->codecpar, &codec),
                "cannot set up the stream");

    Dictionary muxing(settings.muxing);
    CheckFfmpeg(avformat_write_header(format, &muxing.entries), "cannot write the file's header");
    muxing.RequireAllTaken("the " + settings.container + " container");
}

VideoStream::~VideoStream() {
    EndEncoder();
}

void VideoStream::EndEncoder() {
    // A stream given up before its end ends its encoder, what it still holds dropped: libsvtav1
    // waits for ever as it closes before its first frame, and complains on stderr before its end.
    if (nextPts_ == 0) {
        frame_->pts = 0;
        avcodec_send_frame(codec_.get(), frame_.get());
    }
    if (avcodec_send_frame(codec_.get(), nullptr) == 0)
        while (avcodec_receive_packet(codec_.get(), packet_.get()) == 0)
            av_packet_unref(packet_.get());
}

AVFrame* VideoStream::Frame() {
    // The encoder may still hold the last frame sent; writing into it must not change that.
    CheckFfmpeg(av_frame_make_writable(frame_.get()), "cannot make a frame");
    return frame_.get();
}

void VideoStream::Send(AVFrame* frame) {
    frame->pts = nextPts_;
    nextPts_ += settings_.ticksPerFrame;
    CheckFfmpeg(avcodec_send_frame(codec_.get(), frame), "cannot code a frame");
    WritePackets();
}

void VideoStream::Finish() {
    CheckFfmpeg(avcodec_send_frame(codec_.get(), nullptr), "cannot end the coding");
    WritePackets();
    CheckFfmpeg(av_write_trailer(format_.get()), "cannot complete the file");
    CheckFfmpeg(avio_closep(&format_->pb), "cannot complete the file");
}

void VideoStream::WritePackets() {
    AVPacket* packet = packet_.get();
    for (;;) {
        const int result = avcodec_receive_packet(codec_.get(), packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
        CheckFfmpeg(result, "cannot code a frame");
        if (packet->duration == 0) packet->duration = settings_.ticksPerFrame;
        av_packet_rescale_ts(packet, codec_->time_base, stream_->time_base);
        packet->stream_index = stream_->index;
        // Takes the packet's data, also when it fails.
        CheckFfmpeg(av_interleaved_write_frame(format_.get(), packet), "cannot write the file");
    }
}
