// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/AutoTable.h"
#include "animation/VDTransition.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The weights stand in the strategy table's rows; together with the scroll's they make the 76
// entries of the table, each with its own share.
TEST(AutoTable, HoldsSeventySixEntriesInOrderWithTheirWeights) {
    const std::span<const int> table = AutoTable();
    const std::map<int, int> repeats{{1, 8},  {2, 4},  {3, 6},  {4, 1},  {5, 6},
                                     {6, 6},  {7, 8},  {8, 8},  {9, 2},  {10, 6},
                                     {11, 8}, {12, 1}, {13, 2}, {14, 2}, {202, 8}};
    std::map<int, int> counted;
    for (int entry : table)
        ++counted[entry];
    EXPECT_EQ(counted, repeats);
    EXPECT_EQ(table.size(), 76u);
    // Entries stand in runs: the strategies in ascending order, then the scrolls.
    for (std::size_t i = 1; i < table.size(); ++i)
        EXPECT_LE(table[i - 1], table[i]);
    EXPECT_EQ(table[0], 1);
    EXPECT_EQ(table[8], 2);
    EXPECT_EQ(table[18], 4);
    EXPECT_EQ(table[67], 14);
    EXPECT_EQ(table[68], AutoScrollEntry);
}

// Draws: the entry first, then RandomBelow(4) for the scroll's direction or, for a strategy,
// whether the step number is forced to 10.
TEST(AutoTable, PlanDrawsTheEntryThenItsDirectionOrTheForcedStepNumber) {
    const ScrollDirection scrolls[] = {ScrollDirection::Down, ScrollDirection::Up,
                                       ScrollDirection::Right, ScrollDirection::Left};
    std::set<ScrollDirection> scrollsSeen;
    int forced = 0;
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
        SetRandomSeed(seed);
        const int entry = AutoTable()[std::size_t(RandomBelow(76))];
        const int second = RandomBelow(4);
        SetRandomSeed(seed);
        const AutoStepPlan plan = PlanAutoStep(3);
        ASSERT_EQ(plan.Entry, entry);
        if (entry == AutoScrollEntry) {
            EXPECT_EQ(plan.StrategyNo, 0);
            EXPECT_EQ(plan.Scroll, scrolls[second]);
            EXPECT_EQ(plan.AutoStepNo, 3);
            scrollsSeen.insert(plan.Scroll);
        } else {
            EXPECT_EQ(plan.StrategyNo, entry);
            EXPECT_EQ(plan.Scroll, ScrollDirection::None);
            EXPECT_EQ(plan.AutoStepNo, second == 2 ? 10 : 3);
            forced += second == 2;
        }
    }
    EXPECT_EQ(scrollsSeen.size(), 4u);
    EXPECT_GT(forced, 0);
}

// The window hands the plan's number to the step's transition and then adds 1: the numbers
// count 0 to 10 and start again at 0, unless a strategy step forces 10, after which the count
// also starts again at 0.
TEST(AutoTable, StepNumbersRunFromZeroToTenAndStartAgainAfterAForcedTen) {
    SetRandomSeed(2024);
    int autoStepNo = 0;
    bool countedToTen = false, forcedTen = false;
    for (int step = 0; step < 300; ++step) {
        const int counted = autoStepNo > 10 ? 0 : autoStepNo;
        const AutoStepPlan plan = PlanAutoStep(autoStepNo);
        if (plan.AutoStepNo == counted) {
            countedToTen |= counted == 10;
        } else {
            ASSERT_EQ(plan.AutoStepNo, 10) << "step " << step;
            ASSERT_NE(plan.Entry, AutoScrollEntry);
            forcedTen = true;
        }
        autoStepNo = plan.AutoStepNo + 1;
    }
    EXPECT_TRUE(countedToTen);
    EXPECT_TRUE(forcedTen);
    EXPECT_EQ(PlanAutoStep(11).AutoStepNo % 10, 0) << "0, or a forced 10";
}

} // namespace
