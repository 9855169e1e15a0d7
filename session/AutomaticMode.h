// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Automatic mode: a step every 3000 ms counted while no animation runs, each drawn from the
// automatic table, with transitions on while it runs and the switch put back as it was after.
// It says when a step is due and what the step is; the session carries it out.

#include "session/AutoTable.h"
#include "session/Countdown.h"

#include <cstdint>

class AutomaticMode {
public:
    static constexpr int PeriodMs = 3000;

    // Running from now, the steps numbered from 0 and the random numbers reseeded; useTrans is
    // the transitions switch as the mode found it.
    void Start(bool useTrans, std::uint32_t now);
    // Returns the transitions switch to put back.
    bool Stop();
    bool Running() const { return countdown_.Running(); }
    // A tick at now that counts; true when a step is due.
    bool Due(std::uint32_t now) { return countdown_.Count(now); }
    void Rest(std::uint32_t now) { countdown_.Rest(now); }

    // The next step; StepNo is the plan's while it is carried out.
    AutoStepPlan PlanStep();
    // The step was carried out: the next one has the next number.
    void StepDone() { ++stepNo_; }
    // The step number every animation starts with, in the mode and out of it.
    int StepNo() const { return stepNo_; }

private:
    Countdown countdown_;
    int stepNo_ = 0;
    bool foundUseTrans_ = false;
};
