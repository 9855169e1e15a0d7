// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's pseudo-random generator. Each thread has its own, so that workers running
// strategies side by side never share or disturb each other's sequence; the window's one thread
// sees one generator.

#include <cstdint>
#include <optional>

// Reseeds this thread's generator from the clock in whole seconds (two reseeds within one second
// give the same sequence), or from the thread's fixed seed when one is set.
void Randomize();
// A fixed seed, for tests and the batch tool.
void SetRandomSeed(std::uint32_t seed);
// Seeds this thread's generator and makes every later Randomize on this thread take the same
// seed instead of the clock's seconds; nullopt gives the reseeds back to the clock.
void FixRandomSeed(std::optional<std::uint32_t> seed);
// 0 when n is 0, otherwise a 31-bit pseudo-random value modulo n.
int RandomBelow(int n);
