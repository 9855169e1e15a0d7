// One animation step on a full-screen buffer, reported as a ratio against a memcpy of the same
// frame bytes timed in the same run. A step must fit well inside the 50 ms tick.

#include "HorzScroll.h"
#include "SoftFade.h"
#include "VertScroll.h"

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
std::unique_ptr<TImageDef> Screen(unsigned seed) {
    auto picture = std::make_unique<TImageDef>();
    picture->SetSize(ScreenWidth, ScreenHeight);
    const std::size_t bytes = std::size_t(picture->RowBytes) * ScreenHeight;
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

    void Report(benchmark::State& state) const {
        const double n = double(state.iterations());
        state.counters["step_ms"] = stepSeconds_ / n * 1e3;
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
    BM_ScrollStep<HorzScroll>(state, ScrollLeftId);
}
void BM_VertScrollStep(benchmark::State& state) {
    BM_ScrollStep<VertScroll>(state, ScrollUpId);
}

} // namespace

// The time column is the step alone; x_memcpy is the figure that counts.
BENCHMARK(BM_SoftFadeStep)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HorzScrollStep)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VertScrollStep)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
