// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/AutoTable.h"

#include "platform/Random.h"
#include "strategies/StrategyTable.h"

#include <vector>

// Builds the weighted table on the first call and draws automatic steps from it. A number's weight
// is how often it stands there, so a row of weight 3 gives three entries.
std::span<const int> AutoTable() {
    static const std::vector<int> table = [] {
        std::vector<int> entries;
        for (const StrategyRow& row : StrategyRows())
            entries.insert(entries.end(), std::size_t(row.autoWeight), row.number);
        entries.insert(entries.end(), std::size_t(AutoScrollWeight), AutoScrollEntry);
        return entries;
    }();
    return table;
}

AutoStepPlan PlanAutoStep(int autoStepNo) {
    // A step number of 10 is kept, while 11 becomes 0.
    AutoStepPlan plan{autoStepNo > MaxAutoStepNo ? 0 : autoStepNo, 0, 0, ScrollDirection::None};
    const std::span<const int> table = AutoTable();
    plan.Entry = table[std::size_t(RandomBelow(int(table.size())))];
    if (plan.Entry == AutoScrollEntry) {
        static constexpr ScrollDirection Scrolls[] = {ScrollDirection::Down, ScrollDirection::Up,
                                                      ScrollDirection::Right,
                                                      ScrollDirection::Left};
        plan.Scroll = Scrolls[RandomBelow(4)];
        // A scroll keeps StrategyNo 0 and skips the draw below.
        return plan;
    }
    // A step forced to 10 becomes 11 once it is done, so the plan after it starts again at 0.
    if (RandomBelow(4) == 2) plan.AutoStepNo = MaxAutoStepNo;
    plan.StrategyNo = plan.Entry;
    return plan;
}
