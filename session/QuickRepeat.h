// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Quick mode: the current strategy again every 2000 ms, counted while no animation runs. It says
// when the repeat is due; the session runs it.

#include "session/Countdown.h"

#include <cstdint>

class QuickRepeat {
public:
    static constexpr int PeriodMs = 2000;

    void Start(std::uint32_t now) { countdown_.Start(PeriodMs, now); }
    void Stop() { countdown_.Stop(); }
    bool Running() const { return countdown_.Running(); }
    // A tick at now that counts; true when the repeat is due.
    bool Due(std::uint32_t now) { return countdown_.Count(now); }
    void Rest(std::uint32_t now) { countdown_.Rest(now); }

private:
    Countdown countdown_;
};
