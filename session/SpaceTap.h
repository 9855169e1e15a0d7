// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Space bar's tap rule: a single tap holds every animation and countdown for 2000 ms; a
// second tap within 1000 ms of the first stops everything, a later one only ends the hold.
// Times are millisecond tick counts that wrap; an age is their unsigned difference.
//
// In automatic mode the window also drops a running animation on every tap, before Tap.

#include <cstdint>

enum class SpaceTapResult {
    HoldStarted, // first tap: ticks are held from now on
    StopAll,     // second tap within 1000 ms: stop the timer, the animation and every mode
    HoldEnded,   // second tap later than that
};

class SpaceTap {
public:
    static constexpr std::uint32_t DoubleTapMs = 1000;
    static constexpr std::uint32_t HoldMs = 2000;

    SpaceTapResult Tap(std::uint32_t now);
    // Asked by every timer tick: true while a single tap holds it (the tick then does nothing);
    // the first tick after the hold ends clears the tap.
    bool Holds(std::uint32_t now);

    bool SpaceOnce = false;
    std::uint32_t SpaceTick = 0;
};
