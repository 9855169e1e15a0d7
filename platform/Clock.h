// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clock service: millisecond ticks, the local time stamp and seconds since 1970.
// Tests install a fake with SetClock; everything else reads the system clock.

#include <cstdint>
#include <string>

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; unsigned 32-bit, wraps after about 49.7 days.
    virtual std::uint32_t TickCount() = 0;
    // Local date and time as "yyyymmddhhmmss".
    virtual std::string LocalTimeStamp() = 0;
    virtual std::int64_t SecondsSince1970() = 0;
    // Blocks the thread for the given time without spinning.
    virtual void Sleep(std::uint32_t ms) = 0;
};

Clock& CurrentClock();
// Installs a clock (not owned); null brings the system clock back.
void SetClock(Clock* clock);

inline std::uint32_t GetTickCount() {
    return CurrentClock().TickCount();
}
