// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the batch tool's lossless animated WebP: the frames of a fade (auto's first step), a
// mirror scroll and Fragment, made once by the tool as numbered pictures from the title picture,
// then coded in each iteration by the image library and, as the bound, by libwebp's own
// animation coder at the settings the library used before (lossless effort 5, the coder's
// default options), one after the other on the same frames so that both see the same load.
// Reported: each coder's seconds and megabytes, and ours as ratios of time and size to it; every
// frame ours writes is checked to come back exactly.

#include "imagelib/Imgdef.h"
#include "imagelib/PnmFile.h"
#include "imagelib/WebpFile.h"
#include "support/WebpFrames.h"

#include <benchmark/benchmark.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int FrameMs = 50;

using Frames = std::vector<std::unique_ptr<TImageDef>>;

// The tool's frames for the command (its output, %04d.ppm, follows), read back in order.
Frames ToolFrames(const std::string& command) {
    const fs::path folder =
        fs::temp_directory_path() / ("veldra-webp-bench-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string line = std::string(VELDRA_BATCH_TOOL) + " " + command + " " +
                             (folder / "%04d.ppm").string() + " -q";
    Frames frames;
    if (std::system(line.c_str()) != 0) return frames;
    for (int n = 1;; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.ppm", n);
        if (!fs::exists(folder / name)) break;
        auto frame = std::make_unique<TImageDef>();
        if (!ReadPnmFile(ByteSource::FromFile((folder / name).string()), *frame, {})) break;
        frames.push_back(std::move(frame));
    }
    fs::remove_all(folder);
    return frames;
}

std::size_t FileSize(const std::string& file) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    return error ? 0 : std::size_t(size);
}

double Seconds(const auto& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The frames as libwebp's animation coder writes them at lossless effort 5 with its default
// options; the size of the file, 0 when it fails.
std::size_t FormerCoding(const Frames& frames) {
    const int width = frames[0]->Width, height = frames[0]->Height;
    WebPAnimEncoderOptions options;
    WebPConfig config;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config) ||
        !WebPConfigLosslessPreset(&config, 5))
        return 0;
    const std::unique_ptr<WebPAnimEncoder, void (*)(WebPAnimEncoder*)> encoder(
        WebPAnimEncoderNew(width, height, &options), WebPAnimEncoderDelete);
    int timestamp = 0;
    for (const auto& frame : frames) {
        WebPPicture picture;
        if (!WebPPictureInit(&picture)) return 0;
        picture.use_argb = 1;
        picture.width = width;
        picture.height = height;
        if (!WebPPictureAlloc(&picture)) return 0;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* p = frame->Row(y);
            for (int x = 0; x < width; ++x, p += 3)
                picture.argb[y * picture.argb_stride + x] =
                    0xff000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
        }
        const bool added = WebPAnimEncoderAdd(encoder.get(), &picture, timestamp, &config);
        WebPPictureFree(&picture);
        if (!added) return 0;
        timestamp += FrameMs;
    }
    WebPData data;
    WebPDataInit(&data);
    const bool ok = WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr) &&
                    WebPAnimEncoderAssemble(encoder.get(), &data);
    const std::size_t size = ok ? data.size : 0;
    WebPDataClear(&data);
    return size;
}

// True when the file shows every frame, each for its 50 ms, pixel for pixel.
bool ShowsEveryFrame(const std::string& file, const Frames& frames) {
    std::size_t next = 0;
    for (const WebpFrame& shown : WebpFrames(file))
        for (; next < frames.size() && int(next) * FrameMs < shown.timestamp; ++next) {
            const TImageDef& frame = *frames[next];
            if (!shown.opaque || shown.picture->Width != frame.Width ||
                shown.picture->Height != frame.Height)
                return false;
            for (int y = 0; y < frame.Height; ++y)
                if (std::memcmp(shown.picture->Row(y), frame.Row(y), 3 * std::size_t(frame.Width)))
                    return false;
        }
    return next == frames.size();
}

void CompareCoders(benchmark::State& state, const std::string& command) {
    const Frames frames = ToolFrames(command);
    if (frames.empty()) {
        state.SkipWithError("the batch tool made no frames");
        return;
    }
    const std::string ours =
        (fs::temp_directory_path() / ("veldra-webp-bench-" + std::to_string(getpid()) + ".webp"))
            .string();
    double oursSeconds = 0, formerSeconds = 0;
    std::size_t formerSize = 0;
    bool written = true;
    for (auto _ : state) {
        oursSeconds += Seconds([&] {
            WebpAnimation animation(frames[0]->Width, frames[0]->Height, FrameMs, {true, 0});
            for (const auto& frame : frames)
                written = written && animation.AddFrame(*frame);
            written = written && animation.Write(ours);
        });
        formerSeconds += Seconds([&] { formerSize = FormerCoding(frames); });
    }
    const double oursSize = double(FileSize(ours));
    if (!written || !ShowsEveryFrame(ours, frames) || formerSize == 0)
        state.SkipWithError("a coder failed or a frame did not come back exactly");
    fs::remove(ours);
    const double runs = double(state.iterations());
    state.counters["frames"] = double(frames.size());
    state.counters["ours_s"] = oursSeconds / runs;
    state.counters["ours_MB"] = oursSize / 1e6;
    state.counters["former_s"] = formerSeconds / runs;
    state.counters["former_MB"] = double(formerSize) / 1e6;
    state.counters["time_x_former"] = oursSeconds / formerSeconds;
    state.counters["size_x_former"] = oursSize / double(formerSize);
}

const std::string Title = VELDRA_TITLE_PICTURE;

void BM_LosslessFade1024x768(benchmark::State& state) {
    CompareCoders(state, "auto " + Title + " --steps 1 --width 1024 --height 768 --seed 100000");
}

void BM_LosslessScroll1920x1080(benchmark::State& state) {
    CompareCoders(state,
                  "animate scroll:L " + Title + " --frames 40 --width 1920 --height 1080 --seed 9");
}

void BM_LosslessFragment1920x1080(benchmark::State& state) {
    CompareCoders(state,
                  "animate 13 " + Title + " --frames 30 --width 1920 --height 1080 --seed 9");
}

} // namespace

BENCHMARK(BM_LosslessFade1024x768)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LosslessScroll1920x1080)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LosslessFragment1920x1080)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
