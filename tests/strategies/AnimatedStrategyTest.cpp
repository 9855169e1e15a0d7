// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Random.h"
#include "strategies/Fragmenter.h"
#include "strategies/Transmuter.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Pixels that name their column (blue, green) and row (red).
Bgr Coded(int x, int y) {
    return {std::uint8_t(x), std::uint8_t(x >> 8), std::uint8_t(y)};
}

std::unique_ptr<TImageDef> CodedScreen(int w, int h) {
    return MakePicture(w, h, Coded);
}

// Both animated strategies start from the screen as starting and ending picture.
template <class Animation>
std::unique_ptr<Animation> Started(int id, bool randomize, const TImageDef& screen, TRect rect) {
    auto animation = std::make_unique<Animation>(id, randomize);
    animation->Start(&screen, &screen, rect, 0);
    return animation;
}

int StepsUntilEnd(VDTransition& animation, TImageDef& screen) {
    int steps = 1;
    while (animation.Step(&screen, TRect{}))
        ++steps;
    return steps;
}

TEST(Transmuter, SizesTheSquaresFromTheWidth) {
    auto screen = CodedScreen(1024, 200);
    auto t = Started<Transmuter>(TransmuterId, false, *screen, TRect{0, 0, 1024, 200});
    EXPECT_EQ(t->FrameCount, 600);
    EXPECT_EQ(t->Size, 122);
    EXPECT_EQ(t->StepPx, 6);
    EXPECT_EQ(t->Shrink, 8);
    for (int k = 1; k <= 12; ++k)
        t->Step(screen.get(), TRect{});
    EXPECT_EQ(t->PosY, 72);
    EXPECT_EQ(t->Size, 122);
    t->Step(screen.get(), TRect{});
    EXPECT_EQ(t->PosX, 78);
    EXPECT_EQ(t->PosY, 0) << "78 + 122 reaches the height of 200";
    EXPECT_EQ(t->Size, 114);
}

TEST(Transmuter, SquaresUnderThreePixelsReturnToTwelvePercentOfTheWidth) {
    auto screen = CodedScreen(200, 30);
    auto t = Started<Transmuter>(TransmuterId, false, *screen, TRect{0, 0, 200, 30});
    ASSERT_EQ(t->Size, 24);
    ASSERT_EQ(t->Shrink, 1);
    t->Size = 3;
    t->PosY = 26;
    t->Step(screen.get(), TRect{});
    EXPECT_EQ(t->PosY, 0);
    EXPECT_EQ(t->Size, 24);
}

// A canvas narrower than 167 pixels does not move the stamps; their content still creeps
// diagonally through the picture's rectangle and wraps inside it.
TEST(Transmuter, StampsTheCreepingSourceSquareAtTheFourCorners) {
    auto screen = CodedScreen(100, 60);
    const auto original = CodedScreen(100, 60);
    const TRect rect{10, 5, 30, 25};
    auto t = Started<Transmuter>(TransmuterId, false, *screen, rect);
    ASSERT_EQ(t->Size, 12);
    ASSERT_EQ(t->StepPx, 0);

    t->Step(screen.get(), TRect{});
    for (auto [x, y] : {std::pair{0, 0}, {88, 0}, {0, 48}, {88, 48}}) {
        EXPECT_EQ(PixelAt(*screen, x, y), Coded(10, 5)) << x << "," << y;
        EXPECT_EQ(PixelAt(*screen, x + 11, y + 11), Coded(21, 16)) << x << "," << y;
    }
    EXPECT_EQ(PixelAt(*screen, 12, 12), Coded(12, 12)) << "outside the squares";
    EXPECT_EQ(PixelAt(*screen, 50, 30), Coded(50, 30));

    t->Step(screen.get(), TRect{});
    EXPECT_EQ(PixelAt(*screen, 0, 0), Coded(11, 6));
    EXPECT_EQ(PixelAt(*screen, 99, 59), Coded(22, 17));
    for (int k = 3; k <= 8; ++k)
        t->Step(screen.get(), TRect{});
    EXPECT_EQ(t->SrcX, 10) << "17 + 1 + 12 reaches the rectangle's right";
    EXPECT_EQ(t->SrcY, 5);
    EXPECT_EQ(FirstDifference(*screen, *t->ToCopy), "");
    EXPECT_EQ(FirstDifference(*t->FromCopy, *original), "") << "the source stays untouched";
}

TEST(Transmuter, RunsItsFrameCountOnlyWithBothPictures) {
    FakeClock clock;
    auto screen = CodedScreen(40, 30);
    const TRect rect{0, 0, 40, 30};
    EXPECT_EQ(StepsUntilEnd(*Started<Transmuter>(TransmuterId, false, *screen, rect), *screen),
              600);
    for (std::int64_t second : {0, 1, 2, 1000}) {
        clock.seconds = second;
        SetRandomSeed(std::uint32_t(second));
        const int expected = RandomBelow(200) + 100;
        SetRandomSeed(12345);
        auto t = Started<Transmuter>(TransmuterId, true, *screen, rect);
        EXPECT_EQ(t->FrameCount, expected);
        EXPECT_EQ(StepsUntilEnd(*t, *screen), expected);
    }
    Transmuter alone(TransmuterId, false);
    alone.Start(screen.get(), nullptr, rect, 0);
    EXPECT_EQ(alone.FrameCount, 0);
    EXPECT_FALSE(alone.Step(screen.get(), TRect{}));
}

