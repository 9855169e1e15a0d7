// SPDX-License-Identifier: GPL-3.0-or-later
#include "AutoTable.h"

#include "Random.h"
#include "VDTransition.h"

AutoStepPlan PlanAutoStep(int autoStepNo) {
    AutoStepPlan plan{autoStepNo > MaxAutoStepNo ? 0 : autoStepNo, 0, 0, 0};
    plan.Entry = AutoTable[RandomBelow(AutoTableSize)];
    if (plan.Entry == AutoScrollEntry) {
        static constexpr int ScrollIds[] = {ScrollDownId, ScrollUpId, ScrollRightId, ScrollLeftId};
        plan.ScrollId = ScrollIds[RandomBelow(4)];
        return plan;
    }
    if (RandomBelow(4) == 2) plan.AutoStepNo = MaxAutoStepNo;
    plan.StrategyNo = plan.Entry;
    return plan;
}
