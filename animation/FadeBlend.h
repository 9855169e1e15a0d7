// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The byte blend of one soft-fade frame, in a plain form and in vector forms that give exactly
// the same bytes, one of which is chosen for the processor at run time.

#include "platform/CpuLevel.h"

#include <cstddef>
#include <cstdint>

// Frame k of 20 blends out = trunc(T * t + F * u + 0.5) for the bytes T (ending picture) and
// F (starting picture), with t = k / 20 and u = 1 - t each rounded to single precision. Times
// 20 that is n + 20 e, where n = k T + (20 - k) F + 10 is a whole number and
// e = T (t - k/20) + F (u - (20-k)/20) is the share of the rounding, far below 1/20. So
// out = n / 20 in integers, except that a multiple of 20 with a negative e lies just below that
// whole number: out = (n - (e < 0)) / 20 covers both, and never exceeds 255. Every weight of
// the fade is 0 or at least 1/20, so its rounding error is a whole multiple of 2^-26; scaled by
// 20 * 2^26 the errors are integers of at most 32, and the whole blend fits 16-bit lanes.
struct FadeWeights {
    std::int8_t to;       // k
    std::int8_t from;     // 20 - k
    std::int8_t toSlip;   // (20 t - k) * 2^26
    std::int8_t fromSlip; // (20 u - (20 - k)) * 2^26
};

constexpr int FadeFrames = 20;

// The weights of frame k, 0 <= k <= 20.
FadeWeights FadeWeightsOf(int frameNo);

// Blends n bytes of one row: out[i] from to[i] and from[i].
using FadeRowKernel = void (*)(std::uint8_t* out, const std::uint8_t* to, const std::uint8_t* from,
                               std::size_t n, FadeWeights w);

// The kernel for a level the processor supports.
FadeRowKernel FadeRowKernelFor(CpuLevel level);
