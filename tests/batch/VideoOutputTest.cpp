// SPDX-License-Identifier: GPL-3.0-or-later
// The videos animate and auto write, read back through FFmpeg's own demuxers and decoders and
// compared with the numbered frames the same command writes.
#include "batch/FramePipe.h"
#include "batch/VideoSettings.h"
#include "batch/VideoStream.h"
#include "imagelib/BmpFile.h"
#include "support/BatchToolRun.h"
#include "support/FileBytes.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <spawn.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

namespace fs = std::filesystem;

// Wide enough that the fragments drift a pixel a frame, and a height no codec block divides.
constexpr int Width = 352;
constexpr int Height = 264;
const std::string Screen = " --width 352 --height 264";

// Smooth gradients, a flat disc, a white bar and a patch of fine checks: the parts of a
// photograph a codec finds easy and hard.
std::unique_ptr<TImageDef> Scene(int width, int height) {
    return MakePicture(width, height, [=](int x, int y) {
        const int dx = x - width / 3, dy = y - height / 2;
        if (dx * dx + dy * dy < height * height / 16) return Bgr{40, 180, 230};
        if (x > width * 2 / 3 && x < width * 2 / 3 + 20) return Bgr{250, 250, 250};
        if (x > width * 3 / 4 && y < height / 3)
            return (x / 4 + y / 4) % 2 ? Bgr{30, 30, 30} : Bgr{220, 200, 40};
        return Bgr{std::uint8_t(x * 255 / width), std::uint8_t(y * 255 / height),
                   std::uint8_t(128 + 100 * std::sin((x + y) / 23.0))};
    });
}

// The scene as input and a stencil folder for auto, which the tool's runs never write into.
class VideoFolder {
public:
    VideoFolder() {
        WriteBmpFile(In(), *Scene(Width, Height), {});
        fs::create_directories(folder.File("stencils"));
        WriteBmpFile(folder.File("stencils/checks.bmp"), *Stencil(80, 60, 7), {});
    }
    std::string In() const { return folder.File("in.bmp"); }
    std::string Stencils() const { return " --stencils " + folder.File("stencils"); }

    TempFolder folder;
};

// The names in a folder, hidden ones too.
std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// One picture's samples, tightly packed from the top row: three planes of Y'CbCr 4:2:0, or one
// of BGR.
struct Planes {
    std::vector<std::vector<std::uint8_t>> planes;
};

using SwsPointer = std::unique_ptr<SwsContext, void (*)(SwsContext*)>;

// Converts between BGR in full range and Y'CbCr 4:2:0 in BT.709's limited range, either way.
SwsPointer Converter(int width, int height, AVPixelFormat from, AVPixelFormat to) {
    SwsPointer convert(sws_getContext(width, height, from, width, height, to,
                                      SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr),
                       sws_freeContext);
    const bool fromYuv = from == AV_PIX_FMT_YUV420P, toYuv = to == AV_PIX_FMT_YUV420P;
    if (convert && (fromYuv || toYuv)) {
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(convert.get(), bt709, fromYuv ? 0 : 1, bt709, toYuv ? 0 : 1, 0,
                                 1 << 16, 1 << 16);
    }
    return convert;
}

