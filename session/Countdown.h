// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The countdown of a periodic mode (automatic composition, quick repeat, the slideshow): started
// with its period, and due once the time counted reaches the period. Times are the millisecond
// tick counts of the one clock, which wrap; a span is their unsigned difference. A tick that
// counts adds the time since the countdown last saw the clock; time the owner rests (a tick
// that does not count, the timer stopped) is left out. Counting then starts again from zero;
// what a late tick overshot is not carried over, so a period is never shorter than asked.

#include <cstdint>

class Countdown {
public:
    // Running from now, with nothing counted yet; also restarts a running countdown.
    void Start(int periodMs, std::uint32_t now);
    void Stop();
    // Counts the time up to now on a running countdown; true when the period is reached. A
    // stopped countdown counts nothing and is never due.
    bool Count(std::uint32_t now);
    // The time up to now does not count.
    void Rest(std::uint32_t now);

    bool Running() const { return running_; }
    int Elapsed() const { return elapsed_; }

private:
    bool running_ = false;
    int period_ = 0;
    int elapsed_ = 0;
    std::uint32_t seen_ = 0;
};
