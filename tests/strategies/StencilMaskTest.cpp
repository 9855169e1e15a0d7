// SPDX-License-Identifier: GPL-3.0-or-later
#include "StrategyFixtures.h"
#include "strategies/InOutFix.h"
#include "strategies/Offset.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

// Checks how InOutFix and Offset mix pictures under a stencil mask. The tests fill in the
// strategy's pictures, and for Offset its area, by hand instead of calling Prepare, then run Apply
// once and compare the target pixel by pixel with a picture computed here. Targets start out
// filled with Untouched, whose red byte of 3 differs from the 7 and 9 of the two test pictures, so
// a pixel that Apply leaves alone can be told from one it paints.
constexpr Bgr Untouched{1, 2, 3};

std::unique_ptr<TImageDef> Target(int width, int height) {
    return FilledPicture(width, height, Untouched);
}

// Pictures told apart at every pixel: the current one, the second one and the stencil's colour.
Bgr Current(int x, int y) {
    // Red is 7 here and 9 in Second, so the two pictures differ at every position. The widths used
    // stay at or below 30, so 100 + x fits in a byte.
    return {std::uint8_t(100 + x), std::uint8_t(y), 7};
}
Bgr Second(int x, int y) {
    return {std::uint8_t(x), std::uint8_t(150 + y), 9};
}

struct ThresholdCase {
    Bgr stencil;
    bool bright;
};
// The first two cases sit on both sides of the limit with the other channels pulling the opposite
// way: 44 with full green and red must count as dark, 45 with none must count as bright. A test of
// overall brightness or of another channel would fail here.
const ThresholdCase ThresholdCases[] = {
    {{44, 255, 255}, false}, // only the blue byte counts
    {{45, 0, 0}, true},
    {{0, 0, 0}, false},
    {{255, 255, 255}, true},
};

TEST(InOutFix, BlueAbove44ChoosesThePictureOfTheBrightShapes) {
    for (const ThresholdCase& c : ThresholdCases) {
        for (int number : {7, 8}) {
            SCOPED_TRACE("stencil blue " + std::to_string(c.stencil.b) + ", number " +
                         std::to_string(number));
            InOutFix strategy(number, false);
            strategy.StencilImage = FilledPicture(12, 9, c.stencil);
            strategy.SecondImage = MakePicture(12, 9, Second);
            const auto source = MakePicture(12, 9, Current);
            const auto target = Target(12, 9);
            // Full rectangles are passed here and empty ones in the other InOutFix tests, yet
            // whole pictures are expected in both, so the mix must not depend on them.
            strategy.Apply(*source, *target, {0, 0, 12, 9}, {0, 0, 12, 9});
            // Number 7 shows the second picture where the stencil is bright, number 8 where it is
            // dark. For number 8 and a dark stencil the comparison is false == false, which is
            // true, so Second is expected.
            const bool showsSecond = (number == 7) == c.bright;
            const auto expected = MakePicture(12, 9, showsSecond ? Second : Current);
            EXPECT_EQ(FirstDifference(*target, *expected), "");
        }
    }
}

TEST(InOutFix, DecidesEachPixelByTheStencilPixelAtTheSamePlace) {
    InOutFix strategy(7, false);
    // The pattern changes along rows and columns: (0, 0) gives 0 and is dark, (1, 0) gives 1 and
    // (0, 1) gives 2, both bright. A mask read one column or one row off would therefore show up.
    strategy.StencilImage = MakePicture(12, 9, [](int x, int y) {
        return (x + 2 * y) % 3 ? Bgr{200, 0, 0} : Bgr{10, 0, 0};
    });
    strategy.SecondImage = MakePicture(12, 9, Second);
    const auto source = MakePicture(12, 9, Current);
    const auto target = Target(12, 9);
    strategy.Apply(*source, *target, {}, {});
    const auto expected = MakePicture(
        12, 9, [](int x, int y) { return (x + 2 * y) % 3 ? Second(x, y) : Current(x, y); });
    EXPECT_EQ(FirstDifference(*target, *expected), "");
}

TEST(InOutFix, DrawsNothingWithoutStencilOrSecondPicture) {
    const auto source = MakePicture(12, 9, Current);
    // Each round supplies just one of the two pictures: the second picture in the first round, the
    // stencil in the other. The target must then equal a fresh one.
    for (bool withStencil : {false, true}) {
        InOutFix strategy(7, false);
        if (withStencil)
            strategy.StencilImage = FilledPicture(12, 9, {255, 255, 255});
        else
            strategy.SecondImage = MakePicture(12, 9, Second);
        const auto target = Target(12, 9);
        strategy.Apply(*source, *target, {}, {});
        EXPECT_EQ(FirstDifference(*target, *Target(12, 9)), "") << withStencil;
    }
}

TEST(InOutFix, PicturesOfDifferentSizesMixOnlyWhereAllFourOverlap) {
    InOutFix strategy(8, false);
    strategy.StencilImage = FilledPicture(10, 12, {255, 255, 255});
    strategy.SecondImage = MakePicture(14, 6, Second);
    const auto source = MakePicture(11, 11, Current);
    const auto target = Target(13, 13);
    strategy.Apply(*source, *target, {}, {});
    // The smallest width, 10, comes from the stencil and the smallest height, 6, from the second
    // picture, so the mix covers 10 x 6. Number 8 on a bright stencil shows the current picture
    // there, and the rest of the 13 x 13 target stays as it was.
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x)
            ASSERT_EQ(PixelAt(*target, x, y), x < 10 && y < 6 ? Current(x, y) : Untouched)
                << x << "," << y;
}

