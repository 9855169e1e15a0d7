// Raster layer speed, each figure a ratio against memcpy of the same bytes in the same run.

#include "Imgdef.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<TImageDef> Noise(int w, int h) {
    auto img = std::make_unique<TImageDef>();
    img->SetSize(w, h);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < std::size_t(img->RowBytes) * std::size_t(h); ++i) {
        state = state * 1664525u + 1013904223u;
        img->Bits[i] = std::uint8_t(state >> 24);
    }
    return img;
}

void MemcpyBytes(benchmark::State& state, std::size_t bytes) {
    std::vector<std::uint8_t> a(bytes, 1), b(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}

void BM_MemcpyFrame1080p(benchmark::State& state) {
    MemcpyBytes(state, 5760u * 1080u);
}

void BM_RectangleCopy1080p(benchmark::State& state) {
    auto src = Noise(1920, 1080);
    TImageDef dst;
    dst.SetSize(1920, 1080);
    for (auto _ : state) {
        BitBlt(dst.MemDC, 0, 0, 1920, 1080, src->MemDC, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
}

void BM_Memcpy6000x4000(benchmark::State& state) {
    MemcpyBytes(state, 18000u * 4000u);
}

void BM_HalftoneFit6000x4000To1080p(benchmark::State& state) {
    auto src = Noise(6000, 4000);
    TImageDef dst;
    dst.SetSize(1920, 1080);
    SetStretchBltMode(dst.MemDC, HALFTONE);
    for (auto _ : state) {
        // The fit keeps proportions: 1620 x 1080 centred.
        StretchBlt(dst.MemDC, 150, 0, 1620, 1080, src->MemDC, 0, 0, 6000, 4000, SRCCOPY);
        benchmark::ClobberMemory();
    }
}

// A fresh picture pays its page faults on first touch; reusing one does not.
void BM_FreshPicture6000x4000(benchmark::State& state) {
    for (auto _ : state) {
        TImageDef img;
        img.SetSize(6000, 4000);
        for (int y = 0; y < img.Height; y += 1)
            std::memset(img.Row(y), 0x40, 18000);
        benchmark::DoNotOptimize(img.Bits);
    }
}

void BM_ReusedPicture6000x4000(benchmark::State& state) {
    TImageDef img;
    img.SetSize(6000, 4000);
    for (auto _ : state) {
        for (int y = 0; y < img.Height; y += 1)
            std::memset(img.Row(y), 0x40, 18000);
        benchmark::DoNotOptimize(img.Bits);
    }
}

} // namespace

BENCHMARK(BM_MemcpyFrame1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectangleCopy1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy6000x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HalftoneFit6000x4000To1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshPicture6000x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReusedPicture6000x4000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
