// SPDX-License-Identifier: GPL-3.0-or-later
#include "StrategyFixtures.h"
#include "platform/Random.h"
#include "strategies/Miniaturize.h"
#include "strategies/WeaveCourse.h"
#include "strategies/WeaveFine.h"

#include <gtest/gtest.h>

namespace {

// The source with the box from stretched onto the target box in halftone mode.
std::unique_ptr<TImageDef> Shrunk(const TImageDef& source, TRect from, TRect to) {
    auto expected = std::make_unique<TImageDef>();
    expected->Assign(&source);
    SetStretchBltMode(expected->MemDC, HALFTONE);
    StretchBlt(expected->MemDC, to.left, to.top, to.Width(), to.Height(), source.MemDC, from.left,
               from.top, from.Width(), from.Height());
    return expected;
}

struct MiniCase {
    const char* name;
    int width, height;
    std::function<Bgr(int, int)> pixel;
    TRect from, to; // empty: the plain copy
};

Bgr Lit(int x, int y) {
    return Code(x + 10, y + 10);
}

const MiniCase MiniCases[] = {
    // Filled edge to edge: the box stops one short of the right and bottom edges.
    {"full", 100, 80, Lit, {0, 0, 99, 79}, {5, 4, 95, 76}},
    // Centred with margins of 6 left and right, 4 above and below.
    {"margins",
     60,
     40,
     [](int x, int y) {
         return x >= 6 && x < 54 && y >= 4 && y < 36 ? Lit(x, y) : Bgr{0, 0, 0};
     },
     {6, 4, 53, 35},
     {8, 6, 51, 34}},
    // Up to 3 in every byte is black; 4 in one byte is not.
    {"near black",
     60,
     40,
     [](int x, int y) {
         if (x == 10 && y == 8) return Bgr{0, 4, 0};
         return x >= 20 && x < 40 ? Bgr{3, 3, 3} : Bgr{0, 0, 0};
     },
     {10, 8, 49, 31},
     {12, 9, 48, 30}},
    // Rows 5 and 25 are lit within columns 10..20 only. Row 25 lies within the column span
    // already found, so it never extends the row span: the box is rows 5..23 (narrower margin
    // 5), not rows 4..24.
    {"skip rule",
     40,
     30,
     [](int x, int y) {
         const bool lit = (y == 5 && (x == 10 || x == 20)) || (y == 25 && x == 15);
         return lit ? Bgr{200, 200, 200} : Bgr{0, 0, 0};
     },
     {10, 5, 29, 24},
     {11, 6, 29, 24}},
    {"all black",
     30,
     20,
     [](int, int) {
         return Bgr{3, 2, 1};
     },
     {},
     {}},
    // A box of one pixel is too small to shrink.
    {"tiny",
     3,
     3,
     [](int x, int y) {
         return x == 1 && y == 1 ? Bgr{9, 9, 9} : Bgr{};
     },
     {},
     {}},
};

TEST(Miniaturize, ShrinksTheNonBlackBoxToNinetyPercentCentred) {
    for (const MiniCase& c : MiniCases) {
        SCOPED_TRACE(c.name);
        const auto source = MakePicture(c.width, c.height, c.pixel);
        Miniaturize strategy(11, false);
        const auto target = ApplyTo(strategy, *source);
        const auto expected = c.from.Width() ? Shrunk(*source, c.from, c.to) : nullptr;
        EXPECT_EQ(FirstDifference(*target, expected ? *expected : *source), "");
    }
}

TEST(WeaveFine, KeepsPixelsWhereXPlusYIsEvenAndIsIdempotent) {
    const auto source = CodedPicture(13, 9);
    const auto expected = MakePicture(13, 9, [](int x, int y) {
        return (x + y) % 2 ? Bgr{0, 0, 0} : Code(x, y);
    });
    WeaveFine strategy(12, false);
    const auto once = ApplyTo(strategy, *source);
    EXPECT_EQ(FirstDifference(*once, *expected), "");
    const auto twice = ApplyTo(strategy, *once);
    EXPECT_EQ(FirstDifference(*twice, *expected), "");
}

TEST(WeaveFine, FillsTheWholeTargetBlackBeyondASmallerSource) {
    const auto source = CodedPicture(5, 4);
    const auto target = FilledPicture(8, 6, {50, 60, 70});
    WeaveFine strategy(12, false);
    strategy.Apply(*source, *target, {}, {});
    EXPECT_EQ(PixelAt(*target, 7, 5), (Bgr{0, 0, 0}));
    EXPECT_EQ(PixelAt(*target, 4, 2), Code(4, 2));
}

// Rows start at the first draw, columns at the second; no reseeding in between.
TEST(WeaveCourse, StripesEveryFourPixelsFromTwoDraws) {
    const auto source = CodedPicture(23, 17);
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        SetRandomSeed(seed);
        const int y0 = RandomBelow(2), x0 = RandomBelow(2);
        SetRandomSeed(seed);
        WeaveCourse strategy(14, false);
        const auto target = ApplyTo(strategy, *source);
        const auto expected = MakePicture(23, 17, [&](int x, int y) {
            const bool inRow = (y - y0 + 4) % 4 < 2 && y >= y0;
            const bool inColumn = (x - x0 + 4) % 4 < 2 && x >= x0;
            return inRow || inColumn ? Code(x, y) : Bgr{0, 0, 0};
        });
        EXPECT_EQ(FirstDifference(*target, *expected), "") << seed;
    }
}

} // namespace
