// SPDX-License-Identifier: GPL-3.0-or-later
#include "StrategyFixtures.h"
#include "strategies/Disguise.h"
#include "strategies/Distort.h"
#include "strategies/Metamorphosis.h"

#include <gtest/gtest.h>

namespace {

// On a picture whose rows are uniform the column pass shows alone in a row whose own offset
// is known: at row 79 of a 240-row target the rows are shifted 2 to the left, so target
// pixel (x − 2, 79) shows source row 79 − v(x).
TEST(Distort, ColumnWaveOfTheDesignWidth) {
    const auto source = MakePicture(352, 240, [](int, int y) { return Code(0, y); });
    Distort strategy(5, false);
    const auto target = ApplyTo(strategy, *source);
    const std::pair<int, int> columnOffsets[] = {{2, 3},   {59, 60},   {119, 0}, {179, -60},
                                                 {239, 0}, {299, -60}, {351, -8}};
    for (auto [x, v] : columnOffsets)
        EXPECT_EQ(PixelAt(*target, x - 2, 79), Code(0, 79 - v)) << x;
}

// On a picture whose columns are uniform the row pass shows alone: target pixel (100, y)
// shows source column 100 − h(y).
TEST(Distort, RowWaveOfTheDesignHeight) {
    const auto source = MakePicture(352, 240, [](int x, int) { return Code(x, 0); });
    Distort strategy(5, false);
    const auto target = ApplyTo(strategy, *source);
    const std::pair<int, int> rowOffsets[] = {{0, 1},     {23, 24},   {47, 0},    {64, -17},
                                              {79, -2},   {129, -52}, {139, -42}, {169, -72},
                                              {209, -32}, {239, -62}};
    for (auto [y, h] : rowOffsets)
        EXPECT_EQ(PixelAt(*target, 100, y), Code(100 - h, 0)) << y;
}

// 24 × 25 ÷ 240 is exactly 2.5; in single precision the scale lies just below 25 ÷ 240, so the
// first turn comes at row 2 and the rows shift 1, 2, then back to 1.
TEST(Distort, SinglePrecisionScaleDecidesExactHalves) {
    const auto source = MakePicture(40, 25, [](int x, int) { return Code(x, 0); });
    Distort strategy(5, false);
    const auto target = ApplyTo(strategy, *source);
    const int shifts[] = {1, 2, 1, 0};
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(PixelAt(*target, 20, y), Code(20 - shifts[y], 0)) << y;
}

TEST(Distort, GapsKeepTheUnshiftedPicture) {
    const auto source = CodedPicture(88, 60);
    Distort strategy(5, false);
    const auto target = ApplyTo(strategy, *source);
    // Column 0 moves one row down and row 0 one column right: the corner keeps the first copy.
    EXPECT_EQ(PixelAt(*target, 0, 0), Code(0, 0));
}

// Width 88: pairs rise for a − 1 = 1 pair and fall for a = 2 pairs, taken from source row 2.
TEST(Metamorphosis, ZigzagOfColumnPairsFromRowTwo) {
    const auto source = CodedPicture(88, 40);
    Metamorphosis strategy(6, false);
    const auto target = ApplyTo(strategy, *source);
    const int pairOffsets[] = {0, 1, 0, -1, -1, 0, -1, -2};
    for (int pair = 0; pair < 8; ++pair)
        for (int x = 2 * pair; x < 2 * pair + 2; ++x)
            EXPECT_EQ(PixelAt(*target, x, 10), Code(x, 10 - pairOffsets[pair] + 2)) << x;
    // The bottom rows keep the first copy where the source runs out.
    EXPECT_EQ(PixelAt(*target, 0, 39), Code(0, 39));
}

// Each pair's offset depends only on its place, so an odd width gives the picture one column
// wider, its last column clipped; below 18 pixels the zigzag stays flat.
TEST(Metamorphosis, OddAndNarrowWidths) {
    Metamorphosis odd(6, false), even(6, false);
    const auto oddResult = ApplyTo(odd, *CodedPicture(87, 30));
    const auto evenResult = ApplyTo(even, *CodedPicture(88, 30));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 87; ++x)
            ASSERT_EQ(PixelAt(*oddResult, x, y), PixelAt(*evenResult, x, y)) << x << "," << y;

    for (int width : {17, 1}) {
        Metamorphosis narrow(6, false);
        const auto target = ApplyTo(narrow, *CodedPicture(width, 12));
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(PixelAt(*target, x, 0), Code(x, 2)) << width;
    }
}

// Vertical strips s wide, every second one d rows down; then horizontal strips s high of that,
// every second one d columns right; shifted strips leave the earlier picture in their gaps.
std::unique_ptr<TImageDef> StripsModel(const TImageDef& source, int s, int d) {
    TImageDef second;
    second.Assign(&source);
    for (int y = 0; y < source.Height; ++y)
        for (int x = 0; x < source.Width; ++x) {
            const int from = (x / s) % 2 ? y - d : y;
            if (from >= 0) SetPixel(second, x, y, PixelAt(source, x, from));
        }
    auto target = std::make_unique<TImageDef>();
    target->Assign(&second);
    for (int y = 0; y < source.Height; ++y)
        for (int x = 0; x < source.Width; ++x) {
            const int from = (y / s) % 2 ? x - d : x;
            if (from >= 0) SetPixel(*target, x, y, PixelAt(second, from, y));
        }
    return target;
}

TEST(Disguise, StripSizeAndShiftFollowTheWidth) {
    struct Case {
        int width, strip, shift;
    };
    // 5 × 176 ÷ 352 and 10 × 88 ÷ 352 are exact halves, which round down.
    const Case cases[] = {{176, 5, 2}, {1024, 29, 15}, {352, 10, 5}, {88, 2, 1}, {18, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const auto source = CodedPicture(c.width, 70);
        Disguise strategy(10, false);
        const auto target = ApplyTo(strategy, *source);
        EXPECT_EQ(FirstDifference(*target, *StripsModel(*source, c.strip, c.shift)), "");
    }
}

// Below 18 pixels the strip size would round to 0; one-pixel strips without shift copy the
// picture unchanged.
TEST(Disguise, NarrowTargetsEndWithThePlainPicture) {
    for (int width : {17, 5, 1}) {
        const auto source = CodedPicture(width, 9);
        Disguise strategy(10, false);
        const auto target = ApplyTo(strategy, *source);
        EXPECT_EQ(FirstDifference(*target, *source), "") << width;
    }
}

TEST(Displacement, SameSourceGivesTheSameResult) {
    const auto source = StandardPicture();
    Distort distort(5, false);
    Metamorphosis metamorphosis(6, false);
    Disguise disguise(10, false);
    CTStrategy* strategies[] = {&distort, &metamorphosis, &disguise};
    for (CTStrategy* s : strategies) {
        const auto first = ApplyTo(*s, *source);
        const auto again = ApplyTo(*s, *source);
        EXPECT_EQ(FirstDifference(*first, *again), "") << s->Number;
    }
}

} // namespace