// Runs a converter into packed planes of the format to.
Planes Convert(SwsContext* convert, const std::uint8_t* const from[], const int fromStride[],
               int width, int height, AVPixelFormat to) {
    Planes out;
    std::uint8_t* into[3] = {};
    int stride[3] = {};
    if (to == AV_PIX_FMT_YUV420P) {
        const int cw = (width + 1) / 2, ch = (height + 1) / 2;
        out.planes = {std::vector<std::uint8_t>(std::size_t(width) * height),
                      std::vector<std::uint8_t>(std::size_t(cw) * ch),
                      std::vector<std::uint8_t>(std::size_t(cw) * ch)};
        stride[0] = width;
        stride[1] = stride[2] = cw;
    } else {
        out.planes = {std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
        stride[0] = width * 3;
    }
    for (std::size_t i = 0; i < out.planes.size(); ++i)
        into[i] = out.planes[i].data();
    sws_scale(convert, from, fromStride, 0, height, into, stride);
    return out;
}

// A frame the tool wrote as a picture, cut to the video's size, in both forms, and in BGR again
// from its Y'CbCr: what chroma at half resolution alone leaves of it.
struct Reference {
    Planes bgr;
    Planes yuv;
    Planes bgrFromYuv;
};

Reference ReferenceFrom(const TImageDef& picture, int width, int height) {
    const std::uint8_t* const top[] = {picture.Row(0)};
    const int stride[] = {-picture.RowBytes};
    const SwsPointer toYuv = Converter(width, height, AV_PIX_FMT_BGR24, AV_PIX_FMT_YUV420P);
    const SwsPointer toBgr = Converter(width, height, AV_PIX_FMT_BGR24, AV_PIX_FMT_BGR24);
    Reference reference{Convert(toBgr.get(), top, stride, width, height, AV_PIX_FMT_BGR24),
                        Convert(toYuv.get(), top, stride, width, height, AV_PIX_FMT_YUV420P),
                        {}};
    const SwsPointer back = Converter(width, height, AV_PIX_FMT_YUV420P, AV_PIX_FMT_BGR24);
    const std::uint8_t* const planes[] = {reference.yuv.planes[0].data(),
                                          reference.yuv.planes[1].data(),
                                          reference.yuv.planes[2].data()};
    const int strides[] = {width, (width + 1) / 2, (width + 1) / 2};
    reference.bgrFromYuv = Convert(back.get(), planes, strides, width, height, AV_PIX_FMT_BGR24);
    return reference;
}

// What a video file holds, as FFmpeg's demuxer and decoder find it.
struct Clip {
    bool opened = false;
    std::string codec; // as the libraries name it: "h264"
    int streams = 0;
    int width = 0, height = 0;
    AVRational frameRate{0, 1};
    std::int64_t durationUs = 0;
    AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
    AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
    AVColorSpace space = AVCOL_SPC_UNSPECIFIED;
    AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
    std::set<std::string> pixelFormats; // of the frames decoded
    std::vector<Planes> yuv;            // each frame as decoded, when Y'CbCr 4:2:0
    std::vector<Planes> bgr;            // each frame in full-range BGR
};

void AddDecoded(Clip& clip, const AVFrame& frame) {
    const auto format = AVPixelFormat(frame.format);
    clip.pixelFormats.insert(av_get_pix_fmt_name(format));
    const SwsPointer toBgr = Converter(frame.width, frame.height, format, AV_PIX_FMT_BGR24);
    ASSERT_TRUE(toBgr) << av_get_pix_fmt_name(format);
    clip.bgr.push_back(Convert(toBgr.get(), frame.data, frame.linesize, frame.width, frame.height,
                               AV_PIX_FMT_BGR24));
    if (format != AV_PIX_FMT_YUV420P) return;
    Planes yuv;
    for (int p = 0; p < 3; ++p) {
        const int w = p ? (frame.width + 1) / 2 : frame.width;
        const int h = p ? (frame.height + 1) / 2 : frame.height;
        std::vector<std::uint8_t> plane(std::size_t(w) * h);
        for (int y = 0; y < h; ++y)
            std::copy_n(frame.data[p] + std::ptrdiff_t(y) * frame.linesize[p], w,
                        plane.data() + std::size_t(y) * w);
        yuv.planes.push_back(std::move(plane));
    }
    clip.yuv.push_back(std::move(yuv));
}

Clip Decode(const std::string& fileName) {
    av_log_set_level(AV_LOG_ERROR); // the decoders' notes, such as their versions
    Clip clip;
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, fileName.c_str(), nullptr, nullptr) < 0) return clip;
    const std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> format(
        opened, [](AVFormatContext* f) { avformat_close_input(&f); });
    if (avformat_find_stream_info(format.get(), nullptr) < 0) return clip;
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0) return clip;
    const AVStream& stream = *format->streams[index];
    const AVCodecParameters& parameters = *stream.codecpar;
    clip.codec = avcodec_get_name(parameters.codec_id);
    clip.streams = int(format->nb_streams);
    clip.width = parameters.width;
    clip.height = parameters.height;
    clip.frameRate = stream.avg_frame_rate;
    clip.durationUs = format->duration;
    clip.primaries = parameters.color_primaries;
    clip.transfer = parameters.color_trc;
    clip.space = parameters.color_space;
    clip.range = parameters.color_range;

    const std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> codec(
        avcodec_alloc_context3(decoder), [](AVCodecContext* c) { avcodec_free_context(&c); });
    const std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(
        av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    const std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(),
                                                             [](AVFrame* f) { av_frame_free(&f); });
    if (!codec || avcodec_parameters_to_context(codec.get(), &parameters) < 0 ||
        avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return clip;
    auto receive = [&] {
        while (avcodec_receive_frame(codec.get(), frame.get()) == 0) {
            AddDecoded(clip, *frame);
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(format.get(), packet.get()) == 0) {
        if (packet->stream_index == index) {
            EXPECT_EQ(avcodec_send_packet(codec.get(), packet.get()), 0) << fileName;
            receive();
        }
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(codec.get(), nullptr);
    receive();
    clip.opened = true;
    return clip;
}

// The peak signal-to-noise ratio of 8-bit samples over all that were added, in dB.
class Psnr {
public:
    void Add(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            const double d = double(a[i]) - double(b[i]);
            squared_ += d * d;
        }
        samples_ += a.size();
    }
    double Db() const {
        return squared_ == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * double(samples_) / squared_);
    }

private:
    double squared_ = 0;
    std::size_t samples_ = 0;
};

