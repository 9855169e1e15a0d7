// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/Countdown.h"

void Countdown::Start(int periodMs) {
    running_ = true;
    period_ = periodMs;
    elapsed_ = 0;
}

void Countdown::Stop() {
    running_ = false;
}

bool Countdown::Tick(int ms) {
    if (!running_) return false;
    elapsed_ += ms;
    if (elapsed_ < period_) return false;
    elapsed_ = 0;
    return true;
}
