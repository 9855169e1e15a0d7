// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Two-digit strategy numbers typed on the keyboard: a digit completes a number when a first
// digit is pending and at most 2000 ms old; otherwise it becomes the pending first digit, so a
// first digit left alone longer is simply replaced by the next one. Times are millisecond tick
// counts that wrap; an age is their unsigned difference.

#include <cstdint>
#include <optional>

class DigitEntry {
public:
    static constexpr std::uint32_t MaxAgeMs = 2000;

    // The strategy number FirstDigit * 10 + digit when digit completes one (the entry is then
    // empty again), otherwise nothing.
    std::optional<int> Enter(int digit, std::uint32_t now);

    int FirstDigit = 0;
    std::uint32_t FirstDigitTick = 0;

private:
    // Kept apart from the tick: a tick count near zero (just after it wrapped) must not make
    // an empty entry look like a fresh first digit.
    bool pending_ = false;
};
