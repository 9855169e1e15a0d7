// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The widest vector instructions the pixel kernels may use on this processor. Every kernel has
// a plain C++ form that runs anywhere; the wider forms give exactly the same bytes and are
// chosen at run time, so the program needs no special build flags.

#include <vector>

// Avx512 is AVX-512 with its byte and word instructions (BW); kernels without a form of their
// own for it run their AVX2 form.
enum class CpuLevel { Plain, Sse41, Avx2, Avx512 };

// The best level this processor offers, decided once. VELDRA_CPU_LEVEL=plain (or sse4.1, avx2)
// caps it, so the narrower kernels can be run and tested on any machine.
CpuLevel ActiveCpuLevel();

// Every level this processor can run, Plain first, whatever the cap; tests compare each wider
// kernel with the plain one.
std::vector<CpuLevel> SupportedCpuLevels();

const char* CpuLevelName(CpuLevel level);