// The boxes at the top level of an MP4 file, in their order.
std::vector<std::string> Mp4Boxes(const Bytes& bytes) {
    std::vector<std::string> boxes;
    std::size_t at = 0;
    while (at + 8 <= bytes.size()) {
        std::uint64_t size = BigEndianAt(bytes, at, 4);
        boxes.emplace_back(bytes.begin() + std::ptrdiff_t(at) + 4,
                           bytes.begin() + std::ptrdiff_t(at) + 8);
        if (size == 1 && at + 16 <= bytes.size()) size = BigEndianAt(bytes, at + 8, 8);
        if (size < 8) break;
        at += size;
    }
    return boxes;
}

std::ptrdiff_t IndexOf(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) - names.begin();
}

// The loop count of a GIF's application extension ("NETSCAPE2.0"), 0 for ever; -1 without one.
int GifLoops(const Bytes& bytes) {
    const std::string text(bytes.begin(), bytes.end());
    const std::size_t at = text.find("NETSCAPE2.0");
    if (at == std::string::npos || at + 15 > text.size()) return -1;
    if (bytes[at + 11] != 3 || bytes[at + 12] != 1) return -1;
    return bytes[at + 13] | bytes[at + 14] << 8;
}

struct VideoKind {
    std::string file;    // the output's name
    std::string options; // --codec
    std::string codec;   // the stream's codec, as the libraries name it
};

// The figures of one video as a property of the test: "fragments.h264" "46.5 44.5 ... 20019 B".
void Record(const std::string& command, const VideoKind& kind, const std::vector<double>& db,
            std::size_t bytes) {
    std::string figures;
    char figure[16];
    for (const double value : db) {
        std::snprintf(figure, sizeof figure, "%.1f ", value);
        figures += figure;
    }
    testing::Test::RecordProperty(command + "." + kind.codec,
                                  figures + "dB " + std::to_string(bytes) + " B");
}

const VideoKind Kinds[] = {
    {"clip.mp4", "", "h264"},
    {"clip.webm", "", "vp9"},
    {"av1.webm", " --codec av1", "av1"},
    {"clip.gif", "", "gif"},
};

