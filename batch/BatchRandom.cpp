// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchRandom.h"

#include "platform/Files.h"
#include "platform/Random.h"

std::optional<std::uint32_t> SeedOption(const Arguments& args) {
    if (!args.values.count("--seed")) return std::nullopt;
    const int seed = IntegerOption(args, "--seed", 0);
    if (seed < 0) throw UsageProblem("--seed must be 0 or more");
    return std::uint32_t(seed);
}

std::uint32_t PictureSeed(std::uint32_t seed, const std::string& inputName) {
    // FNV-1a over the name, then the seed stirred in with a multiply-xorshift finish so that
    // neighbouring seeds and names give unrelated sequences.
    std::uint32_t hash = 2166136261u;
    for (const char c : ExtractFileName(inputName))
        hash = (hash ^ std::uint8_t(c)) * 16777619u;
    std::uint32_t mixed = hash ^ (seed * 0x9e3779b9u);
    mixed ^= mixed >> 16;
    mixed *= 0x85ebca6bu;
    mixed ^= mixed >> 13;
    mixed *= 0xc2b2ae35u;
    mixed ^= mixed >> 16;
    return mixed;
}

RandomScope::RandomScope(std::optional<std::uint32_t> seed) {
    FixRandomSeed(seed);
    if (!seed) Randomize();
}

RandomScope::~RandomScope() {
    FixRandomSeed(std::nullopt);
}
