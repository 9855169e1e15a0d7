// SPDX-License-Identifier: GPL-3.0-or-later
// The countdown of the periodic modes, fed 50 ms ticks as the animation timer feeds it.

#include "session/Countdown.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int TickMs = 50;

// The ticks (counted from 1) on which the countdown is due, over the first n ticks.
std::vector<int> DueTicks(Countdown& countdown, int n) {
    std::vector<int> due;
    for (int tick = 1; tick <= n; ++tick)
        if (countdown.Tick(TickMs)) due.push_back(tick);
    return due;
}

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
        countdown.Start(c.periodMs);
        EXPECT_EQ(DueTicks(countdown, c.ticks), c.due) << c.mode;
        EXPECT_TRUE(countdown.Running()) << c.mode;
    }
}

TEST(Countdown, StoppedItCountsNothingAndStartingAgainCountsFromZero) {
    Countdown countdown;
    EXPECT_FALSE(countdown.Running());
    EXPECT_TRUE(DueTicks(countdown, 100).empty()) << "never started";

    countdown.Start(2000);
    DueTicks(countdown, 30);
    EXPECT_EQ(countdown.Elapsed(), 1500);
    countdown.Stop();
    EXPECT_FALSE(countdown.Running());
    EXPECT_TRUE(DueTicks(countdown, 100).empty());
    EXPECT_EQ(countdown.Elapsed(), 1500) << "a stopped countdown does not count";

    countdown.Start(2000);
    EXPECT_EQ(countdown.Elapsed(), 0);
    EXPECT_EQ(DueTicks(countdown, 40), std::vector<int>{40}) << "the old count is gone";

    // Starting a running countdown again restarts its period.
    DueTicks(countdown, 39);
    countdown.Start(2000);
    EXPECT_EQ(DueTicks(countdown, 40), std::vector<int>{40});
}
