// SPDX-License-Identifier: GPL-3.0-or-later
// The memory of the stencil strategies over an hour of automatic mode: big stencil files drawn
// at random as 07, 08 and 09 draw them, with the stencil cache's budget and, for comparison,
// with a cache that keeps everything it reads (as the cache did before it had a budget).
// Prints the peak resident memory once every stencil has been drawn and at the end, and their
// ratio: with the budget the end stays at the first (ratio near 1).
//
//   stencil_memory [FOLDER]   the stencils are written into FOLDER (default: a new temporary one)

#include "imagelib/Imgutils.h"
#include "platform/Random.h"
#include "session/AutoTable.h"
#include "strategies/CTStrategy.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int StencilCount = 12;
constexpr int StencilWidth = 4000, StencilHeight = 3000; // 34 MiB each, 412 MiB in all
constexpr TRect Client{0, 0, 1280, 720};
// Automatic mode steps every three seconds or so: 1200 steps an hour.
constexpr int StepsAnHour = 1200;

long PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// How many of an hour's steps are stencil strategies, by their weight in the table.
int StencilStepsAnHour() {
    int stencilEntries = 0;
    for (const int entry : AutoTable())
        stencilEntries += entry >= 7 && entry <= 9 ? 1 : 0;
    return StepsAnHour * stencilEntries / int(AutoTable().size());
}

std::vector<std::string> WriteStencils(TImageUtils& utils, const std::string& folder) {
    std::vector<std::string> names;
    TImageDef stencil;
    stencil.SetSize(StencilWidth, StencilHeight);
    for (int i = 0; i < StencilCount; ++i) {
        for (int y = 0; y < StencilHeight; ++y) {
            std::uint8_t* row = stencil.Bits + std::size_t(y) * std::size_t(stencil.RowBytes);
            for (int x = 0; x < StencilWidth * 3; ++x)
                row[x] = std::uint8_t((x / 3 * (i + 1) + y) & 0xFF);
        }
        names.push_back(folder + "/stencil" + std::to_string(i) + ".jpg");
        if (!utils.SaveImageFile(names.back(), &stencil)) return {};
    }
    return names;
}

struct Peaks {
    long afterEveryStencilKiB = 0, endKiB = 0;
};

Peaks Run(TImageUtils& utils, const std::vector<std::string>& names, StencilCache& cache,
          int runs) {
    const PictureLoader load = [&utils](const std::string& name) {
        return utils.LoadImageFile(name).picture;
    };
    Peaks peaks;
    std::vector<bool> drawn(names.size());
    std::size_t seen = 0;
    for (int run = 0; run < runs; ++run) {
        FixRandomSeed(std::uint32_t(run));
        CTStrategy strategy(7 + run % 3, false);
        strategy.Prepare(load, names, cache, Client, nullptr, Client);
        FixRandomSeed(std::uint32_t(run));
        Randomize();
        const std::size_t index = std::size_t(RandomBelow(int(names.size())));
        if (!drawn[index]) {
            drawn[index] = true;
            if (++seen == names.size()) peaks.afterEveryStencilKiB = PeakResidentKiB();
        }
    }
    peaks.endKiB = PeakResidentKiB();
    return peaks;
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const std::string folder =
        argc > 1 ? argv[1] : (fs::temp_directory_path() / "veldra-stencil-memory").string();
    fs::create_directories(folder);
    TImageUtils utils;
    const std::vector<std::string> names = WriteStencils(utils, folder);
    if (names.empty()) {
        std::fprintf(stderr, "stencil_memory: cannot write the stencils into %s\n", folder.c_str());
        return 1;
    }
    const int runs = StencilStepsAnHour();
    std::printf("%d stencils of %d x %d, %d draws (an hour of automatic mode)\n", StencilCount,
                StencilWidth, StencilHeight, runs);

    // Bounded first: the peak of a process only grows, so the unbounded run comes second.
    {
        StencilCache bounded;
        const Peaks peaks = Run(utils, names, bounded, runs);
        std::printf("budget %lld MiB: peak %ld MiB once every stencil was drawn, %ld MiB at the "
                    "end (ratio %.3f), %lld MiB kept\n",
                    static_cast<long long>(StencilCache::DefaultBudgetBytes >> 20),
                    peaks.afterEveryStencilKiB >> 10, peaks.endKiB >> 10,
                    double(peaks.endKiB) / double(peaks.afterEveryStencilKiB),
                    static_cast<long long>(bounded.KeptBytes() >> 20));
    }
    StencilCache unbounded(std::int64_t(1) << 40);
    const Peaks peaks = Run(utils, names, unbounded, runs);
    std::printf("keeping everything: peak %ld MiB at the end, %lld MiB kept\n", peaks.endKiB >> 10,
                static_cast<long long>(unbounded.KeptBytes() >> 20));
    fs::remove_all(folder);
    return 0;
}
