// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole-row pixel kernels, each in a plain form and in vector forms that give exactly the same
// bytes; the form for a level is picked once per frame, never per pixel.

#include "platform/CpuLevel.h"

#include <cstddef>
#include <cstdint>

// Copies n pixels of three bytes in reverse order: out pixel i is in pixel -i, so `in` points
// at the last pixel of the source run, which is read backwards.
using ReversedPixelsKernel = void (*)(std::uint8_t* out, const std::uint8_t* in, std::size_t n);
ReversedPixelsKernel ReversedPixelsKernelFor(CpuLevel level);

// Turns n blue-green-red pixels into 32-bit screen pixels 0xffRRGGBB.
using ScreenPixelsKernel = void (*)(std::uint32_t* out, const std::uint8_t* in, std::size_t n);
ScreenPixelsKernel ScreenPixelsKernelFor(CpuLevel level);

// One target row of the halftone fit from the weighted sums of its source rows: target pixel i
// adds the sums of the source pixels start[i] .. start[i] + taps - 1, weighted by
// weight[i * taps] .. weight[i * taps + taps - 1] (zero beyond a pixel's own taps), divides by
// rowTotal * colTotal[i], rounded, and stores at most 255. sums holds three values a pixel and
// one more that is read but never counted. Every weighted sum stays below 2^32.
using HalftoneRowKernel = void (*)(std::uint8_t* out, const std::uint32_t* sums, const int* start,
                                   const std::uint16_t* weight, int taps,
                                   const std::uint32_t* colTotal, std::uint32_t rowTotal, int n);
HalftoneRowKernel HalftoneRowKernelFor(CpuLevel level);

// The vertical pass of the halftone fit: adds the n source bytes at `in`, each times wgt, to the
// sums at `a`, or sets the sums to them when first is true. Every product stays below 2^16.
using RowSumsKernel = void (*)(std::uint32_t* a, const std::uint8_t* in, std::uint16_t wgt,
                               std::size_t n, bool first);
RowSumsKernel RowSumsKernelFor(CpuLevel level);

// The same for two source rows at once, so the sums are read and written half as often.
using TwoRowSumsKernel = void (*)(std::uint32_t* a, const std::uint8_t* in, std::uint16_t wgt,
                                  const std::uint8_t* in2, std::uint16_t wgt2, std::size_t n,
                                  bool first);
TwoRowSumsKernel TwoRowSumsKernelFor(CpuLevel level);

// Asks the processor to bring n bytes from p into its caches ahead of use.
inline void PrefetchBytes(const std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; i += 64)
        __builtin_prefetch(p + i);
}