// Every frame the tool writes for a command, in a video and as numbered pictures, with what the
// video must hold. Measured at 352 x 264, the whole clip's PSNR against the pictures, in dB:
//                   Y'   Cb   Cr   RGB (4:2:0 alone)  bytes
//   fragments H.264 46.5 44.5 44.2 30.0 (30.6)        20019
//             VP9   48.2 47.3 46.9 30.3               33724
//             AV1   48.3 47.4 46.8 30.4               18698
//             GIF             30.0                   372801
//   scroll    H.264 49.2 45.8 45.7 29.6 (30.1)        12082
//             VP9   52.8 46.6 46.2 29.8               19411
//             AV1   54.5 49.7 48.9 30.0               11274
//             GIF             28.7                   410934
//   auto fade H.264 43.8 43.1 42.6 31.0 (32.0)        43588
//             VP9   43.8 44.5 43.6 31.1               73001
//             AV1   47.7 48.7 47.6 31.7               27163
//             GIF             27.2                   879810
// The fine colour checks lose most in RGB by chroma at half resolution, the coding little more;
// the GIF's dithering of the gradients costs it its size. Each run records its figures as test
// properties (--gtest_output=xml).
TEST(VideoOutput, EachVideoHoldsTheFramesOfTheSameRun) {
    const VideoFolder f;
    struct Command {
        std::string name, words, options;
        double gifDb; // the least RGB PSNR of its GIF: 1.5 dB under the one measured
    };
    const Command commands[] = {
        {"fragments", "animate 13 " + f.In(), " --frames 12 --seed 3", 28.5},
        {"scroll", "animate scroll:L " + f.In(), " --frames 12 --seed 3", 27.2},
        // The seed's one step is a fade of 20 ticks after the first frame.
        {"auto", "auto " + f.In(), " --steps 1 --seed 1" + f.Stencils(), 25.7},
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        TempFolder out;
        const ToolRun numbered =
            RunTool(out, command.words + " " + out.File("f%04d.bmp") + command.options + Screen);
        ASSERT_EQ(numbered.status, 0) << numbered.errors;
        std::vector<Reference> references;
        while (fs::exists(out.File(FrameFile(int(references.size()) + 1))))
            references.push_back(ReferenceFrom(
                *ReadBmp(out.File(FrameFile(int(references.size()) + 1))), Width, Height));
        ASSERT_GT(references.size(), 1u);

        for (const VideoKind& kind : Kinds) {
            SCOPED_TRACE(kind.codec);
            const std::string file = out.File(kind.file);
            const ToolRun run =
                RunTool(out, command.words + " " + file + command.options + kind.options + Screen);
            ASSERT_EQ(run.status, 0) << run.errors;
            EXPECT_EQ(run.errors, "");
            const Clip clip = Decode(file);
            ASSERT_TRUE(clip.opened);
            EXPECT_EQ(clip.codec, kind.codec);
            EXPECT_EQ(clip.streams, 1);
            EXPECT_EQ(clip.width, Width);
            EXPECT_EQ(clip.height, Height);
            EXPECT_EQ(av_cmp_q(clip.frameRate, AVRational{20, 1}), 0)
                << clip.frameRate.num << "/" << clip.frameRate.den;
            ASSERT_EQ(clip.bgr.size(), references.size());
            EXPECT_EQ(clip.durationUs, std::int64_t(references.size()) * 50000);

            const Bytes bytes = ReadFileBytes(file);
            Psnr rgb;
            for (std::size_t i = 0; i < references.size(); ++i)
                rgb.Add(clip.bgr[i].planes[0], references[i].bgr.planes[0]);
            if (kind.codec == "gif") {
                EXPECT_EQ(GifLoops(bytes), 0);
                for (const std::string& format : clip.pixelFormats)
                    EXPECT_TRUE(format == "pal8" || format == "bgra") << format;
                EXPECT_GE(rgb.Db(), command.gifDb);
                Record(command.name, kind, {rgb.Db()}, bytes.size());
                continue;
            }
            EXPECT_EQ(clip.pixelFormats, std::set<std::string>{"yuv420p"});
            EXPECT_EQ(clip.primaries, AVCOL_PRI_BT709);
            EXPECT_EQ(clip.transfer, AVCOL_TRC_BT709);
            EXPECT_EQ(clip.space, AVCOL_SPC_BT709);
            EXPECT_EQ(clip.range, AVCOL_RANGE_MPEG);
            if (kind.codec == "h264") {
                // The index before the media data, so that the video plays while it downloads.
                const std::vector<std::string> boxes = Mp4Boxes(bytes);
                EXPECT_LT(IndexOf(boxes, "moov"), IndexOf(boxes, "mdat"));
                EXPECT_LT(IndexOf(boxes, "mdat"), std::ptrdiff_t(boxes.size()));
            }
            ASSERT_EQ(clip.yuv.size(), references.size());
            Psnr planes[3];
            for (std::size_t i = 0; i < references.size(); ++i)
                for (int p = 0; p < 3; ++p)
                    planes[p].Add(clip.yuv[i].planes[p], references[i].yuv.planes[p]);
            for (int p = 0; p < 3; ++p)
                EXPECT_GE(planes[p].Db(), 40.0) << "plane " << p;
            // Chroma at half resolution costs RGB more than the coding does.
            Psnr halfChroma;
            for (const Reference& reference : references)
                halfChroma.Add(reference.bgrFromYuv.planes[0], reference.bgr.planes[0]);
            EXPECT_GE(rgb.Db(), halfChroma.Db() - 1.5);
            Record(command.name, kind,
                   {planes[0].Db(), planes[1].Db(), planes[2].Db(), rgb.Db(), halfChroma.Db()},
                   bytes.size());
        }
    }
}