TEST(Fragmenter, SizesTilesBandAndSpeedFromTheCanvas) {
    auto screen = CodedScreen(1024, 768);
    auto f = Started<Fragmenter>(FragmenterId, false, *screen, TRect{0, 0, 1024, 768});
    EXPECT_EQ(f->FrameCount, 3333);
    EXPECT_EQ(f->TileW, 512);
    EXPECT_EQ(f->TileH, 384);
    EXPECT_EQ(f->TileX, 512);
    EXPECT_EQ(f->TileY, 384);
    EXPECT_EQ(f->QX2, 512);
    EXPECT_EQ(f->QY2, 384);
    EXPECT_EQ(f->QuarterW, 256);
    EXPECT_EQ(f->BandH, 31);
    EXPECT_EQ(f->BandTop, 369);
    EXPECT_EQ(f->Speed, 2);
}

// The band's height is the height times the double just below 1/24, so whole multiples of
// 24 come out one less; the speed is the width times the double just above 1/352.
TEST(Fragmenter, BandHeightAndSpeedTruncateTheScaledSize) {
    struct Case {
        int width, height, bandH, speed;
    };
    for (const Case c : {Case{351, 23, 0, 0}, Case{352, 24, 0, 1}, Case{704, 25, 1, 2},
                         Case{703, 48, 1, 1}, Case{1056, 769, 32, 3}}) {
        auto screen = CodedScreen(c.width, c.height);
        auto f = Started<Fragmenter>(FragmenterId, false, *screen, TRect{0, 0, c.width, c.height});
        EXPECT_EQ(f->BandH, c.bandH) << c.height;
        EXPECT_EQ(f->Speed, c.speed) << c.width;
    }
}

TEST(Fragmenter, QuadrantsShowThePreviousFrameAndTheBandTheUntouchedPicture) {
    auto screen = CodedScreen(352, 48);
    auto f = Started<Fragmenter>(FragmenterId, false, *screen, TRect{0, 0, 352, 48});
    ASSERT_EQ(f->Speed, 1);
    ASSERT_EQ(f->BandH, 1);
    f->Step(screen.get(), TRect{});
    EXPECT_EQ(f->QX1, 1);
    EXPECT_EQ(f->QX2, 175);
    EXPECT_EQ(f->QY1, 1);
    EXPECT_EQ(f->QY2, 23);
    EXPECT_EQ(PixelAt(*screen, 0, 0), Coded(1, 1));
    EXPECT_EQ(PixelAt(*screen, 175, 23), Coded(176, 24));
    EXPECT_EQ(PixelAt(*screen, 176, 0), Coded(175, 1));
    EXPECT_EQ(PixelAt(*screen, 351, 23), Coded(350, 24));
    EXPECT_EQ(PixelAt(*screen, 176, 25), Coded(175, 24));
    EXPECT_EQ(PixelAt(*screen, 0, 47), Coded(1, 46));
    EXPECT_EQ(PixelAt(*screen, 175, 24), Coded(1, 1)) << "the band, 1 pixel wide";
    EXPECT_EQ(FirstDifference(*screen, *f->ToCopy), "");

    // The next frame fragments this one, not the original.
    f->Step(screen.get(), TRect{});
    EXPECT_EQ(PixelAt(*screen, 0, 0), Coded(3, 3));
}

TEST(Fragmenter, WithoutSpeedEveryFrameRepeatsThePicture) {
    auto screen = CodedScreen(300, 40);
    const auto original = CodedScreen(300, 40);
    auto f = Started<Fragmenter>(FragmenterId, false, *screen, TRect{0, 0, 300, 40});
    ASSERT_EQ(f->Speed, 0);
    for (int k = 0; k < 5; ++k)
        ASSERT_TRUE(f->Step(screen.get(), TRect{}));
    EXPECT_EQ(FirstDifference(*screen, *original), "");
}

TEST(Fragmenter, RunsItsFrameCountOnlyWithBothPictures) {
    FakeClock clock;
    auto screen = CodedScreen(40, 30);
    const TRect rect{0, 0, 40, 30};
    for (std::int64_t second : {0, 5, 99}) {
        clock.seconds = second;
        SetRandomSeed(std::uint32_t(second));
        const int expected = RandomBelow(100) + 150;
        auto f = Started<Fragmenter>(FragmenterId, true, *screen, rect);
        EXPECT_EQ(f->FrameCount, expected);
        EXPECT_EQ(StepsUntilEnd(*f, *screen), expected);
    }
    Fragmenter alone(FragmenterId, true);
    alone.Start(nullptr, screen.get(), rect, 0);
    EXPECT_EQ(alone.FrameCount, 0);
    EXPECT_FALSE(alone.Step(screen.get(), TRect{}));
}

} // namespace
