// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/SpaceTap.h"

// A flag and the first tap's tick serve both methods: Tap flips the flag, Holds clears it once the
// hold expires.
SpaceTapResult SpaceTap::Tap(std::uint32_t now) {
    if (SpaceOnce) {
        SpaceOnce = false;
        // Exactly 1000 ms still stops everything; 1001 only ends the hold.
        return now - SpaceTick <= DoubleTapMs ? SpaceTapResult::StopAll : SpaceTapResult::HoldEnded;
    }
    SpaceOnce = true;
    SpaceTick = now;
    return SpaceTapResult::HoldStarted;
}

bool SpaceTap::Holds(std::uint32_t now) {
    if (!SpaceOnce) return false;
    if (now - SpaceTick <= HoldMs) return true;
    SpaceOnce = false;
    return false;
}
