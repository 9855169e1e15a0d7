// SPDX-License-Identifier: GPL-3.0-or-later
// The batch tool's start-up as whole processes, each against a bound run alternately with it in
// the same iteration so that both see the same load: `veldra-batch --version` against
// `/bin/true` (what starting any process costs here), and opening a 6000 x 4000 JPEG to a
// 1920 x 1080 screen (`apply 12 ... --width 1920 --height 1080` to a PPM) against decoding the
// same file with djpeg (or, where it is not installed, jpeg_to_null, which does the same). The
// figures are the medians of the runs of each and their ratio.

#include "imagelib/Imgdef.h"
#include "imagelib/JpegFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the program with its arguments, its output to /dev/null; the seconds it took, or a
// negative number when it failed.
double RunSeconds(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid) return -1;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs the command and its bound alternately, runs times each; reports both medians in ms and
// their ratio.
void AgainstBound(benchmark::State& state, const std::vector<std::string>& command,
                  const std::vector<std::string>& bound, int runs) {
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            const double a = RunSeconds(command);
            const double b = RunSeconds(bound);
            if (a < 0 || b < 0) {
                state.SkipWithError("a program failed");
                return;
            }
            ours.push_back(a);
            theirs.push_back(b);
        }
    }
    const double ourMedian = Median(ours), boundMedian = Median(theirs);
    state.counters["ms"] = ourMedian * 1e3;
    state.counters["bound_ms"] = boundMedian * 1e3;
    state.counters["ratio"] = ourMedian / boundMedian;
}

// djpeg where it is installed, else the stand-in built beside this benchmark.
std::string JpegDecoder() {
    for (const char* folder : {"/usr/bin/", "/usr/local/bin/"})
        if (access((std::string(folder) + "djpeg").c_str(), X_OK) == 0)
            return std::string(folder) + "djpeg";
    return VELDRA_JPEG_TO_NULL;
}

// A 6000 x 4000 photograph-like JPEG (smooth shading with fine grain), written once per run.
std::string BigPhoto() {
    const std::string file = (fs::temp_directory_path() / "veldra_startup_6000x4000.jpg").string();
    TImageDef photo;
    photo.SetSize(6000, 4000);
    std::uint32_t grain = 12345;
    for (int y = 0; y < 4000; ++y) {
        std::uint8_t* p = photo.Row(y);
        for (int x = 0; x < 6000; ++x, p += 3) {
            grain = grain * 1664525u + 1013904223u;
            const int g = int(grain >> 29);
            p[0] = std::uint8_t(x / 30 + g);
            p[1] = std::uint8_t(y / 20 + g);
            p[2] = std::uint8_t((x + y) / 50 + g);
        }
    }
    WriteSettings settings;
    settings.options.JpegQuality = 92;
    WriteJpegFile(file, photo, settings);
    return file;
}

void BM_BatchVersionAgainstTrue(benchmark::State& state) {
    AgainstBound(state, {VELDRA_BATCH_TOOL, "--version"}, {"/bin/true"}, 200);
}
BENCHMARK(BM_BatchVersionAgainstTrue)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchOpenToScreenAgainstDjpeg(benchmark::State& state) {
    static const std::string photo = BigPhoto();
    const std::string out = (fs::temp_directory_path() / "veldra_startup_out.ppm").string();
    AgainstBound(state,
                 {VELDRA_BATCH_TOOL, "apply", "12", photo, out, "--width", "1920", "--height",
                  "1080", "--seed", "1"},
                 {JpegDecoder(), "-outfile", "/dev/null", photo}, 11);
    fs::remove(out);
}
BENCHMARK(BM_BatchOpenToScreenAgainstDjpeg)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
