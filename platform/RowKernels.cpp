#include "RowKernels.h"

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

#ifdef VELDRA_X86_KERNELS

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

// Eight pixels per shuffle, four in each 128-bit half.
__attribute__((target("avx2"))) void ScreenPixelsAvx2(std::uint32_t* out, const std::uint8_t* in,
                                                      std::size_t n) {
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                            1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    std::size_t i = 0;
    for (; i + 10 <= n; i += 8) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * i + 12));
        const __m256i eight = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_or_si256(_mm256_shuffle_epi8(eight, spread), opaque));
    }
    ScreenPixelsSse41(out + i, in + 3 * i, n - i);
}

#endif

} // namespace

ReversedPixelsKernel ReversedPixelsKernelFor(CpuLevel level) {
#ifdef VELDRA_X86_KERNELS
    // Reversing runs once per scroll, when its mirrored copy is made: 128-bit shuffles do.
    if (level >= CpuLevel::Sse41) return ReversedPixelsSse41;
#endif
    (void)level;
    return ReversedPixelsPlain;
}

ScreenPixelsKernel ScreenPixelsKernelFor(CpuLevel level) {
#ifdef VELDRA_X86_KERNELS
    if (level == CpuLevel::Avx2) return ScreenPixelsAvx2;
    if (level == CpuLevel::Sse41) return ScreenPixelsSse41;
#endif
    (void)level;
    return ScreenPixelsPlain;
}
