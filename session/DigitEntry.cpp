// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/DigitEntry.h"

// Pairs typed digits: 4 and then 2 within 2000 ms give 42, but after 2001 ms the 2 waits as a
// first digit.
std::optional<int> DigitEntry::Enter(int digit, std::uint32_t now) {
    if (!pending_ || now - FirstDigitTick > MaxAgeMs) {
        FirstDigit = digit;
        FirstDigitTick = now;
        pending_ = true;
        return std::nullopt;
    }
    const int number = FirstDigit * 10 + digit;
    FirstDigit = 0;
    FirstDigitTick = 0;
    pending_ = false;
    return number;
}
