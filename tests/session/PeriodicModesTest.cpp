// SPDX-License-Identifier: GPL-3.0-or-later
// What a tick has due among the periodic modes, and which start stops which.

#include "session/PeriodicModes.h"

#include <gtest/gtest.h>

// Two tests feed the countdowns chosen clock readings: Due names the step a reading brings, and
// Rest marks the reading the next count starts from. The periods that show are 3000 ms for
// automatic mode and 2000 ms for quick mode. A third test checks what a start does to the other
// state: quick mode and the pause.
TEST(PeriodicModes, AStepDueLeavesTheSlideshowsCountAsItWas) {
    PeriodicModes modes;
    modes.StartAutomatic(false, 0);
    modes.StartSlideshow(false, 0);
    EXPECT_EQ(modes.Due(3000, false), PeriodicStep::Automatic);
    modes.Rest(3000);
    // The slideshow has counted 1000 ms of its 4000, not 4000.
    EXPECT_EQ(modes.Due(4000, false), PeriodicStep::None);
    modes.Rest(4000);
    EXPECT_EQ(modes.Due(5950, false), PeriodicStep::None);
    modes.Rest(5950);
    EXPECT_EQ(modes.Due(6000, false), PeriodicStep::Automatic);
}

TEST(PeriodicModes, QuickModeCountsOnlyWithAStrategyToRepeat) {
    PeriodicModes modes;
    modes.StartQuick(0);
    EXPECT_EQ(modes.Due(2000, false), PeriodicStep::None);
    modes.Rest(2000);
    // Counted from the Rest at 2000, this is 1950 ms, and the next line reaches 2000.
    EXPECT_EQ(modes.Due(3950, true), PeriodicStep::None);
    EXPECT_EQ(modes.Due(4000, true), PeriodicStep::QuickRepeat);
}

TEST(PeriodicModes, AutomaticModeStopsQuickModeAndAStartEndsThePause) {
    PeriodicModes modes;
    modes.StartQuick(0);
    modes.SetPaused(true);
    // Stop hands this true back below.
    modes.StartAutomatic(true, 0);
    EXPECT_FALSE(modes.Quick().Running());
    EXPECT_TRUE(modes.Automatic().Running());
    EXPECT_FALSE(modes.Paused());
    EXPECT_TRUE(modes.Automatic().Stop()) << "the transitions switch as automatic mode found it";
    EXPECT_FALSE(modes.AnyRunning());
}
