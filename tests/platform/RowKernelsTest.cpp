// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RowKernels.h"
#include "imagelib/ScreenPixels.h"
#include "support/PictureTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr std::uint8_t Guard = 0xA5;

// The source run sits at the very end of its buffer and the target run between guard bytes,
// so a kernel that reads or writes a byte too many is caught (by the guards here, by the
// address sanitizer for reads).
TEST(RowKernels, ReversedPixelsMatchThePlainCopyForEveryLengthAndOffset) {
    const ReversedPixelsKernel plain = ReversedPixelsKernelFor(CpuLevel::Plain);
    for (const CpuLevel level : SupportedCpuLevels()) {
        const ReversedPixelsKernel kernel = ReversedPixelsKernelFor(level);
        for (std::size_t n = 0; n <= 40; ++n)
            for (std::size_t offset = 0; offset < 3; ++offset) {
                std::vector<std::uint8_t> in(offset + 3 * std::max<std::size_t>(n, 1));
                for (std::size_t i = 0; i < in.size(); ++i)
                    in[i] = std::uint8_t(i * 7 + 1);
                std::vector<std::uint8_t> expected(3 * n + 2 * offset + 2, Guard);
                std::vector<std::uint8_t> actual = expected;
                const std::uint8_t* last = in.data() + in.size() - 3;
                plain(expected.data() + offset + 1, last, n);
                kernel(actual.data() + offset + 1, last, n);
                ASSERT_EQ(actual, expected) << CpuLevelName(level) << " n " << n;
            }
    }
    // The plain copy itself: pixel i of the target is pixel -i of the source.
    const std::uint8_t in[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::uint8_t out[9] = {};
    plain(out, in + 6, 3);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 9),
              (std::vector<std::uint8_t>{7, 8, 9, 4, 5, 6, 1, 2, 3}));
}

// Every length, starting at every pixel of a 32-byte line (the wide forms store whole lines from
// the first line boundary on), and nothing written around the row.
TEST(RowKernels, ScreenPixelsMatchThePlainConversionForEveryLength) {
    const ScreenPixelsKernel plain = ScreenPixelsKernelFor(CpuLevel::Plain);
    for (const CpuLevel level : SupportedCpuLevels()) {
        const ScreenPixelsKernel kernel = ScreenPixelsKernelFor(level);
        for (std::size_t start = 8; start < 16; ++start)
            for (std::size_t n = 0; n <= 40; ++n) {
                std::vector<std::uint8_t> in(3 * n);
                for (std::size_t i = 0; i < in.size(); ++i)
                    in[i] = std::uint8_t(i * 29 + 3);
                alignas(32) std::array<std::uint32_t, 64> expected, actual;
                expected.fill(0xA5A5A5A5u);
                actual.fill(0xA5A5A5A5u);
                plain(expected.data() + start, in.data(), n);
                kernel(actual.data() + start, in.data(), n);
                ASSERT_EQ(actual, expected)
                    << CpuLevelName(level) << " n " << n << " from pixel " << start % 8;
            }
    }
    const std::uint8_t bgr[] = {0x11, 0x22, 0x33};
    std::uint32_t pixel = 0;
    plain(&pixel, bgr, 1);
    EXPECT_EQ(pixel, 0xFF332211u);
}

// The vertical pass of the fit on every level: lengths around every vector width, the first row
// and later ones, weights up to the largest a product allows; the sums past n stay untouched.
TEST(RowKernels, RowSumsMatchThePlainSumsForEveryLevel) {
    const RowSumsKernel plainOne = RowSumsKernelFor(CpuLevel::Plain);
    const TwoRowSumsKernel plainTwo = TwoRowSumsKernelFor(CpuLevel::Plain);
    for (const CpuLevel level : SupportedCpuLevels()) {
        const RowSumsKernel one = RowSumsKernelFor(level);
        const TwoRowSumsKernel two = TwoRowSumsKernelFor(level);
        for (std::size_t n = 0; n <= 70; ++n) {
            std::vector<std::uint8_t> in(n), in2(n);
            for (std::size_t i = 0; i < n; ++i) {
                in[i] = std::uint8_t(i * 37 + 250);
                in2[i] = std::uint8_t(255 - i * 11);
            }
            std::vector<std::uint32_t> before(n + 8);
            for (std::size_t i = 0; i < before.size(); ++i)
                before[i] = std::uint32_t(i * 2654435761u) >> 2;
            for (const bool first : {true, false})
                for (const std::uint16_t wgt : {1, 97, 257}) {
                    std::vector<std::uint32_t> expected = before, actual = before;
                    plainOne(expected.data(), in.data(), wgt, n, first);
                    one(actual.data(), in.data(), wgt, n, first);
                    ASSERT_EQ(actual, expected) << CpuLevelName(level) << " n " << n;
                    expected = actual = before;
                    plainTwo(expected.data(), in.data(), wgt, in2.data(), 258 - wgt, n, first);
                    two(actual.data(), in.data(), wgt, in2.data(), 258 - wgt, n, first);
                    ASSERT_EQ(actual, expected) << CpuLevelName(level) << " n " << n;
                }
        }
    }
    // The plain sums themselves.
    const std::uint8_t in[] = {255, 2}, in2[] = {1, 255};
    std::uint32_t sums[] = {5, 6, 7};
    plainOne(sums, in, 257, 2, false);
    EXPECT_EQ(std::vector<std::uint32_t>(sums, sums + 3),
              (std::vector<std::uint32_t>{65540, 520, 7}));
    plainTwo(sums, in, 1, in2, 3, 2, true);
    EXPECT_EQ(std::vector<std::uint32_t>(sums, sums + 3),
              (std::vector<std::uint32_t>{258, 767, 7}));
}

