// Raster layer speed, each figure a ratio against a memcpy of the bound's bytes timed in the
// same iteration, so both see the same load and cache state.

#include "Imgdef.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::unique_ptr<TImageDef> Noise(int w, int h) {
    auto img = std::make_unique<TImageDef>();
    img->SetSize(w, h);
    std::uint32_t state = 12345;
    const std::size_t bytes = std::size_t(img->RowBytes) * std::size_t(h);
    for (std::size_t i = 0; i < bytes; ++i) {
        state = state * 1664525u + 1013904223u;
        img->Bits[i] = std::uint8_t(state >> 24);
    }
    return img;
}

// Runs op beside a memcpy of boundBytes and reports op's time as a multiple of the copy's.
template <class Op> void AgainstMemcpy(benchmark::State& state, std::size_t boundBytes, Op&& op) {
    std::vector<std::uint8_t> from(boundBytes, 1), to(boundBytes);
    double copySeconds = 0, opSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        std::memcpy(to.data(), from.data(), boundBytes);
        benchmark::ClobberMemory();
        copySeconds += SecondsSince(start);
        start = Clock::now();
        op();
        benchmark::ClobberMemory();
        opSeconds += SecondsSince(start);
    }
    state.counters["x_memcpy"] = opSeconds / copySeconds;
    state.counters["op_ms"] = opSeconds / double(state.iterations()) * 1e3;
}

void BM_RectangleCopy1080p(benchmark::State& state) {
    auto src = Noise(1920, 1080);
    TImageDef dst;
    dst.SetSize(1920, 1080);
    AgainstMemcpy(state, std::size_t(src->RowBytes) * 1080,
                  [&] { BitBlt(dst.MemDC, 0, 0, 1920, 1080, src->MemDC, 0, 0, SRCCOPY); });
}

void BM_HalftoneFit6000x4000To1080p(benchmark::State& state) {
    auto src = Noise(6000, 4000);
    TImageDef dst;
    dst.SetSize(1920, 1080);
    SetStretchBltMode(dst.MemDC, HALFTONE);
    // The fit keeps proportions: 1620 x 1080, centred; the bound is a copy of the source.
    AgainstMemcpy(state, std::size_t(src->RowBytes) * 4000, [&] {
        StretchBlt(dst.MemDC, 150, 0, 1620, 1080, src->MemDC, 0, 0, 6000, 4000, SRCCOPY);
    });
}

// A fresh 24-megapixel picture pays its page faults on first touch; huge pages keep that near
// the cost of writing it once. The bound is a copy into memory already touched.
void BM_FreshPictureFirstWrite6000x4000(benchmark::State& state) {
    AgainstMemcpy(state, std::size_t(18000) * 4000, [] {
        TImageDef img;
        img.SetSize(6000, 4000);
        std::memset(img.Bits, 0x40, std::size_t(img.RowBytes) * 4000);
        benchmark::DoNotOptimize(img.Bits);
    });
}

} // namespace

BENCHMARK(BM_RectangleCopy1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HalftoneFit6000x4000To1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshPictureFirstWrite6000x4000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
