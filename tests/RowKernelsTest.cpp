#include "RowKernels.h"
#include "PictureTools.h"
#include "ScreenPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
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
                std::vector<std::uint8_t> in(offset + 3 * n);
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

TEST(RowKernels, ScreenPixelsMatchThePlainConversionForEveryLength) {
    const ScreenPixelsKernel plain = ScreenPixelsKernelFor(CpuLevel::Plain);
    for (const CpuLevel level : SupportedCpuLevels()) {
        const ScreenPixelsKernel kernel = ScreenPixelsKernelFor(level);
        for (std::size_t n = 0; n <= 40; ++n) {
            std::vector<std::uint8_t> in(3 * n);
            for (std::size_t i = 0; i < in.size(); ++i)
                in[i] = std::uint8_t(i * 29 + 3);
            std::vector<std::uint32_t> expected(n + 2, 0xA5A5A5A5u), actual = expected;
            plain(expected.data() + 1, in.data(), n);
            kernel(actual.data() + 1, in.data(), n);
            ASSERT_EQ(actual, expected) << CpuLevelName(level) << " n " << n;
        }
    }
    const std::uint8_t bgr[] = {0x11, 0x22, 0x33};
    std::uint32_t pixel = 0;
    plain(&pixel, bgr, 1);
    EXPECT_EQ(pixel, 0xFF332211u);
}

// A screen larger than the picture on both sides, with padded lines: the picture lands at the
// top left, everything else is opaque black, and nothing is written past a line's pixels.
TEST(ScreenPixels, PictureLandsTopLeftOnBlack) {
    struct Case {
        int pictureW, pictureH, width, height, line;
    };
    for (const Case c : {Case{13, 5, 17, 7, 20}, Case{701, 499, 709, 503, 711}}) {
        auto picture = MakePicture(c.pictureW, c.pictureH, [](int x, int y) {
            return Bgr{std::uint8_t(x), std::uint8_t(y), std::uint8_t(x * y)};
        });
        std::vector<std::uint32_t> screen(std::size_t(c.line) * std::size_t(c.height), 0x12345678u);
        PictureToScreen(*picture, reinterpret_cast<std::uint8_t*>(screen.data()), c.line * 4,
                        c.width, c.height);
        const auto expected = [&](int x, int y) -> std::uint32_t {
            if (x >= c.width) return 0x12345678u;
            if (x >= c.pictureW || y >= c.pictureH) return 0xFF000000u;
            return 0xFF000000u | std::uint32_t(std::uint8_t(x * y)) << 16 |
                   std::uint32_t(std::uint8_t(y)) << 8 | std::uint8_t(x);
        };
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.line; ++x)
                ASSERT_EQ(screen[std::size_t(y * c.line + x)], expected(x, y))
                    << c.width << " wide, at " << x << "," << y;
    }
}

} // namespace
