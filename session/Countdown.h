// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The countdown of a periodic mode (automatic composition, quick repeat, the slideshow): started
// with its period, fed the animation timer's interval on each tick that counts, and due once the
// milliseconds counted reach the period. Counting then starts again from zero; what a late tick
// overshot is not carried over, so a period is never shorter than asked.

class Countdown {
public:
    // Running from now, with nothing counted yet; also restarts a running countdown.
    void Start(int periodMs);
    void Stop();
    // Counts ms on a running countdown; true when the period is reached. A stopped countdown
    // counts nothing and is never due.
    bool Tick(int ms);

    bool Running() const { return running_; }
    int Elapsed() const { return elapsed_; }

private:
    bool running_ = false;
    int period_ = 0;
    int elapsed_ = 0;
};
