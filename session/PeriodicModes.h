// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The periodic modes of a run together: automatic mode, quick mode and the slideshow, each with
// its countdown, the Space bar's hold over them and the pause. It says what is due on a tick;
// the session carries it out and switches the modes.

#include "session/AutomaticMode.h"
#include "session/QuickRepeat.h"
#include "session/Slideshow.h"
#include "session/SpaceTap.h"

#include <cstdint>

// What a tick has due.
enum class PeriodicStep {
    None,
    Automatic,   // automatic mode's next step
    QuickRepeat, // the current strategy again
    NextSlide,   // the slideshow's next picture
};

class PeriodicModes {
public:
    AutomaticMode& Automatic() { return automatic_; }
    const AutomaticMode& Automatic() const { return automatic_; }
    QuickRepeat& Quick() { return quick_; }
    const QuickRepeat& Quick() const { return quick_; }
    Slideshow& Slides() { return slides_; }
    const Slideshow& Slides() const { return slides_; }
    bool AnyRunning() const;

    // Each mode running from now, the pause ended. Automatic mode stops quick mode; useTrans is
    // the transitions switch as it finds it.
    void StartAutomatic(bool useTrans, std::uint32_t now);
    void StartQuick(std::uint32_t now);
    void StartSlideshow(bool random, std::uint32_t now);

    // The time up to now counts in no countdown.
    void Rest(std::uint32_t now);
    // Asked first by every tick: true while a single tap of the Space bar holds it, and the
    // time held does not count.
    bool Held(std::uint32_t now);
    SpaceTapResult TapSpace(std::uint32_t now) { return space_.Tap(now); }
    // What is due on a tick at now that counts (no animation runs): automatic mode's step, or
    // quick mode's repeat when there is a strategy to repeat (canRepeat), or else the next
    // slide. A tick that composes a picture leaves the slideshow's count as it was.
    PeriodicStep Due(std::uint32_t now, bool canRepeat);

    bool Paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }

private:
    AutomaticMode automatic_;
    QuickRepeat quick_;
    Slideshow slides_;
    SpaceTap space_;
    bool paused_ = false;
};
