// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Automatic mode's choices: a weighted table of 76 entries, each a strategy number or
// AutoScrollEntry (a short mirror scroll), and the decisions of one automatic step.

#include <array>

inline constexpr int AutoScrollEntry = 202;
inline constexpr int AutoTableSize = 76;
inline constexpr int MaxAutoStepNo = 10;

// An entry and how many times it stands in the table, in table order.
struct AutoTableRow {
    int Entry;
    int Repeats;
};

inline constexpr AutoTableRow AutoTableRows[] = {
    {1, 8},  {2, 4},  {3, 6},  {4, 1},  {5, 6},
    {6, 6},  {7, 8},  {8, 8},  {9, 2},  {10, 6},
    {11, 8}, {12, 1}, {13, 2}, {14, 2}, {AutoScrollEntry, 8},
};

static_assert(
    [] {
        int total = 0;
        for (const AutoTableRow& row : AutoTableRows)
            total += row.Repeats;
        return total;
    }() == AutoTableSize,
    "the repeats fill the table exactly");

// The table itself: each row's entry repeated, rows in order.
inline constexpr std::array<int, AutoTableSize> AutoTable = [] {
    std::array<int, AutoTableSize> table{};
    int i = 0;
    for (const AutoTableRow& row : AutoTableRows)
        for (int n = 0; n < row.Repeats; ++n)
            table[i++] = row.Entry;
    return table;
}();

// What one automatic step does.
struct AutoStepPlan {
    int AutoStepNo; // the step's number, handed to the Start of the transition it begins
    int Entry;      // the drawn table entry
    int StrategyNo; // the strategy to run, or 0 for a scroll
    int ScrollId;   // for a scroll: ScrollLeftId, ScrollRightId, ScrollUpId or ScrollDownId
};

// Decides a step from the window's AutoStepNo, drawing RandomBelow(76) for the entry and then
// RandomBelow(4): for a scroll its direction, for a strategy whether the step number is forced
// to 10 (on a 2). A number above 10 starts again at 0. The window sets AutoStepNo to the
// plan's, carries the step out (a strategy through RunStrategy with Automatic true, a scroll
// with the random form) and afterwards adds 1 to AutoStepNo.
AutoStepPlan PlanAutoStep(int autoStepNo);
