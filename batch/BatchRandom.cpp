#include "BatchRandom.h"

#include "Random.h"

SeedClock::SeedClock(std::uint32_t seed) : system_(CurrentClock()), seed_(seed) {
    SetClock(this);
    SetRandomSeed(seed);
}

SeedClock::~SeedClock() {
    SetClock(nullptr);
}

std::uint32_t SeedClock::TickCount() {
    return system_.TickCount();
}

std::string SeedClock::LocalTimeStamp() {
    return system_.LocalTimeStamp();
}

std::int64_t SeedClock::SecondsSince1970() {
    return seed_;
}

void SeedClock::Sleep(std::uint32_t ms) {
    system_.Sleep(ms);
}

std::unique_ptr<SeedClock> SetUpRandom(const Arguments& args) {
    if (!args.values.count("--seed")) {
        Randomize();
        return nullptr;
    }
    const int seed = IntegerOption(args, "--seed", 0);
    if (seed < 0) throw UsageProblem("--seed must be 0 or more");
    return std::make_unique<SeedClock>(std::uint32_t(seed));
}
