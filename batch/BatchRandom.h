#pragma once
// The random generator for one command. Strategies and animations reseed the generator from
// the clock's seconds as they start; with --seed N the batch tool answers those reseeds with N
// as well, so a run gives the same result whenever it is made.

#include "BatchArguments.h"
#include "Clock.h"

#include <cstdint>
#include <memory>

// A clock whose seconds since 1970 stay at the seed; ticks, time stamps and sleeps are the
// system clock's. Installs itself with the generator seeded, and removes itself again.
class SeedClock final : public Clock {
public:
    explicit SeedClock(std::uint32_t seed);
    ~SeedClock() override;
    SeedClock(const SeedClock&) = delete;
    SeedClock& operator=(const SeedClock&) = delete;

    std::uint32_t TickCount() override;
    std::string LocalTimeStamp() override;
    std::int64_t SecondsSince1970() override;
    void Sleep(std::uint32_t ms) override;

private:
    Clock& system_;
    std::uint32_t seed_;
};

// With --seed N (0 or more) a SeedClock for N; without it the generator is reseeded from the
// real clock and null is returned. Keep the result alive while the command runs.
std::unique_ptr<SeedClock> SetUpRandom(const Arguments& args);
