// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RowKernels.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELDRA_X86_KERNELS 1
#endif

namespace {

void ReversedPixelsPlain(std::uint8_t* out, const std::uint8_t* in, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i, out += 3, in -= 3) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
    }
}

void ScreenPixelsPlain(std::uint32_t* out, const std::uint8_t* in, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i, in += 3)
        out[i] = 0xFF000000u | (std::uint32_t(in[2]) << 16) | (std::uint32_t(in[1]) << 8) | in[0];
}

// The rounded quotient through a reciprocal, corrected to the exact integer one: n and every
// product stay far below 2^53, where doubles hold whole numbers exactly.
void HalftoneRowPlain(std::uint8_t* out, const std::uint32_t* sums, const int* start,
                      const std::uint16_t* weight, int taps, const std::uint32_t* colTotal,
                      std::uint32_t rowTotal, int n) {
    for (int i = 0; i < n; ++i, weight += taps) {
        std::uint32_t b = 0, g = 0, r = 0;
        const std::uint32_t* p = sums + std::size_t(start[i]) * 3;
        for (int t = 0; t < taps; ++t, p += 3) {
            b += weight[t] * p[0];
            g += weight[t] * p[1];
            r += weight[t] * p[2];
        }
        const std::int64_t divisor = std::int64_t(rowTotal) * colTotal[i];
        const double inverse = 1.0 / double(divisor);
        for (const std::uint32_t sum : {b, g, r}) {
            const std::int64_t rounded = std::int64_t(sum) + divisor / 2;
            std::int64_t q = std::int64_t(double(rounded) * inverse);
            if (q * divisor > rounded)
                --q;
            else if ((q + 1) * divisor <= rounded)
                ++q;
            *out++ = std::uint8_t(std::min<std::int64_t>(q, 255));
        }
    }
}

// The sums loops are written once, inlined into each form and vectorised by the compiler for
// that form's instructions; their integer results cannot differ.
[[gnu::always_inline]] inline void RowSums(std::uint32_t* a, const std::uint8_t* in,
                                           std::uint16_t wgt, std::size_t n, bool first) {
    if (first)
        for (std::size_t i = 0; i < n; ++i)
            a[i] = std::uint16_t(in[i] * wgt);
    else
        for (std::size_t i = 0; i < n; ++i)
            a[i] += std::uint16_t(in[i] * wgt);
}

[[gnu::always_inline]] inline void TwoRowSums(std::uint32_t* a, const std::uint8_t* in,
                                              std::uint16_t wgt, const std::uint8_t* in2,
                                              std::uint16_t wgt2, std::size_t n, bool first) {
    if (first)
        for (std::size_t i = 0; i < n; ++i)
            a[i] = std::uint32_t(std::uint16_t(in[i] * wgt)) + std::uint16_t(in2[i] * wgt2);
    else
        for (std::size_t i = 0; i < n; ++i)
            a[i] += std::uint32_t(std::uint16_t(in[i] * wgt)) + std::uint16_t(in2[i] * wgt2);
}

void RowSumsPlain(std::uint32_t* a, const std::uint8_t* in, std::uint16_t wgt, std::size_t n,
                  bool first) {
    RowSums(a, in, wgt, n, first);
}

void TwoRowSumsPlain(std::uint32_t* a, const std::uint8_t* in, std::uint16_t wgt,
                     const std::uint8_t* in2, std::uint16_t wgt2, std::size_t n, bool first) {
    TwoRowSums(a, in, wgt, in2, wgt2, n, first);
}

#ifdef VELDRA_X86_KERNELS

__attribute__((target("avx2"))) void RowSumsAvx2(std::uint32_t* a, const std::uint8_t* in,
                                                 std::uint16_t wgt, std::size_t n, bool first) {
    RowSums(a, in, wgt, n, first);
}

__attribute__((target("avx2"))) void TwoRowSumsAvx2(std::uint32_t* a, const std::uint8_t* in,
                                                    std::uint16_t wgt, const std::uint8_t* in2,
                                                    std::uint16_t wgt2, std::size_t n, bool first) {
    TwoRowSums(a, in, wgt, in2, wgt2, n, first);
}

// Five pixels per shuffle. The load covers the five source pixels and the byte after them, the
// store the five target pixels and the byte after them; so the first pixel (whose next byte
// may lie beyond the source) and the last (whose next byte belongs to someone else) are copied
// one by one.
__attribute__((target("sse4.1"))) void ReversedPixelsSse41(std::uint8_t* out,
                                                           const std::uint8_t* in, std::size_t n) {
    if (n < 7) return ReversedPixelsPlain(out, in, n);
    const __m128i reverse = _mm_setr_epi8(12, 13, 14, 9, 10, 11, 6, 7, 8, 3, 4, 5, 0, 1, 2, 15);
    ReversedPixelsPlain(out, in, 1);
    std::size_t i = 1;
    for (; i + 6 <= n; i += 5) {
        const __m128i five =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(in - 3 * std::ptrdiff_t(i + 4)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * i), _mm_shuffle_epi8(five, reverse));
    }
    ReversedPixelsPlain(out + 3 * i, in - 3 * std::ptrdiff_t(i), n - i);
}

