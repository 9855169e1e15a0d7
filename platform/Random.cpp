#include "Random.h"

#include "Clock.h"

#include <random>

namespace {
std::mt19937& Generator() {
    static std::mt19937 generator(5489u);
    return generator;
}
} // namespace

void Randomize() {
    Generator().seed(std::uint32_t(CurrentClock().SecondsSince1970()));
}

void SetRandomSeed(std::uint32_t seed) {
    Generator().seed(seed);
}

int RandomBelow(int n) {
    const int value = int(Generator()() >> 1);
    return n <= 0 ? 0 : value % n;
}
