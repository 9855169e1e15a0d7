// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/PeriodicModes.h"

// Joins the three modes so that a tick yields at most one step, composing modes before the
// slideshow. Starting any mode ends the pause.
bool PeriodicModes::AnyRunning() const {
    return automatic_.Running() || quick_.Running() || slides_.Running();
}

void PeriodicModes::StartAutomatic(bool useTrans, std::uint32_t now) {
    quick_.Stop();
    automatic_.Start(useTrans, now);
    paused_ = false;
}

void PeriodicModes::StartQuick(std::uint32_t now) {
    quick_.Start(now);
    paused_ = false;
}

void PeriodicModes::StartSlideshow(bool random, std::uint32_t now) {
    slides_.Start(random, now);
    paused_ = false;
}

void PeriodicModes::Rest(std::uint32_t now) {
    automatic_.Rest(now);
    quick_.Rest(now);
    slides_.Rest(now);
}

bool PeriodicModes::Held(std::uint32_t now) {
    if (!space_.Holds(now)) return false;
    // Without this, the first tick after the hold would count the whole hold at once.
    Rest(now);
    return true;
}

PeriodicStep PeriodicModes::Due(std::uint32_t now, bool canRepeat) {
    // While automatic mode runs, quick mode is not asked at all. The slideshow is asked only when
    // no composing step is due.
    if (automatic_.Running()) {
        if (automatic_.Due(now)) return PeriodicStep::Automatic;
    } else if (quick_.Running() && canRepeat) {
        if (quick_.Due(now)) return PeriodicStep::QuickRepeat;
    }
    return slides_.Due(now) ? PeriodicStep::NextSlide : PeriodicStep::None;
}