// Random column sums as the vertical pass leaves them, each at most 255 times the row total, for
// target pixels of one to five taps; the large row total brings the weighted sums close to 2^32.
// Every seventh pixel has one tap of weight 1 on a sum of its own, placed just where the rounded
// quotient steps up or one below.
TEST(RowKernels, HalftoneRowsMatchThePlainRowForEveryLevel) {
    std::uint32_t state = 99;
    const auto next = [&](std::uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return std::uint32_t((std::uint64_t(state) * below) >> 32);
    };
    const HalftoneRowKernel plain = HalftoneRowKernelFor(CpuLevel::Plain);
    for (const std::uint32_t rowTotal : {256u, 947u, 65000u}) {
        constexpr int Pixels = 4000;
        std::vector<int> start, first{0};
        std::vector<std::uint16_t> weight;
        std::vector<std::uint32_t> colTotal;
        std::vector<int> steps; // the source pixels of the one-tap pixels
        int sourcePixel = 0;
        for (int i = 0; i < Pixels; ++i) {
            std::vector<std::uint32_t> drawn;
            if (i % 7 == 0) {
                drawn.push_back(1);
                steps.push_back(++sourcePixel);
                start.push_back(sourcePixel++);
            } else {
                start.push_back(sourcePixel);
                const int taps = 1 + int(next(5));
                for (int t = 0; t < taps; ++t)
                    drawn.push_back(t == 0 ? 256 : 1 + next(256));
                sourcePixel += taps - 1;
            }
            std::uint32_t total = 0;
            for (const std::uint32_t w : drawn)
                total += w;
            // Keep 255 * rowTotal * colTotal below 2^32, as the fit does before it uses a kernel.
            const std::uint32_t most = std::uint32_t(0xFFFFFFFFull / (255ull * rowTotal));
            if (total > most) {
                const std::uint32_t drawnTotal = total;
                total = 0;
                for (std::uint32_t& w : drawn)
                    total += w = std::max(1u, w * most / drawnTotal);
                drawn[0] -= total > most ? total - most : 0;
                total = std::min(total, most);
            }
            weight.insert(weight.end(), drawn.begin(), drawn.end());
            colTotal.push_back(total);
            first.push_back(int(weight.size()));
        }
        std::vector<std::uint32_t> sums(std::size_t(sourcePixel + 5) * 3 + 1);
        for (std::uint32_t& sum : sums)
            sum = next(4) == 0 ? 255 * rowTotal : next(255 * rowTotal + 1);
        for (const int pixel : steps)
            for (std::size_t ch = 0; ch < 3; ++ch)
                sums[std::size_t(pixel) * 3 + ch] =
                    (1 + next(255)) * rowTotal - rowTotal / 2 - next(2);
        // The kernels take five weights a pixel, zero past its own taps.
        constexpr int Taps = 5;
        std::vector<std::uint16_t> padded(std::size_t(Pixels) * Taps);
        for (std::size_t i = 0; i < Pixels; ++i)
            std::copy(weight.begin() + first[i], weight.begin() + first[i + 1],
                      padded.begin() + std::ptrdiff_t(i) * Taps);
        std::vector<std::uint8_t> expected(Pixels * 3 + 1, Guard), actual = expected;
        plain(expected.data(), sums.data(), start.data(), padded.data(), Taps, colTotal.data(),
              rowTotal, Pixels);
        for (const CpuLevel level : SupportedCpuLevels()) {
            std::fill(actual.begin(), actual.end(), Guard);
            HalftoneRowKernelFor(level)(actual.data(), sums.data(), start.data(), padded.data(),
                                        Taps, colTotal.data(), rowTotal, Pixels);
            ASSERT_EQ(actual, expected) << CpuLevelName(level) << " row total " << rowTotal;
        }
    }
}

// A screen larger than the picture on both sides, with padded lines, filled over an area of it:
// the picture lands at the top left, the rest of the area is opaque black, and nothing is
// written outside the area (before its first column or row, or past its last).
TEST(ScreenPixels, PictureLandsTopLeftOnBlack) {
    struct Case {
        int pictureW, pictureH, left, top, right, bottom, line;
    };
    for (const Case c : {Case{13, 5, 0, 0, 17, 7, 20}, Case{701, 499, 0, 0, 709, 503, 711},
                         Case{13, 5, 3, 2, 11, 7, 20}, Case{13, 5, 15, 1, 17, 4, 20},
                         Case{13, 5, 2, 6, 9, 7, 20}}) {
        auto picture = MakePicture(c.pictureW, c.pictureH, [](int x, int y) {
            return Bgr{std::uint8_t(x), std::uint8_t(y), std::uint8_t(x * y)};
        });
        std::vector<std::uint32_t> screen(std::size_t(c.line) * std::size_t(c.bottom + 1),
                                          0x12345678u);
        PictureToScreen(*picture, reinterpret_cast<std::uint8_t*>(screen.data()), c.line * 4,
                        TRect{c.left, c.top, c.right, c.bottom});
        const auto expected = [&](int x, int y) -> std::uint32_t {
            if (x < c.left || x >= c.right || y < c.top || y >= c.bottom) return 0x12345678u;
            if (x >= c.pictureW || y >= c.pictureH) return 0xFF000000u;
            return 0xFF000000u | std::uint32_t(std::uint8_t(x * y)) << 16 |
                   std::uint32_t(std::uint8_t(y)) << 8 | std::uint8_t(x);
        };
        for (int y = 0; y <= c.bottom; ++y)
            for (int x = 0; x < c.line; ++x)
                ASSERT_EQ(screen[std::size_t(y * c.line + x)], expected(x, y))
                    << "area " << c.left << "," << c.top << " to " << c.right << "," << c.bottom
                    << ", at " << x << "," << y;
    }
}

} // namespace
