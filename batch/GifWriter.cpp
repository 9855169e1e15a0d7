// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/GifWriter.h"

#include "batch/VideoSettings.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace {

// unique_ptr hands its deleter the pointer itself, while FFmpeg's free functions take the
// pointer's address to null it; here they null the parameter's copy.
void FreeGraph(AVFilterGraph* graph) {
    avfilter_graph_free(&graph);
}

void FreeFrame(AVFrame* frame) {
    av_frame_free(&frame);
}

// The graph owns the filter it creates, so the returned pointer is borrowed and dies with the
// graph.
AVFilterContext* AddFilter(AVFilterGraph* graph, const char* filter, const std::string& arguments) {
    AVFilterContext* context = nullptr;
    CheckFfmpeg(avfilter_graph_create_filter(&context, avfilter_get_by_name(filter), nullptr,
                                             arguments.empty() ? nullptr : arguments.c_str(),
                                             nullptr, graph),
                std::string("cannot set up the filter ") + filter);
    return context;
}

void Link(AVFilterContext* from, AVFilterContext* to, unsigned toPad = 0) {
    CheckFfmpeg(avfilter_link(from, 0, to, toPad), "cannot link the GIF's filters");
}

// A 320 by 240 BGR24 input gives
// "video_size=320x240:pix_fmt=bgr24:time_base=1/100:pixel_aspect=1/1". The time base makes every
// pts a count of hundredths of a second, which Add and Finish rely on.
std::string BufferArguments(int width, int height, int format) {
    return "video_size=" + std::to_string(width) + "x" + std::to_string(height) +
           ":pix_fmt=" + av_get_pix_fmt_name(AVPixelFormat(format)) +
           ":time_base=1/100:pixel_aspect=1/1";
}

// An unnamed file in folder, or in the temporary folder where folder takes none; it is gone
// when closed, also after a crash.
int ScratchFile(const std::string& folder) {
    int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Some file systems do not support O_TMPFILE, hence the second try in the temporary folder.
    // The error reported is that of the second try.
    if (fd < 0) fd = open(P_tmpdir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        throw VideoFailure("cannot make a scratch file for the GIF's frames: " +
                           std::string(std::strerror(errno)));
    return fd;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped and repeats a
// call broken by a signal. A result of 0 sets no errno and is reported as a full disk.
void WriteAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0)
            throw VideoFailure("cannot keep the GIF's frames in a scratch file: " +
                               std::string(std::strerror(written < 0 ? errno : ENOSPC)));
        bytes += written;
        size -= std::size_t(written);
    }
}

// pread takes its own offset and leaves the file's position alone, so no seek is needed after the
// writing pass. A result of 0 means the file ended before the row did.
void ReadAll(int fd, std::uint8_t* bytes, std::size_t size, off_t at) {
    while (size > 0) {
        const ssize_t got = pread(fd, bytes, size, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0)
            throw VideoFailure("cannot read the GIF's frames back: " +
                               std::string(got < 0 ? std::strerror(errno) : "the file is short"));
        bytes += got;
        size -= std::size_t(got);
        at += got;
    }
}

} // namespace

GifWriter::GifWriter(const std::string& fileName, const std::string& scratchFolder, int width,
                     int height, int quality)
    : fileName_(fileName), width_(width), height_(height),
      colours_(GifColours(quality ? quality : DefaultGifQuality)), palette_{{nullptr, FreeGraph}},
      frame_(av_frame_alloc(), FreeFrame) {
    if (!frame_) throw VideoFailure("out of memory");
    // Format, width and height must be set before av_frame_get_buffer, which sizes the buffer from
    // them.
    frame_->format = AV_PIX_FMT_BGR24;
    frame_->width = width;
    frame_->height = height;
    CheckFfmpeg(av_frame_get_buffer(frame_.get(), 0), "cannot make a frame");
    palette_ = PaletteFilters();
    // Opened last: a constructor that throws does not run the destructor, so a later failure would
    // leave the descriptor open.
    scratch_ = ScratchFile(scratchFolder);
}

GifWriter::~GifWriter() {
    if (scratch_ >= 0) close(scratch_);
}

// First pass: frames go through palettegen to the sink. stats_mode=full counts the colours of
// whole frames, and the one palette comes out when the input ends.
GifWriter::Filters GifWriter::PaletteFilters() const {
    Filters filters{{avfilter_graph_alloc(), FreeGraph}};
    if (!filters.graph) throw VideoFailure("out of memory");
    AVFilterGraph* graph = filters.graph.get();
    filters.frames = AddFilter(graph, "buffer", BufferArguments(width_, height_, AV_PIX_FMT_BGR24));
    AVFilterContext* make = AddFilter(
        graph, "palettegen", "max_colors=" + std::to_string(colours_) + ":stats_mode=full");
    filters.out = AddFilter(graph, "buffersink", "");
    Link(filters.frames, make);
    Link(make, filters.out);
    CheckFfmpeg(avfilter_graph_config(graph, nullptr), "cannot set up the GIF's palette");
    return filters;
}

