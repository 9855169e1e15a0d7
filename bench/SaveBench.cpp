// SPDX-License-Identifier: GPL-3.0-or-later
// Writing what the window saves on a 4K screen: a 3840 x 2160 screen picture with a 4:3
// photograph placed on it, written by the image library, and the same picture written by
// ImageMagick's convert, by vips (unfiltered, its default) and, for lossless WebP, by cwebp
// with its defaults, all timed in the same iteration from the same PPM file so that they see
// the same load. Reported: each writer's seconds and megabytes, and ours as ratios of time and
// size to each of the others.

#include "imagelib/Imgdef.h"
#include "imagelib/Imgutils.h"
#include "imagelib/PnmFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int ScreenWidth = 3840;
constexpr int ScreenHeight = 2160;
constexpr int PhotoWidth = 2880;

// A photograph-like picture: broad smooth shapes of light and colour with a little grain, as a
// camera gives; black bars left and right, as the window fits a 4:3 picture on a 16:9 screen.
std::unique_ptr<TImageDef> ScreenPicture() {
    auto screen = std::make_unique<TImageDef>();
    screen->SetSize(ScreenWidth, ScreenHeight);
    const int left = (ScreenWidth - PhotoWidth) / 2;
    std::uint32_t grain = 12345;
    for (int y = 0; y < ScreenHeight; ++y) {
        std::uint8_t* p = screen->Row(y);
        for (int x = 0; x < ScreenWidth; ++x, p += 3) {
            if (x < left || x >= left + PhotoWidth) {
                p[0] = p[1] = p[2] = 0;
                continue;
            }
            grain = grain * 1664525u + 1013904223u;
            const double u = (x - left) / double(PhotoWidth), v = y / double(ScreenHeight);
            const double light = 0.5 + 0.25 * std::sin(6.0 * u + 2.0 * v) +
                                 0.15 * std::sin(17.0 * u * v + 3.0 * v) + 0.1 * std::cos(29.0 * v);
            const int noise = int(grain >> 30) - 2;
            p[0] = std::uint8_t(std::clamp(int(255 * light * (0.6 + 0.4 * v)) + noise, 0, 255));
            p[1] = std::uint8_t(std::clamp(int(255 * light * 0.85) + noise, 0, 255));
            p[2] = std::uint8_t(std::clamp(int(255 * light * (1.0 - 0.3 * u)) + noise, 0, 255));
        }
    }
    return screen;
}

class SaveFolder {
public:
    SaveFolder()
        : folder_(fs::temp_directory_path() / ("veldra-save-bench-" + std::to_string(getpid()))) {
        fs::create_directories(folder_);
        picture_ = ScreenPicture();
        WritePnmFile(File("screen.ppm"), *picture_, {});
    }
    ~SaveFolder() { fs::remove_all(folder_); }

    std::string File(const std::string& name) const { return (folder_ / name).string(); }
    TImageDef& Picture() const { return *picture_; }

private:
    fs::path folder_;
    std::unique_ptr<TImageDef> picture_;
};

const SaveFolder& Folder() {
    static const SaveFolder folder;
    return folder;
}

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Megabytes(const std::string& file) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    return error ? -1 : double(size) / 1e6;
}

struct Writer {
    const char* name;    // counter prefix
    std::string command; // with IN and OUT
};

// Ours against each other writer on the same picture, in the same iteration.
void CompareWriters(benchmark::State& state, const std::string& extension, bool webpLossless,
                    const std::vector<Writer>& others) {
    const SaveFolder& folder = Folder();
    TImageUtils library({.writeWebp = true, .webpLossless = webpLossless});
    const std::string ours = folder.File("ours" + extension);
    std::vector<double> seconds(others.size() + 1, 0.0);
    for (auto _ : state) {
        seconds[0] += Seconds([&] { library.SaveImageFile(ours, &folder.Picture()); });
        for (std::size_t i = 0; i < others.size(); ++i) {
            std::string command = others[i].command;
            command.replace(command.find("IN"), 2, folder.File("screen.ppm"));
            command.replace(command.find("OUT"), 3,
                            folder.File(std::string(others[i].name) + extension));
            seconds[i + 1] += Seconds([&] { std::system((command + " >/dev/null 2>&1").c_str()); });
        }
    }
    const double runs = double(state.iterations());
    state.counters["ours_s"] = seconds[0] / runs;
    state.counters["ours_MB"] = Megabytes(ours);
    for (std::size_t i = 0; i < others.size(); ++i) {
        const std::string name = others[i].name;
        const double size = Megabytes(folder.File(name + extension));
        state.counters[name + "_s"] = seconds[i + 1] / runs;
        state.counters[name + "_MB"] = size;
        state.counters["time_x_" + name] = seconds[0] / seconds[i + 1];
        state.counters["size_x_" + name] = Megabytes(ours) / size;
    }
}

void BM_SavePng3840x2160(benchmark::State& state) {
    CompareWriters(state, ".png", true,
                   {{"convert", "convert IN OUT"}, {"vips", "vips copy IN OUT"}});
}

void BM_SaveLosslessWebp3840x2160(benchmark::State& state) {
    CompareWriters(state, ".webp", true, {{"cwebp", "cwebp -quiet -lossless IN -o OUT"}});
}

} // namespace

BENCHMARK(BM_SavePng3840x2160)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SaveLosslessWebp3840x2160)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

BENCHMARK_MAIN();