// Y'CbCr 4:2:0 takes even sizes: a screen of odd width and height loses its last column and row
// in MP4 and WebM, none in a GIF.
TEST(VideoOutput, AnOddScreenLosesItsLastColumnAndRowInYCbCr) {
    const VideoFolder f;
    const std::string scroll =
        "animate scroll:R " + f.In() + " --frames 3 --width 161 --height 121";
    ASSERT_EQ(RunTool(f.folder, scroll + " " + f.folder.File("f%04d.bmp")).status, 0);
    for (const VideoKind& kind : Kinds) {
        SCOPED_TRACE(kind.codec);
        const std::string file = f.folder.File(kind.file);
        const ToolRun run = RunTool(f.folder, scroll + " " + file + kind.options);
        ASSERT_EQ(run.status, 0) << run.errors;
        const Clip clip = Decode(file);
        const bool even = kind.codec != "gif";
        EXPECT_EQ(clip.width, even ? 160 : 161);
        EXPECT_EQ(clip.height, even ? 120 : 121);
        ASSERT_EQ(clip.bgr.size(), 3u);
        if (!even) continue;
        // The picture's top left, not a picture scaled down.
        Psnr luma;
        for (int i = 0; i < 3; ++i)
            luma.Add(
                clip.yuv[std::size_t(i)].planes[0],
                ReferenceFrom(*ReadBmp(f.folder.File(FrameFile(i + 1))), 160, 120).yuv.planes[0]);
        EXPECT_GE(luma.Db(), 40.0);
    }
}

// The same command gives the same bytes; the quality trades the file's size for its fidelity, the
// default being the scale's 60 for video and 100 for GIF.
TEST(VideoOutput, TheSameRunGivesTheSameBytesAndALowerQualityASmallerFile) {
    const VideoFolder f;
    const std::string fragments = "animate 13 " + f.In() + " --frames 12 --seed 3" + Screen;
    for (const VideoKind& kind : Kinds) {
        SCOPED_TRACE(kind.codec);
        const std::string extension = fs::path(kind.file).extension().string();
        auto write = [&](const std::string& name, const std::string& quality) {
            const std::string file = f.folder.File(name + extension);
            const ToolRun run = RunTool(f.folder, fragments + " " + file + kind.options + quality);
            EXPECT_EQ(run.status, 0) << run.errors;
            return ReadFileBytes(file);
        };
        const Bytes first = write("first", "");
        ASSERT_FALSE(first.empty());
        EXPECT_TRUE(write("second", "") == first);
        const int defaultQuality = kind.codec == "gif" ? 100 : 60;
        EXPECT_TRUE(write("default", " --quality " + std::to_string(defaultQuality)) == first);
        std::size_t smaller = 0;
        for (const int quality : {20, 50, 90}) {
            const std::string level = std::to_string(quality);
            const Bytes bytes = write("q" + level, " --quality " + level);
            EXPECT_GT(bytes.size(), smaller) << "--quality " << quality;
            EXPECT_FALSE(bytes == first) << "--quality " << quality;
            smaller = bytes.size();
        }
    }
}

// An output of - sends the video to standard output once it is whole, the same bytes as a file,
// and leaves nothing in the temporary folder.
TEST(VideoOutput, StandardOutputGetsTheBytesOfTheNamedFile) {
    const VideoFolder f;
    fs::create_directories(f.folder.File("tmp"));
    const std::string tool = "TMPDIR=" + f.folder.File("tmp") + " ";
    const std::string scroll = "animate scroll:U " + f.In() + " --frames 6 --seed 3" + Screen;
    for (const std::string format : {"mp4", "webm", "gif"}) {
        const std::string file = f.folder.File("named." + format);
        ASSERT_EQ(RunTool(f.folder, scroll + " " + file).status, 0) << format;
        const ToolRun piped = RunTool(f.folder, scroll + " - --format " + format, tool);
        EXPECT_EQ(piped.status, 0) << format << ": " << piped.errors;
        EXPECT_TRUE(piped.output == FileText(file)) << format;
    }
    EXPECT_TRUE(fs::is_empty(f.folder.File("tmp")));
}

