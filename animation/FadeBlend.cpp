// SPDX-License-Identifier: GPL-3.0-or-later
#include "animation/FadeBlend.h"

#include <cmath>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELDRA_X86_KERNELS 1
#endif

FadeWeights FadeWeightsOf(int frameNo) {
    const float t = float(double(frameNo) / FadeFrames);
    const float u = 1.0f - t;
    const double scale = std::ldexp(1.0, 26);
    return {std::int8_t(frameNo), std::int8_t(FadeFrames - frameNo),
            std::int8_t((double(t) * FadeFrames - frameNo) * scale),
            std::int8_t((double(u) * FadeFrames - (FadeFrames - frameNo)) * scale)};
}

namespace {

// Two bytes of a multiply-add operand: low for the ending picture, high for the starting one.
std::int16_t BytePair(std::int8_t low, std::int8_t high) {
    return std::int16_t(std::uint16_t(std::uint8_t(high) << 8 | std::uint8_t(low)));
}

void FadeRowPlain(std::uint8_t* out, const std::uint8_t* to, const std::uint8_t* from,
                  std::size_t n, FadeWeights w) {
    const std::int16_t toWeight = w.to, fromWeight = w.from;
    const std::int16_t toSlip = w.toSlip, fromSlip = w.fromSlip;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int16_t T = to[i], F = from[i];
        const std::int16_t sum = std::int16_t(T * toWeight + F * fromWeight + FadeFrames / 2);
        const std::int16_t below = std::int16_t(T * toSlip + F * fromSlip) < 0;
        out[i] = std::uint8_t(std::uint16_t(sum - below) / FadeFrames);
    }
}

#ifdef VELDRA_X86_KERNELS

// Two input streams and one output outrun the processor's own prefetching; asking for the
// bytes a kilobyte ahead took a 1080p frame from about 3.5 to 3 copies' time here. A prefetch
// past the end of a picture is harmless, but a pointer may not point there: the address is
// formed as a number.
constexpr std::size_t PrefetchAhead = 1024;

inline const char* Ahead(const std::uint8_t* p) {
    return reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(p) + PrefetchAhead);
}

// n / 20 for 0 <= n <= 5110 as the high half of n * 3277: the excess n * 4 / 65536 / 20 stays
// below the 1/20 gap to the next whole number.
constexpr std::int16_t DivideBy20 = 3277;

// Both bytes of each (T, F) pair go through one multiply-add for the sum and one for the
// rounding share, whose sign is all that counts.
__attribute__((target("sse4.1"))) __m128i FadeLanes(__m128i pairs, __m128i weights, __m128i slips) {
    const __m128i sum =
        _mm_add_epi16(_mm_maddubs_epi16(pairs, weights), _mm_set1_epi16(FadeFrames / 2));
    const __m128i below = _mm_cmplt_epi16(_mm_maddubs_epi16(pairs, slips), _mm_setzero_si128());
    return _mm_mulhi_epu16(_mm_add_epi16(sum, below), _mm_set1_epi16(DivideBy20));
}

__attribute__((target("sse4.1"))) void FadeRowSse41(std::uint8_t* out, const std::uint8_t* to,
                                                    const std::uint8_t* from, std::size_t n,
                                                    FadeWeights w) {
    const __m128i weights = _mm_set1_epi16(BytePair(w.to, w.from));
    const __m128i slips = _mm_set1_epi16(BytePair(w.toSlip, w.fromSlip));
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        _mm_prefetch(Ahead(to + i), _MM_HINT_T0);
        _mm_prefetch(Ahead(from + i), _MM_HINT_T0);
        const __m128i T = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        const __m128i F = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i low = FadeLanes(_mm_unpacklo_epi8(T, F), weights, slips);
        const __m128i high = FadeLanes(_mm_unpackhi_epi8(T, F), weights, slips);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
    FadeRowPlain(out + i, to + i, from + i, n - i, w);
}

__attribute__((target("avx2"))) __m256i FadeLanes(__m256i pairs, __m256i weights, __m256i slips) {
    const __m256i sum =
        _mm256_add_epi16(_mm256_maddubs_epi16(pairs, weights), _mm256_set1_epi16(FadeFrames / 2));
    const __m256i below =
        _mm256_cmpgt_epi16(_mm256_setzero_si256(), _mm256_maddubs_epi16(pairs, slips));
    return _mm256_mulhi_epu16(_mm256_add_epi16(sum, below), _mm256_set1_epi16(DivideBy20));
}

// Unpacking and packing both work within 128-bit halves, so the bytes come back in order.
__attribute__((target("avx2"))) void FadeRowAvx2(std::uint8_t* out, const std::uint8_t* to,
                                                 const std::uint8_t* from, std::size_t n,
                                                 FadeWeights w) {
    const __m256i weights = _mm256_set1_epi16(BytePair(w.to, w.from));
    const __m256i slips = _mm256_set1_epi16(BytePair(w.toSlip, w.fromSlip));
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        _mm_prefetch(Ahead(to + i), _MM_HINT_T0);
        _mm_prefetch(Ahead(from + i), _MM_HINT_T0);
        const __m256i T = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i));
        const __m256i F = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        const __m256i low = FadeLanes(_mm256_unpacklo_epi8(T, F), weights, slips);
        const __m256i high = FadeLanes(_mm256_unpackhi_epi8(T, F), weights, slips);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(low, high));
    }
    FadeRowSse41(out + i, to + i, from + i, n - i, w);
}

__attribute__((target("avx512bw"))) __m512i FadeLanes(__m512i pairs, __m512i weights,
                                                      __m512i slips) {
    const __m512i sum =
        _mm512_add_epi16(_mm512_maddubs_epi16(pairs, weights), _mm512_set1_epi16(FadeFrames / 2));
    const __mmask32 below = _mm512_movepi16_mask(_mm512_maddubs_epi16(pairs, slips));
    return _mm512_mulhi_epu16(_mm512_mask_sub_epi16(sum, below, sum, _mm512_set1_epi16(1)),
                              _mm512_set1_epi16(DivideBy20));
}

// Half the instructions of the AVX2 form for the same bytes; below the memory's pace on one
// core, those instructions are what a frame waits for.
__attribute__((target("avx512bw"))) void FadeRowAvx512(std::uint8_t* out, const std::uint8_t* to,
                                                       const std::uint8_t* from, std::size_t n,
                                                       FadeWeights w) {
    const __m512i weights = _mm512_set1_epi16(BytePair(w.to, w.from));
    const __m512i slips = _mm512_set1_epi16(BytePair(w.toSlip, w.fromSlip));
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        _mm_prefetch(Ahead(to + i), _MM_HINT_T0);
        _mm_prefetch(Ahead(from + i), _MM_HINT_T0);
        const __m512i T = _mm512_loadu_si512(to + i);
        const __m512i F = _mm512_loadu_si512(from + i);
        const __m512i low = FadeLanes(_mm512_unpacklo_epi8(T, F), weights, slips);
        const __m512i high = FadeLanes(_mm512_unpackhi_epi8(T, F), weights, slips);
        _mm512_storeu_si512(out + i, _mm512_packus_epi16(low, high));
    }
    FadeRowAvx2(out + i, to + i, from + i, n - i, w);
}

#endif

} // namespace

FadeRowKernel FadeRowKernelFor(CpuLevel level) {
#ifdef VELDRA_X86_KERNELS
    if (level == CpuLevel::Avx512) return FadeRowAvx512;
    if (level == CpuLevel::Avx2) return FadeRowAvx2;
    if (level == CpuLevel::Sse41) return FadeRowSse41;
#endif
    (void)level;
    return FadeRowPlain;
}