// The stencil has one colour throughout, so the shifted mask read has no influence here and only
// the threshold is tested. For a dark mask the expected result is the stencil's own colour.
TEST(Offset, BlueAbove44ShowsThePictureElseTheStencil) {
    for (const ThresholdCase& c : ThresholdCases) {
        SCOPED_TRACE("stencil blue " + std::to_string(c.stencil.b));
        Offset strategy(9, false);
        strategy.StencilImage = FilledPicture(12, 9, c.stencil);
        // The area has to cover the whole picture, because pixels outside it come out black.
        strategy.AreaRect = {0, 0, 12, 9};
        const auto source = MakePicture(12, 9, Current);
        const auto target = Target(12, 9);
        strategy.Apply(*source, *target, {}, {});
        const auto expected =
            c.bright ? MakePicture(12, 9, Current) : FilledPicture(12, 9, c.stencil);
        EXPECT_EQ(FirstDifference(*target, *expected), "");
    }
}

// One bright stencil pixel lets the picture through at the pixels that read their mask there:
// one to the right and one above, plus the edge pixels whose reads are clamped onto it.
TEST(Offset, MaskIsReadOneLeftAndOneBelowClampedAtTheEdges) {
    // Position of the only bright stencil pixel, and the target pixels expected to read their mask
    // there and so show the picture.
    struct Case {
        int brightX, brightY;
        std::set<std::pair<int, int>> shows;
    };
    const int w = 12, h = 9;
    // Target pixel (x, y) reads its mask at (max(x - 1, 0), min(y + 1, h - 1)). With the bright
    // pixel at (0, 5), both x = 0 (clamped) and x = 1 read column 0, and y = 4 reads row 5, which
    // gives (0, 4) and (1, 4).
    const Case cases[] = {
        {5, 5, {{6, 4}}},
        {0, 5, {{0, 4}, {1, 4}}},             // first column reads the first column
        {5, h - 1, {{6, h - 2}, {6, h - 1}}}, // last row reads the last row
        {0, h - 1, {{0, h - 2}, {1, h - 2}, {0, h - 1}, {1, h - 1}}},
        {w - 1, 0, {}}, // the last column and the first row decide nothing
    };
    const Bgr dark{20, 20, 20}, bright{200, 200, 200};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.brightX) + "," + std::to_string(c.brightY));
        Offset strategy(9, false);
        strategy.StencilImage = FilledPicture(w, h, dark);
        SetPixel(*strategy.StencilImage, c.brightX, c.brightY, bright);
        strategy.AreaRect = {0, 0, w, h};
        const auto source = MakePicture(w, h, Current);
        const auto target = Target(w, h);
        strategy.Apply(*source, *target, {}, {});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Only the mask read is shifted; the stencil colour is taken from the pixel's own
                // place. With the bright pixel at (5, 5), target (6, 4) shows the picture, while
                // (5, 5) itself shows the bright stencil colour.
                const Bgr stencil = x == c.brightX && y == c.brightY ? bright : dark;
                ASSERT_EQ(PixelAt(*target, x, y), c.shows.count({x, y}) ? Current(x, y) : stencil)
                    << x << "," << y;
            }
    }
}

TEST(Offset, OutsideTheAreaIsBlack) {
    Offset strategy(9, false);
    strategy.StencilImage = FilledPicture(30, 20, {255, 255, 255});
    // Right and bottom are exclusive: columns 5 to 24 and rows 3 to 11 belong to the area.
    strategy.AreaRect = {5, 3, 25, 12};
    const auto source = MakePicture(30, 20, Current);
    const auto target = Target(30, 20);
    strategy.Apply(*source, *target, {}, {});
    const auto expected = MakePicture(30, 20, [](int x, int y) {
        return x >= 5 && x < 25 && y >= 3 && y < 12 ? Current(x, y) : Bgr{0, 0, 0};
    });
    EXPECT_EQ(FirstDifference(*target, *expected), "");
}

// Pictures of unequal sizes: only rows and columns within the picture and the stencil are
// decided, and every mask read stays inside the stencil.
TEST(Offset, UnequalSizesDecideOnlyTheOverlap) {
    Offset strategy(9, false);
    strategy.StencilImage = FilledPicture(20, 10, {255, 255, 255});
    // The area reaches past all the pictures on every side, so only the picture sizes can limit
    // the result.
    strategy.AreaRect = {-5, -5, 100, 100};
    const auto source = MakePicture(25, 8, Current);
    const auto target = Target(30, 15);
    strategy.Apply(*source, *target, {}, {});
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 30; ++x) {
            // Picture 25 x 8 and stencil 20 x 10 overlap in 20 x 8, where the bright mask shows
            // the picture. Rows 8 and 9 keep the stencil's white although the mask is bright, as
            // the picture has no pixels there. Beyond the stencil the target is not written at
            // all, not even black.
            const Bgr want = x < 20 && y < 8    ? Current(x, y)
                             : x < 20 && y < 10 ? Bgr{255, 255, 255}
                                                : Untouched;
            ASSERT_EQ(PixelAt(*target, x, y), want) << x << "," << y;
        }
}

TEST(Offset, DrawsNothingWithoutStencil) {
    Offset strategy(9, false);
    strategy.AreaRect = {0, 0, 12, 9};
    const auto source = MakePicture(12, 9, Current);
    const auto target = Target(12, 9);
    strategy.Apply(*source, *target, {}, {});
    EXPECT_EQ(FirstDifference(*target, *Target(12, 9)), "");
}

} // namespace
