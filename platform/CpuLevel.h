#pragma once
// The widest vector instructions the pixel kernels may use on this processor. Every kernel has
// a plain C++ form that runs anywhere; the wider forms give exactly the same bytes and are
// chosen at run time, so the program needs no special build flags.

#include <vector>

enum class CpuLevel { Plain, Sse41, Avx2 };

// The best level this processor offers, decided once. VELDRA_CPU_LEVEL=plain (or sse4.1)
// caps it, so the plain kernels can be run and tested on any machine.
CpuLevel ActiveCpuLevel();

// Every level this processor can run, Plain first, whatever the cap; tests compare each wider
// kernel with the plain one.
std::vector<CpuLevel> SupportedCpuLevels();

const char* CpuLevelName(CpuLevel level);
