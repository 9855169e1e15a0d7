#pragma once
// The program's one pseudo-random generator.

#include <cstdint>

// Reseeds from the clock in whole seconds: two reseeds within one second give the same sequence.
void Randomize();
// A fixed seed, for tests and the batch tool.
void SetRandomSeed(std::uint32_t seed);
// 0 when n is 0, otherwise a 31-bit pseudo-random value modulo n.
int RandomBelow(int n);
