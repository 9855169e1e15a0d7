// SPDX-License-Identifier: GPL-3.0-or-later
// The countdown of the periodic modes, fed the times of 50 ms ticks as the animation timer feeds
// it.

#include "session/Countdown.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::uint32_t TickMs = 50;

// Ticks 50 ms apart on one clock.
struct Ticks {
    std::uint32_t now = 7000;

    // The ticks (counted from 1) on which the countdown is due, over the next n ticks.
    std::vector<int> Due(Countdown& countdown, int n) {
        std::vector<int> due;
        for (int tick = 1; tick <= n; ++tick) {
            now += TickMs;
            if (countdown.Count(now)) due.push_back(tick);
        }
        return due;
    }
};

} // namespace

TEST(Countdown, IsDueEachTimeItsPeriodHasBeenCounted) {
    struct Case {
        const char* mode;
        int periodMs;
        int ticks;
        std::vector<int> due;
    };
    const Case cases[] = {
        {"quick repeat", 2000, 120, {40, 80, 120}},
        {"automatic", 3000, 120, {60, 120}},
        {"slideshow", 4000, 120, {80}},
        // A late tick's overshoot is dropped: every period lasts at least as long as asked.
        {"period between ticks", 120, 10, {3, 6, 9}},
    };
    for (const Case& c : cases) {
        Countdown countdown;
        Ticks ticks;
        countdown.Start(c.periodMs, ticks.now);
        EXPECT_EQ(ticks.Due(countdown, c.ticks), c.due) << c.mode;
        EXPECT_TRUE(countdown.Running()) << c.mode;
    }
}

TEST(Countdown, StoppedItCountsNothingAndStartingAgainCountsFromZero) {
    Countdown countdown;
    Ticks ticks;
    EXPECT_FALSE(countdown.Running());
    EXPECT_TRUE(ticks.Due(countdown, 100).empty()) << "never started";

    countdown.Start(2000, ticks.now);
    ticks.Due(countdown, 30);
    EXPECT_EQ(countdown.Elapsed(), 1500);
    countdown.Stop();
    EXPECT_FALSE(countdown.Running());
    EXPECT_TRUE(ticks.Due(countdown, 100).empty());
    EXPECT_EQ(countdown.Elapsed(), 1500) << "a stopped countdown does not count";

    countdown.Start(2000, ticks.now);
    EXPECT_EQ(countdown.Elapsed(), 0);
    EXPECT_EQ(ticks.Due(countdown, 40), std::vector<int>{40}) << "the old count is gone";

    // Starting a running countdown again restarts its period.
    ticks.Due(countdown, 39);
    countdown.Start(2000, ticks.now);
    EXPECT_EQ(ticks.Due(countdown, 40), std::vector<int>{40});
}

TEST(Countdown, RestedTimeIsLeftOutAndTheClockMayWrap) {
    Countdown countdown;
    Ticks ticks;
    countdown.Start(2000, ticks.now);
    ticks.Due(countdown, 20);
    // Ten seconds rested (the timer stopped, or ticks that do not count) count nothing.
    ticks.now += 10'000;
    countdown.Rest(ticks.now);
    EXPECT_EQ(countdown.Elapsed(), 1000);
    EXPECT_EQ(ticks.Due(countdown, 20), std::vector<int>{20});

    ticks.now = 0xFFFF'FFFFu - 1000;
    countdown.Start(2000, ticks.now);
    EXPECT_EQ(ticks.Due(countdown, 40), std::vector<int>{40}) << "across the wrap";
}
