// SPDX-License-Identifier: GPL-3.0-or-later
// The batch tool's throughput on many pictures: the same apply command over 50 pictures of
// 1920 x 1080, run with one worker held to one core, with one worker and with two, one after
// the other in each iteration, so that all runs see the same load. Reported as pictures a
// second for each and the ratios of two workers to one core and to one worker. The one-core run
// is the bound: one worker alone still places each picture on the second core while it
// decodes, so it is not a one-core figure.

#include "imagelib/Imgdef.h"
#include "imagelib/JpegFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

WriteSettings JpegAt(int quality) {
    WriteSettings settings;
    settings.options.JpegQuality = quality;
    return settings;
}

constexpr int Pictures = 50;
constexpr int Width = 1920;
constexpr int Height = 1080;

namespace fs = std::filesystem;

// prefix followed by the number.
std::string Numbered(const char* prefix, int number) {
    std::string text = prefix;
    text += std::to_string(number);
    return text;
}

// A folder of 50 JPEG photographs-to-be, each with its own pattern, made once.
class PictureFolder {
public:
    PictureFolder()
        : folder_(fs::temp_directory_path() / Numbered("veldra-batch-bench-", int(getpid()))) {
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "in");
        TImageDef picture;
        picture.SetSize(Width, Height);
        for (int i = 0; i < Pictures; ++i) {
            for (int y = 0; y < Height; ++y) {
                std::uint8_t* row = picture.Row(y);
                for (int x = 0; x < Width; ++x, row += 3) {
                    row[0] = std::uint8_t(x / 4 + i * 5);
                    row[1] = std::uint8_t(y / 3 + (x * y >> 12));
                    row[2] = std::uint8_t((x + y + i * 37) / 6);
                }
            }
            const std::string name = Numbered("p", 100 + i) + ".jpg";
            WriteJpegFile((folder_ / "in" / name).string(), picture, JpegAt(90));
            inputs_ += (folder_ / "in" / name).string() + " ";
        }
    }
    ~PictureFolder() { fs::remove_all(folder_); }

    // Runs the tool on every picture with the given worker threads, on the first core alone
    // when oneCore; the seconds it took.
    double Run(int threads, bool oneCore = false) const {
        const fs::path out = folder_ / Numbered("out", threads);
        fs::remove_all(out);
        fs::create_directories(out);
        const std::string command =
            std::string(oneCore ? "taskset -c 0 " : "") + VELDRA_BATCH_TOOL + " apply 6 " +
            inputs_ + "--out-dir " + out.string() +
            " --format jpg --width 1920 --height 1080 --seed 1 -j " + std::to_string(threads);
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return status == 0 ? seconds : -1;
    }

private:
    fs::path folder_;
    std::string inputs_;
};

void BM_BatchApply50Pictures(benchmark::State& state) {
    static const PictureFolder folder;
    double oneCore = 0, one = 0, two = 0;
    for (auto _ : state) {
        const double c = folder.Run(1, true);
        const double a = folder.Run(1);
        const double b = folder.Run(2);
        if (a < 0 || b < 0 || c < 0) {
            state.SkipWithError("the batch tool failed");
            return;
        }
        oneCore += c;
        one += a;
        two += b;
    }
    const double runs = double(state.iterations());
    state.counters["pics_per_s_one_core"] = Pictures * runs / oneCore;
    state.counters["pics_per_s_j1"] = Pictures * runs / one;
    state.counters["pics_per_s_j2"] = Pictures * runs / two;
    state.counters["j2_over_one_core"] = oneCore / two;
    state.counters["j2_over_j1"] = one / two;
}
BENCHMARK(BM_BatchApply50Pictures)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
