// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Automatic mode's choices: a weighted table of 76 entries, each a strategy number or
// AutoScrollEntry (a short mirror scroll), and the decisions of one automatic step. The weights
// stand in the strategy table's rows.

#include "animation/ScrollFactory.h"

#include <span>

inline constexpr int AutoScrollEntry = 202;
// How many entries are a short mirror scroll; each strategy's number stands in the table as many
// times as its row's weight says.
inline constexpr int AutoScrollWeight = 8;
inline constexpr int MaxAutoStepNo = 10;

// The table: the strategies' numbers in ascending order, each repeated by its weight, then the
// scroll's entries.
std::span<const int> AutoTable();

// What one automatic step does.
struct AutoStepPlan {
    int AutoStepNo;         // the step's number, handed to the Start of the transition it begins
    int Entry;              // the drawn table entry
    int StrategyNo;         // the strategy to run, or 0 for a scroll
    ScrollDirection Scroll; // for a scroll: where to; None for a strategy
};

// Decides a step from the session's AutoStepNo, drawing RandomBelow(76) for the entry and then
// RandomBelow(4): for a scroll its direction, for a strategy whether the step number is forced
// to 10 (on a 2). A number above 10 starts again at 0. The session sets AutoStepNo to the
// plan's, carries the step out (a strategy through RunStrategy with Automatic true, a scroll
// with the random form) and afterwards adds 1 to AutoStepNo.
AutoStepPlan PlanAutoStep(int autoStepNo);