// Four pixels per shuffle; the load reads four bytes past them, so the last pixels are
// converted one by one.
__attribute__((target("sse4.1"))) void ScreenPixelsSse41(std::uint32_t* out, const std::uint8_t* in,
                                                         std::size_t n) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    std::size_t i = 0;
    for (; i + 6 <= n; i += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_or_si128(_mm_shuffle_epi8(four, spread), opaque));
    }
    ScreenPixelsPlain(out + i, in + 3 * i, n - i);
}

// Eight pixels per shuffle, four in each 128-bit half. The stores pass by the cache: the screen
// buffer is read next by the display server, not by this program, so fetching its lines first
// only doubles the traffic. They start at the first 32-byte boundary of the row.
__attribute__((target("avx2"))) void ScreenPixelsAvx2(std::uint32_t* out, const std::uint8_t* in,
                                                      std::size_t n) {
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                            1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    std::size_t i = std::min(n, (32 - (reinterpret_cast<std::uintptr_t>(out) & 31)) % 32 / 4);
    ScreenPixelsPlain(out, in, i);
    for (; i + 10 <= n; i += 8) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * i + 12));
        const __m256i eight = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_or_si256(_mm256_shuffle_epi8(eight, spread), opaque));
    }
    _mm_sfence();
    ScreenPixelsSse41(out + i, in + 3 * i, n - i);
}

// The three channels of a pixel in one register: one multiply-add a tap, one division of doubles,
// which hold every value involved exactly. Every pixel takes the same number of taps, so the
// loop over them never mispredicts.
__attribute__((target("avx2"))) void HalftoneRowAvx2(std::uint8_t* out, const std::uint32_t* sums,
                                                     const int* start, const std::uint16_t* weight,
                                                     int taps, const std::uint32_t* colTotal,
                                                     std::uint32_t rowTotal, int n) {
    const __m128i signBit = _mm_set1_epi32(int(0x80000000u));
    const __m256d most = _mm256_set1_pd(255.0);
    for (int i = 0; i < n; ++i, weight += taps) {
        __m128i sum = _mm_setzero_si128();
        const std::uint32_t* p = sums + std::size_t(start[i]) * 3;
        for (int t = 0; t < taps; ++t, p += 3) {
            const __m128i pixel = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            sum = _mm_add_epi32(sum, _mm_mullo_epi32(pixel, _mm_set1_epi32(weight[t])));
        }
        const std::int64_t divisor = std::int64_t(rowTotal) * colTotal[i];
        const __m256d d = _mm256_set1_pd(double(divisor));
        // Unsigned sums through the signed conversion: flip the top bit, add it back as 2^31.
        const __m256d rounded = _mm256_add_pd(_mm256_cvtepi32_pd(_mm_xor_si128(sum, signBit)),
                                              _mm256_set1_pd(2147483648.0 + double(divisor / 2)));
        // Below a whole number k, rounded / d lies at least 1 / d under it, far more than the
        // rounding of a division of whole numbers below 2^53 can cover: the floor is exact.
        const __m256d q = _mm256_floor_pd(_mm256_div_pd(rounded, d));
        const __m128i bytes = _mm256_cvttpd_epi32(_mm256_min_pd(q, most));
        const std::uint32_t packed = std::uint32_t(
            _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packus_epi32(bytes, bytes), bytes)));
        std::memcpy(out, &packed, 3);
        out += 3;
    }
}

#endif

} // namespace

HalftoneRowKernel HalftoneRowKernelFor(CpuLevel level) {
#ifdef VELDRA_X86_KERNELS
    if (level >= CpuLevel::Avx2) return HalftoneRowAvx2;
#endif
    (void)level;
    return HalftoneRowPlain;
}

ReversedPixelsKernel ReversedPixelsKernelFor(CpuLevel level) {
#ifdef VELDRA_X86_KERNELS
    // Reversing runs once per scroll, when its strip is made: 128-bit shuffles do.
    if (level >= CpuLevel::Sse41) return ReversedPixelsSse41;
#endif
    (void)level;
    return ReversedPixelsPlain;
}

ScreenPixelsKernel ScreenPixelsKernelFor(CpuLevel level) {
#ifdef VELDRA_X86_KERNELS
    if (level >= CpuLevel::Avx2) return ScreenPixelsAvx2;
    if (level == CpuLevel::Sse41) return ScreenPixelsSse41;
#endif
    (void)level;
    return ScreenPixelsPlain;
}

RowSumsKernel RowSumsKernelFor(CpuLevel level) {
#ifdef VELDRA_X86_KERNELS
    if (level >= CpuLevel::Avx2) return RowSumsAvx2;
#endif
    (void)level;
    return RowSumsPlain;
}

TwoRowSumsKernel TwoRowSumsKernelFor(CpuLevel level) {
#ifdef VELDRA_X86_KERNELS
    if (level >= CpuLevel::Avx2) return TwoRowSumsAvx2;
#endif
    (void)level;
    return TwoRowSumsPlain;
}