// Second pass: paletteuse takes the frames on pad 0 and the palette on pad 1. The palette's input
// is described from the palette frame itself, so this can be built only after the first pass has
// delivered it.
GifWriter::Filters GifWriter::MappingFilters(const AVFrame& palette) const {
    Filters filters{{avfilter_graph_alloc(), FreeGraph}};
    if (!filters.graph) throw VideoFailure("out of memory");
    AVFilterGraph* graph = filters.graph.get();
    filters.frames = AddFilter(graph, "buffer", BufferArguments(width_, height_, AV_PIX_FMT_BGR24));
    filters.palette =
        AddFilter(graph, "buffer", BufferArguments(palette.width, palette.height, palette.format));
    // Only the part of a frame that changed is dithered anew, so still parts do not shimmer.
    AVFilterContext* map = AddFilter(graph, "paletteuse", "dither=sierra2_4a:diff_mode=rectangle");
    filters.out = AddFilter(graph, "buffersink", "");
    Link(filters.frames, map, 0);
    Link(filters.palette, map, 1);
    Link(map, filters.out);
    CheckFfmpeg(avfilter_graph_config(graph, nullptr), "cannot set up the GIF's dithering");
    return filters;
}

void GifWriter::Add(const TImageDef& frame) {
    if (frame.Width != width_ || frame.Height != height_)
        throw VideoFailure("a frame has another size than the GIF");
    AVFrame& rgb = *frame_;
    // The filters may still refer to the buffer of the previous frame, since it was sent with
    // KEEP_REF. This gives the frame a buffer of its own if so, and pixels in use are not
    // overwritten.
    CheckFfmpeg(av_frame_make_writable(&rgb), "cannot make a frame");
    const std::size_t rowBytes = std::size_t(width_) * 3;
    for (int y = 0; y < height_; ++y) {
        // FFmpeg may pad its rows, so linesize can exceed width times 3 and rows are copied one by
        // one. The scratch file takes them without padding, which the offsets in Finish depend on.
        std::memcpy(rgb.data[0] + std::ptrdiff_t(y) * rgb.linesize[0], frame.Row(y), rowBytes);
        WriteAll(scratch_, frame.Row(y), rowBytes);
    }
    // Integer division gives the step in hundredths of a second: at 25 frames a second it is 4, so
    // frame 10 gets pts 40. Finish must compute the same times.
    rgb.pts = frames_ * (100 / VideoFramesPerSecond);
    // Pushed through at once: a frame queued would wait in memory until the palette is asked for.
    CheckFfmpeg(av_buffersrc_add_frame_flags(palette_.frames, &rgb,
                                             AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_PUSH),
                "cannot count the frame's colours");
    ++frames_;
}

void GifWriter::Finish() {
    if (frames_ == 0) throw VideoFailure("there are no frames");
    // A null frame marks the end of the input, and palettegen gives its palette only then.
    CheckFfmpeg(av_buffersrc_add_frame(palette_.frames, nullptr), "cannot make the palette");
    const std::unique_ptr<AVFrame, void (*)(AVFrame*)> palette(av_frame_alloc(), FreeFrame);
    const std::unique_ptr<AVFrame, void (*)(AVFrame*)> mapped(av_frame_alloc(), FreeFrame);
    if (!palette || !mapped) throw VideoFailure("out of memory");
    CheckFfmpeg(av_buffersink_get_frame(palette_.out, palette.get()), "cannot make the palette");
    // Frees the first pass's filters before the second is built. palette_.frames and palette_.out
    // pointed into that graph, so no Add may follow Finish.
    palette_.graph.reset();

    const Filters filters = MappingFilters(*palette);
    // The palette goes in and its input is closed before the first picture, so paletteuse has it
    // when mapping starts. This call takes over the frame's reference, so the palette's size had
    // to be read before, in MappingFilters.
    CheckFfmpeg(av_buffersrc_add_frame(filters.palette, palette.get()), "cannot use the palette");
    CheckFfmpeg(av_buffersrc_add_frame(filters.palette, nullptr), "cannot use the palette");

    VideoStream stream(fileName_, width_, height_, VideoSettingsFor(VideoCodec::Gif, 0));
    auto codeMapped = [&] {
        for (;;) {
            const int result = av_buffersink_get_frame(filters.out, mapped.get());
            // EAGAIN means the filters want more input and EOF that they are finished; either way
            // nothing is left to code for now.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
            CheckFfmpeg(result, "cannot dither a frame");
            stream.Send(mapped.get());
            av_frame_unref(mapped.get());
        }
    };
    AVFrame& rgb = *frame_;
    const std::size_t rowBytes = std::size_t(width_) * 3;
    for (long long n = 0; n < frames_; ++n) {
        CheckFfmpeg(av_frame_make_writable(&rgb), "cannot make a frame");
        // For 100 by 50 pixels a row takes 300 bytes and a frame 15000, so frame 2 starts at 30000
        // and its row 10 at 33000. The factors are widened to off_t first, as a long clip can
        // exceed an int.
        const off_t start = off_t(n) * off_t(rowBytes) * height_;
        for (int y = 0; y < height_; ++y)
            ReadAll(scratch_, rgb.data[0] + std::ptrdiff_t(y) * rgb.linesize[0], rowBytes,
                    start + off_t(y) * off_t(rowBytes));
        rgb.pts = n * (100 / VideoFramesPerSecond);
        CheckFfmpeg(av_buffersrc_add_frame_flags(filters.frames, &rgb, AV_BUFFERSRC_FLAG_KEEP_REF),
                    "cannot dither a frame");
        codeMapped();
    }
    // Ending the input makes the filters release frames they held back, so the sink is drained
    // once more before the stream is finished.
    CheckFfmpeg(av_buffersrc_add_frame(filters.frames, nullptr), "cannot dither a frame");
    codeMapped();
    stream.Finish();
}
