// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/AutomaticMode.h"

#include "platform/Random.h"

// The step number runs from PlanStep through StepDone to the next PlanStep, and Stop leaves it, so
// StepNo still answers afterwards.
void AutomaticMode::Start(bool useTrans, std::uint32_t now) {
    foundUseTrans_ = useTrans;
    countdown_.Start(PeriodMs, now);
    Randomize();
    stepNo_ = 0;
}

bool AutomaticMode::Stop() {
    countdown_.Stop();
    return foundUseTrans_;
}

AutoStepPlan AutomaticMode::PlanStep() {
    const AutoStepPlan plan = PlanAutoStep(stepNo_);
    stepNo_ = plan.AutoStepNo;
    return plan;
}
