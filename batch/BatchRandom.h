// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The random generator for one picture. Strategies and animations reseed the generator from the
// clock's seconds as they start; with --seed N the thread's generator takes N for those reseeds
// instead, so a run gives the same result whenever it is made. Each worker thread has its own
// generator, so pictures made side by side never share random numbers.

#include "batch/BatchArguments.h"

#include <cstdint>
#include <optional>
#include <string>

// The --seed value (0 or more); nullopt when not given.
std::optional<std::uint32_t> SeedOption(const Arguments& args);

// The seed of one picture among several: drawn from the run's seed and the input's file name
// (without its folder), so the result does not depend on the order of work or the thread.
std::uint32_t PictureSeed(std::uint32_t seed, const std::string& inputName);

// For its lifetime this thread's reseeds take seed; without one the generator is reseeded from
// the clock once and the reseeds follow the clock.
class RandomScope {
public:
    explicit RandomScope(std::optional<std::uint32_t> seed);
    ~RandomScope();
    RandomScope(const RandomScope&) = delete;
    RandomScope& operator=(const RandomScope&) = delete;
};
