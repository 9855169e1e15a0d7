// SPDX-License-Identifier: GPL-3.0-or-later
// One animation step on a full-screen buffer, and one whole tick of the window (the step, the
// copy into the shown picture and the conversion into the screen buffer), each reported as a ratio
// against a memcpy of the same frame bytes timed in the same run. A tick must fit well inside
// its 50 ms.

#include "animation/MirrorScroll.h"
#include "animation/SoftFade.h"
#include "imagelib/ScreenPixels.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int ScreenWidth = 1920;
constexpr int ScreenHeight = 1080;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A screen-sized picture with varied bytes, so no blend takes a shortcut.
std::unique_ptr<TImageDef> Screen(unsigned seed, int width = ScreenWidth,
                                  int height = ScreenHeight) {
    auto picture = std::make_unique<TImageDef>();
    picture->SetSize(width, height);
    const std::size_t bytes = std::size_t(picture->RowBytes) * std::size_t(height);
    for (std::size_t i = 0; i < bytes; ++i)
        picture->Bits[i] = std::uint8_t((i * 2654435761u + seed) >> 13);
    return picture;
}

// Times each step together with a memcpy of one frame's bytes into a scratch buffer, so both
// run under the same load and cache state; reports the step against that bound.
class StepTimer {
public:
    explicit StepTimer(const TImageDef& frame)
        : frame_(frame), scratch_(std::size_t(frame.RowBytes) * frame.Height) {}

    // Returns the step's own time.
    template <class StepFn> double Measure(StepFn&& step) {
        auto start = Clock::now();
        std::memcpy(scratch_.data(), frame_.Bits, scratch_.size());
        benchmark::ClobberMemory();
        copySeconds_ += SecondsSince(start);
        start = Clock::now();
        step();
        benchmark::ClobberMemory();
        const double seconds = SecondsSince(start);
        stepSeconds_ += seconds;
        return seconds;
    }

    // timeName names the counter of the measured work's own time per iteration.
    void Report(benchmark::State& state, const char* timeName = "step_ms") const {
        const double n = double(state.iterations());
        state.counters[timeName] = stepSeconds_ / n * 1e3;
        state.counters["memcpy_ms"] = copySeconds_ / n * 1e3;
        state.counters["x_memcpy"] = stepSeconds_ / copySeconds_;
    }

private:
    const TImageDef& frame_;
    std::vector<std::uint8_t> scratch_;
    double copySeconds_ = 0;
    double stepSeconds_ = 0;
};

void BM_SoftFadeStep(benchmark::State& state) {
    const auto from = Screen(1), to = Screen(2), target = Screen(3);
    SoftFade fade(SoftFadeId, false);
    fade.Start(from.get(), to.get(), TRect{0, 0, ScreenWidth, ScreenHeight}, 0);
    StepTimer timer(*from);
    for (auto _ : state) {
        // Cycle through the blending frames 1 to 19.
        if (fade.FrameNo >= fade.FrameCount - 1) fade.FrameNo = 0;
        state.SetIterationTime(timer.Measure([&] { fade.Step(target.get(), TRect{}); }));
    }
    timer.Report(state);
}

template <class Scroll> void BM_ScrollStep(benchmark::State& state, int id) {
    const auto from = Screen(1), target = Screen(3);
    Scroll scroll(id, false);
    scroll.Start(from.get(), nullptr, TRect{0, 0, ScreenWidth, ScreenHeight}, 0);
    StepTimer timer(*from);
    for (auto _ : state)
        state.SetIterationTime(timer.Measure([&] { scroll.Step(target.get(), TRect{}); }));
    timer.Report(state);
}

void BM_HorzScrollStep(benchmark::State& state) {
    BM_ScrollStep<MirrorScroll>(state, ScrollLeftId);
}
void BM_VertScrollStep(benchmark::State& state) {
    BM_ScrollStep<MirrorScroll>(state, ScrollUpId);
}

// One tick of the window as the session's tick and the paint run it: the step into the screen
// picture and its conversion into the window's 32-bit buffer (the shown picture takes its copy
// of the frame only when something reads it).
// tick_ms is the whole tick, to judge against the 50 ms timer.
template <class Transition> void BM_Tick(benchmark::State& state, int id, bool withEnd) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const auto from = Screen(1, width, height), to = Screen(2, width, height);
    const auto work = Screen(3, width, height);
    std::vector<std::uint32_t> screen(std::size_t(width) * std::size_t(height));
    Transition transition(id, false);
    const TRect client{0, 0, width, height};
    transition.Start(from.get(), withEnd ? to.get() : nullptr, client, 0);
    StepTimer timer(*from);
    for (auto _ : state) {
        if (withEnd && transition.FrameNo >= transition.FrameCount - 1) transition.FrameNo = 0;
        state.SetIterationTime(timer.Measure([&] {
            transition.Step(work.get(), client);
            PictureToScreen(*work, reinterpret_cast<std::uint8_t*>(screen.data()),
                            std::ptrdiff_t(width) * 4, client);
        }));
    }
    timer.Report(state, "tick_ms");
}

void BM_FadeTick(benchmark::State& state) {
    BM_Tick<SoftFade>(state, SoftFadeId, true);
}
void BM_HorzScrollTick(benchmark::State& state) {
    BM_Tick<MirrorScroll>(state, ScrollLeftId, false);
}

// Full HD and 4K screens.
void TickSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h"})->Args({1920, 1080})->Args({3840, 2160});
}

} // namespace

// The time column is the step alone; x_memcpy is the figure that counts.
BENCHMARK(BM_SoftFadeStep)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HorzScrollStep)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VertScrollStep)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FadeTick)->Apply(TickSizes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HorzScrollTick)->Apply(TickSizes)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
