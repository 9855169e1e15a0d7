// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Random.h"

#include "platform/Clock.h"

#include <random>

namespace {
thread_local std::mt19937 generator(5489u);
thread_local std::optional<std::uint32_t> fixedSeed;
} // namespace

void Randomize() {
    generator.seed(fixedSeed ? *fixedSeed : std::uint32_t(CurrentClock().SecondsSince1970()));
}

void SetRandomSeed(std::uint32_t seed) {
    generator.seed(seed);
}

void FixRandomSeed(std::optional<std::uint32_t> seed) {
    fixedSeed = seed;
    // Clearing the fixed seed leaves the generator where it stands until the next Randomize.
    if (seed) generator.seed(*seed);
}

int RandomBelow(int n) {
    // Drawn before n is looked at, so even RandomBelow(0) advances the sequence; the shift keeps
    // the int from being negative.
    const int value = int(generator() >> 1);
    return n <= 0 ? 0 : value % n;
}
