// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/Countdown.h"

// Adds up the spans between calls; Count and Rest both move seen_ on, so no span counts twice.
void Countdown::Start(int periodMs, std::uint32_t now) {
    running_ = true;
    period_ = periodMs;
    elapsed_ = 0;
    seen_ = now;
}

void Countdown::Stop() {
    running_ = false;
}

bool Countdown::Count(std::uint32_t now) {
    if (!running_) return false;
    // From 0xFFFFFFF0 to 0x10 is 32 ms.
    elapsed_ += int(now - seen_);
    seen_ = now;
    if (elapsed_ < period_) return false;
    elapsed_ = 0;
    return true;
}

void Countdown::Rest(std::uint32_t now) {
    seen_ = now;
}