TEST(VideoOutput, OptionsThatDoNotFitTheOutputAreUsageProblems) {
    const VideoFolder f;
    const std::string animate = "animate 13 " + f.In() + " ";
    const std::string out = f.folder.File("out");
    struct Case {
        std::string arguments, says;
    };
    const Case cases[] = {
        {animate + out + ".mp4 --codec av1", "a .mp4 file takes --codec h264, not 'av1'"},
        {animate + out + ".webm --codec h264", "a .webm file takes --codec vp9, av1, not 'h264'"},
        {animate + out + ".gif --codec vp9", "a .gif file takes no --codec, not 'vp9'"},
        {animate + out + "%04d.bmp --codec vp9", "--codec is for .mp4 and .webm outputs"},
        {animate + out + ".webp --codec vp9", "--codec is for .mp4 and .webm outputs"},
        {animate + out + ".mp4 --quality 0", "--quality must lie between 1 and 100"},
        {animate + out + ".gif --quality 101", "--quality must lie between 1 and 100"},
        {animate + "- --format png",
         "an output of - takes --format webp, mp4, webm or gif, not 'png'"},
        {"auto " + f.In() + " " + out + ".mp4 --steps 1 --codec vp9",
         "a .mp4 file takes --codec h264, not 'vp9'"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(f.folder, c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_NE(run.errors.find(": " + c.says + "\n"), std::string::npos)
            << c.arguments << ": " << run.errors;
        EXPECT_EQ(run.output, "") << c.arguments;
    }
    for (const std::string& name : Entries(f.folder.Path()))
        EXPECT_EQ(name.rfind("out", 0), std::string::npos) << name;
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A video that cannot be written says so in one line naming it, with exit status 1, and leaves
// nothing under its name or in its folder, neither the file cut short nor a temporary one.
TEST(VideoOutput, AFailedWriteSaysSoInOneLineAndLeavesNothing) {
    const VideoFolder f;
    fs::permissions(f.folder.Path(), fs::perms::all);
    // The input cut short after its header.
    const std::string junk = f.folder.File("cut.bmp");
    Bytes cut = ReadFileBytes(f.In());
    cut.resize(100);
    ASSERT_TRUE(WriteFileBytes(junk, cut));
    // Writes past 8 KiB fail with EFBIG, as on a full disk, well before any of the files is done.
    const std::string fullDisk = "bash -c 'trap \"\" XFSZ; ulimit -f 8; exec \"$0\" \"$@\"' ";
    struct Case {
        std::string what;
        std::string input;
        std::string runner;
        bool readOnly;
        std::string says; // the reason, in any case
    };
    const Case cases[] = {
        {"a read-only folder", f.In(), AsOrdinaryUser(), true, "permission denied"},
        {"a full disk", f.In(), fullDisk, false, "file too large"},
        {"a damaged input", junk, "", false, "damaged bmp file"},
    };
    for (const Case& c : cases) {
        for (const VideoKind& kind : Kinds) {
            SCOPED_TRACE(c.what + ", " + kind.codec);
            TempFolder into;
            const fs::perms readAndSearch = fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec;
            fs::permissions(into.Path(), c.readOnly ? readAndSearch : fs::perms::all);
            const std::string out = into.File(kind.file);
            // A tool that hangs instead of failing ends with status 124.
            const ToolRun run = RunTool(f.folder,
                                        "animate 13 " + c.input + " " + out +
                                            " --frames 12 --seed 3" + kind.options + Screen,
                                        "timeout 60 " + c.runner);
            EXPECT_EQ(run.status, 1) << run.errors;
            const std::string named =
                c.input == junk ? "cannot read " + junk : "cannot write " + out;
            EXPECT_EQ(run.errors.rfind("veldra-batch animate: " + named + ": ", 0), 0u)
                << run.errors;
            EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
            EXPECT_NE(Lower(run.errors).find(c.says), std::string::npos) << run.errors;
            EXPECT_EQ(run.output, "");
            EXPECT_EQ(Entries(into.Path()), std::set<std::string>{});
            fs::permissions(into.Path(), fs::perms::owner_all);
        }
    }
}

// The process that holds an open file in folder, with bytes in it.
bool WritesInto(pid_t process, const std::string& folder) {
    const std::string fds = "/proc/" + std::to_string(process) + "/fd";
    std::error_code error;
    for (const auto& fd : fs::directory_iterator(fds, error)) {
        const std::string target = fs::read_symlink(fd.path(), error).string();
        struct stat file {};
        if (target.rfind(folder + "/", 0) == 0 && stat(fd.path().c_str(), &file) == 0 &&
            file.st_size > 0)
            return true;
    }
    return false;
}

// An export killed while it writes leaves nothing in the output's folder: the video grows in a
// file without a name until it is whole.
TEST(VideoOutput, AnExportKilledWhileItWritesLeavesNothing) {
    const VideoFolder f;
    for (const VideoKind& kind : Kinds) {
        SCOPED_TRACE(kind.codec);
        TempFolder into;
        const std::string out = into.File(kind.file);
        std::vector<std::string> words = {
            VELDRA_BATCH_TOOL, "animate", "scroll:L", f.In(),     out,   "--frames",
            "100000",          "--width", "352",      "--height", "264", "-q"};
        if (!kind.options.empty()) words.insert(words.end(), {"--codec", "av1"});
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t writer = 0;
        ASSERT_EQ(posix_spawn(&writer, VELDRA_BATCH_TOOL, nullptr, nullptr, argv.data(), environ),
                  0);
        // Waits for the first bytes of the video (or of the frames a GIF keeps for its palette).
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool writing = false;
        int status = 0;
        while (!(writing = WritesInto(writer, into.Path())) &&
               waitpid(writer, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        EXPECT_TRUE(writing) << "the tool ended or wrote nothing";
        kill(writer, SIGKILL);
        waitpid(writer, &status, 0);
        EXPECT_EQ(Entries(into.Path()), std::set<std::string>{});
    }
}

// Frames of Y'CbCr 4:2:0 in flat greys, a shade lighter each.
void SendGreyFrames(VideoStream& stream, int frames) {
    for (int i = 0; i < frames; ++i) {
        AVFrame* frame = stream.Frame();
        for (int p = 0; p < 3; ++p)
            for (int y = 0; y < (p ? frame->height / 2 : frame->height); ++y)
                std::fill_n(frame->data[p] + std::ptrdiff_t(y) * frame->linesize[p],
                            p ? frame->width / 2 : frame->width,
                            std::uint8_t(p ? 128 : 60 + 10 * i));
        stream.Send(frame);
    }
}

// The encoders come from the libraries as they were built: one they lack fails before any file
// is made, as does an option the encoder does not take, before any frame; the first of the
// encoders present is used.
TEST(VideoStream, AnEncoderTheLibrariesLackOrAnOptionItLacksIsRefused) {
    PrepareVideoLibraries(nullptr);
    TempFolder folder;
    const std::string file = folder.File("x.mp4");
    struct Case {
        std::vector<EncoderChoice> encoders;
        std::string says;
    };
    const Case cases[] = {
        {{{"no-such-encoder", {}}}, "no H.264 encoder (no-such-encoder)"},
        {{{"no-such-encoder", {}}, {"no-other-encoder", {}}},
         "no H.264 encoder (no-such-encoder or no-other-encoder)"},
        {{{"libx264", {{"no-such-option", "1"}}}},
         "the encoder libx264 takes no option no-such-option"},
    };
    for (const Case& c : cases) {
        VideoStreamSettings settings = VideoSettingsFor(VideoCodec::H264, 0);
        settings.encoders = c.encoders;
        try {
            VideoStream stream(file, 64, 48, settings);
            ADD_FAILURE() << c.says << ": the stream started";
        } catch (const VideoFailure& failure) {
            EXPECT_NE(std::string(failure.what()).find(c.says), std::string::npos)
                << failure.what();
        }
        if (c.says.find("takes no option") == std::string::npos) {
            EXPECT_EQ(Entries(folder.Path()), std::set<std::string>{}) << c.says;
        }
        fs::remove(file);
    }

    VideoStreamSettings settings = VideoSettingsFor(VideoCodec::H264, 0);
    settings.encoders.insert(settings.encoders.begin(), {"no-such-encoder", {}});
    {
        VideoStream stream(file, 64, 48, settings);
        SendGreyFrames(stream, 3);
        stream.Finish();
    }
    const Clip clip = Decode(file);
    EXPECT_EQ(clip.codec, "h264");
    EXPECT_EQ(clip.yuv.size(), 3u);
}

// A stream given up before its end, as after a failed write or an export abandoned, closes with
// every encoder, before its first frame too.
TEST(VideoStream, AStreamLeftBeforeItsEndCloses) {
    PrepareVideoLibraries(nullptr);
    TempFolder folder;
    for (const VideoCodec codec : {VideoCodec::H264, VideoCodec::Vp9, VideoCodec::Av1}) {
        for (const int frames : {0, 1, 5}) {
            // The AV1 encoder takes no frame under 64 x 64.
            VideoStream stream(folder.File("left.webm"), 64, 64, VideoSettingsFor(codec, 0));
            SendGreyFrames(stream, frames);
        }
    }
}

// A small frame that tells its number in its pixels.
void Paint(TImageDef& frame, int number) {
    for (int y = 0; y < frame.Height; ++y)
        for (int x = 0; x < frame.Width; ++x)
            SetPixel(frame, x, y, Bgr{std::uint8_t(number), std::uint8_t(x * 40), std::uint8_t(y)});
}

std::unique_ptr<TImageDef> FrameNumbered(int number) {
    auto frame = MakePicture(6, 4, [](int, int) { return Bgr{0, 0, 0}; });
    Paint(*frame, number);
    return frame;
}

// The maker paints every frame into the same picture, as the commands do: the coder gets a copy
// of each, in order.
TEST(FramePipe, FramesArriveInOrderAndUnchanged) {
    constexpr int Frames = 40;
    std::vector<std::unique_ptr<TImageDef>> coded;
    bool abandoned = true;
    {
        FramePipe pipe(3, [&](FramePipe& p) {
            while (const TImageDef* frame = p.Next()) {
                coded.push_back(std::make_unique<TImageDef>());
                coded.back()->Assign(frame);
            }
            abandoned = p.Abandoned();
        });
        const auto screen = FrameNumbered(0);
        for (int i = 1; i <= Frames; ++i) {
            Paint(*screen, i);
            pipe.Add(*screen);
        }
        Paint(*screen, 0);
        pipe.Close();
    }
    ASSERT_EQ(coded.size(), std::size_t(Frames));
    for (int i = 1; i <= Frames; ++i)
        EXPECT_EQ(FirstDifference(*coded[std::size_t(i) - 1], *FrameNumbered(i)), "") << i;
    EXPECT_FALSE(abandoned);
}

void ExpectCodersFailure(const std::function<void()>& call) {
    try {
        call();
        ADD_FAILURE() << "the coder's failure did not come back";
    } catch (const std::runtime_error& failure) {
        EXPECT_EQ(std::string(failure.what()), "the coder failed");
    }
}

TEST(FramePipe, ACodersFailureComesBackFromTheMakersNextCall) {
    const auto frame = FrameNumbered(1);
    const auto failing = [](FramePipe& pipe) {
        pipe.Next();
        throw std::runtime_error("the coder failed");
    };
    {
        // The one slot stays the coder's as it fails, so the second frame waits for its end.
        FramePipe pipe(1, failing);
        pipe.Add(*frame);
        ExpectCodersFailure([&] { pipe.Add(*frame); });
        ExpectCodersFailure([&] { pipe.Close(); });
    }
    {
        FramePipe pipe(4, failing);
        pipe.Add(*frame);
        ExpectCodersFailure([&] { pipe.Close(); });
    }
}

// A maker that leaves without Close (a failed frame, an interruption) abandons the pipe: the
// coder's Next() gives null, whether it was waiting for a frame or frames were still waiting.
TEST(FramePipe, APipeLeftWithoutCloseIsAbandoned) {
    const auto frame = FrameNumbered(1);
    for (const int frames : {0, 3}) {
        bool abandoned = false;
        int taken = 0;
        {
            FramePipe pipe(4, [&](FramePipe& p) {
                while (p.Next())
                    ++taken;
                abandoned = p.Abandoned();
            });
            for (int i = 0; i < frames; ++i)
                pipe.Add(*frame);
        }
        EXPECT_TRUE(abandoned) << frames << " frames";
        EXPECT_LE(taken, frames);
    }
}

// While the coder holds frame n, the maker has handed over at most n - 1 + slots frames: the
// coder waits for the maker to try one more than that before it looks.
TEST(FramePipe, NeverMoreThanTheSlotsAreInFlight) {
    constexpr int Slots = 3, Frames = 30;
    std::mutex mutex;
    std::condition_variable changed;
    int tried = 0, added = 0, mostInFlight = 0;
    bool stuck = false;
    {
        FramePipe pipe(Slots, [&](FramePipe& p) {
            for (int taken = 1; p.Next(); ++taken) {
                std::unique_lock lock(mutex);
                // A guard against a pipe that never lets the maker on, not a measure of time.
                if (!changed.wait_for(lock, std::chrono::seconds(30),
                                      [&] { return tried >= std::min(Frames, taken + Slots); }))
                    stuck = true;
                mostInFlight = std::max(mostInFlight, added - (taken - 1));
            }
        });
        const auto frame = FrameNumbered(1);
        for (int i = 0; i < Frames; ++i) {
            {
                const std::lock_guard lock(mutex);
                ++tried;
            }
            changed.notify_all();
            pipe.Add(*frame);
            {
                const std::lock_guard lock(mutex);
                ++added;
            }
            changed.notify_all();
        }
        pipe.Close();
    }
    EXPECT_FALSE(stuck);
    EXPECT_EQ(mostInFlight, Slots);
}

} // namespace
