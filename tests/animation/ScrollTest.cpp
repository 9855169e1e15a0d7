// SPDX-License-Identifier: GPL-3.0-or-later
#include "animation/MirrorScroll.h"
#include "animation/ScrollFactory.h"
#include "platform/Random.h"
#include "support/PictureTools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Pixels that name their column (blue, green) and row (red).
Bgr Coded(int x, int y) {
    // Column 300 becomes blue 44, green 1. Red keeps only the low byte of the row, so rows 256
    // apart look the same in the taller pictures.
    return {std::uint8_t(x), std::uint8_t(x >> 8), std::uint8_t(y)};
}
// This equals Coded(513, 3), but no picture in the frame-by-frame tests has both that column and
// that row. A marker pixel there is therefore one the scroll has not drawn.
const Bgr Marker{1, 2, 3};

std::unique_ptr<TImageDef> Screen(int w, int h) {
    return MakePicture(w, h, [](int, int) { return Marker; });
}

// The source position that target position p shows, by the strip's rule: s = seam - p; for a
// mirrored strip s + length - 1 when s < 0, else length - s - 1; otherwise |s|.
int StripSource(int seamPos, bool mirrored, int sourceLength, int p) {
    // With length 250, seam 248 and mirrored, position 0 has s = 248 and shows 1, position 248 has
    // s = 0 and shows 249, and position 249 has s = -1 and shows 248. The result can fall outside
    // 0..length - 1 when the picture is shorter than the screen, so callers must check the range.
    const int s = seamPos - p;
    if (mirrored) return s < 0 ? s + sourceLength - 1 : sourceLength - s - 1;
    return std::abs(s);
}

// Checks every pixel of the frame against the strip's rule applied to the previous frame.
void ExpectHorzFrame(const TImageDef& frame, const TImageDef& previous, const TImageDef& from,
                     const MirrorScroll& scroll) {
    for (int y = 0; y < frame.Height; ++y)
        for (int x = 0; x < frame.Width; ++x) {
            const int s = StripSource(scroll.SeamPos, scroll.Mirrored, from.Width, x);
            // Where the strip has no source pixel, or the picture has no such row, the frame must
            // keep what was on the screen before the step.
            const bool shown = y < from.Height && s >= 0 && s < from.Width;
            ASSERT_EQ(PixelAt(frame, x, y), shown ? Coded(s, y) : PixelAt(previous, x, y))
                << "at " << x << "," << y << " seam " << scroll.SeamPos;
        }
}

void ExpectVertFrame(const TImageDef& frame, const TImageDef& previous, const TImageDef& from,
                     const MirrorScroll& scroll) {
    for (int y = 0; y < frame.Height; ++y)
        for (int x = 0; x < frame.Width; ++x) {
            const int s = StripSource(scroll.SeamPos, scroll.Mirrored, from.Height, y);
            // The same test with the axes swapped: the strip runs along y, and columns beyond the
            // picture's width stay untouched.
            const bool shown = x < from.Width && s >= 0 && s < from.Height;
            ASSERT_EQ(PixelAt(frame, x, y), shown ? Coded(x, s) : PixelAt(previous, x, y))
                << "at " << x << "," << y << " seam " << scroll.SeamPos;
        }
}

TEST(HorzScroll, LeftwardsMovesFourPixelsPerTickAndWrapsBelowZero) {
    auto from = MakePicture(1000, 1, Coded);
    auto screen = Screen(1000, 1);
    MirrorScroll scroll(ScrollLeftId, false);
    // A client 1000 wide crossed in 250 frames gives four pixels per tick. Leftwards starts with
    // the seam at the full width and the strip mirrored, and the seam then counts down.
    scroll.Start(from.get(), nullptr, TRect{0, 0, 1000, 1}, 0);
    EXPECT_EQ(scroll.FrameCount, 250);
    EXPECT_EQ(scroll.MaxSteps, 0);
    EXPECT_EQ(scroll.SeamPos, 1000);
    EXPECT_EQ(scroll.Dir, 1);
    EXPECT_TRUE(scroll.Mirrored);
    // The 250th step brings the seam to exactly 0, which is still a valid position, so neither the
    // wrap nor the change of Mirrored may happen yet.
    for (int k = 1; k <= 250; ++k) {
        ASSERT_TRUE(scroll.Step(screen.get(), TRect{}));
        ASSERT_EQ(scroll.SeamPos, 1000 - 4 * k);
        ASSERT_TRUE(scroll.Mirrored);
    }
    // From 0 the seam goes to -4, and adding the width of 1000 gives 996. The same step flips
    // Mirrored, which keeps the picture and its mirror image alternating.
    ASSERT_TRUE(scroll.Step(screen.get(), TRect{}));
    EXPECT_EQ(scroll.SeamPos, 996);
    EXPECT_FALSE(scroll.Mirrored);
    EXPECT_EQ(scroll.FrameNo, 251);
}

TEST(HorzScroll, RightwardsWrapsASeamThatReachesTheWidthToZero) {
    auto from = MakePicture(250, 1, Coded);
    auto screen = Screen(250, 1);
    MirrorScroll scroll(ScrollRightId, false);
    scroll.Start(from.get(), nullptr, TRect{0, 0, 250, 1}, 0);
    EXPECT_EQ(scroll.SeamPos, 0);
    EXPECT_EQ(scroll.Dir, -1);
    EXPECT_FALSE(scroll.Mirrored);
    // At one pixel per tick, 249 steps bring the seam to 249, the last position before the wrap.
    // The next step reaches 250, which counts as 0 at once, unlike the leftward start where the
    // seam stands at the full width.
    for (int k = 1; k < 250; ++k)
        ASSERT_TRUE(scroll.Step(screen.get(), TRect{}));
    EXPECT_EQ(scroll.SeamPos, 249);
    ASSERT_TRUE(scroll.Step(screen.get(), TRect{}));
    EXPECT_EQ(scroll.SeamPos, 0);
    EXPECT_TRUE(scroll.Mirrored);
}

TEST(HorzScroll, ThePictureSlidesWithItsMirrorImageBehindIt) {
    auto from = MakePicture(250, 2, Coded);
    auto screen = Screen(250, 2);
    MirrorScroll left(ScrollLeftId, false);
    left.Start(from.get(), nullptr, TRect{0, 0, 250, 2}, 0);
    // The first step moves the seam from 250 to 249. Mirrored, position x then has s = 249 - x and
    // shows 250 - s - 1 = x, so the picture appears unshifted.
    left.Step(screen.get(), TRect{});
    EXPECT_EQ(FirstDifference(*screen, *from), "") << "the first frame shows the picture";
    left.Step(screen.get(), TRect{});
    EXPECT_EQ(PixelAt(*screen, 0, 1), Coded(1, 1));
    EXPECT_EQ(PixelAt(*screen, 248, 0), Coded(249, 0));
    EXPECT_EQ(PixelAt(*screen, 249, 0), Coded(248, 0)) << "mirror image at the right edge";

    MirrorScroll right(ScrollRightId, false);
    right.Start(from.get(), nullptr, TRect{0, 0, 250, 2}, 0);
    // The seam is now 1 and the strip is not mirrored, so position x shows |1 - x|: columns 1, 0,
    // 1 at the left edge and 248 at position 249.
    right.Step(screen.get(), TRect{});
    EXPECT_EQ(PixelAt(*screen, 0, 0), Coded(1, 0)) << "mirror image at the left edge";
    EXPECT_EQ(PixelAt(*screen, 1, 0), Coded(0, 0));
    EXPECT_EQ(PixelAt(*screen, 2, 1), Coded(1, 1));
    EXPECT_EQ(PixelAt(*screen, 249, 1), Coded(248, 1));
}

// Every frame over more than one wrap, for pictures narrower than, as wide as, wider than and
// more than twice as wide as the screen, against the per-pixel rule.
TEST(HorzScroll, EveryFrameFollowsTheStripRule) {
    for (int id : {int(ScrollLeftId), int(ScrollRightId)})
        for (int fromWidth : {240, 250, 263, 600}) {
            SCOPED_TRACE("id " + std::to_string(id) + " width " + std::to_string(fromWidth));
            auto from = MakePicture(fromWidth, 2, Coded);
            // The screen has one row more than the picture, so its third row must keep the marker
            // through all frames.
            auto screen = Screen(250, 3);
            auto previous = Screen(250, 3);
            MirrorScroll scroll(id, false);
            scroll.Start(from.get(), nullptr, TRect{0, 0, 250, 3}, 0);
            for (int k = 0; k < 520; ++k) {
                // The scroll draws over the same screen each time, so the copy has to be taken
                // before Step. Otherwise pixels that should stay untouched could not be told from
                // ones wrongly redrawn.
                previous->Assign(screen.get());
                ASSERT_TRUE(scroll.Step(screen.get(), TRect{}));
                ExpectHorzFrame(*screen, *previous, *from, scroll);
            }
        }
}

TEST(VertScroll, UpwardsAndDownwardsFollowTheStripRule) {
    for (int id : {int(ScrollUpId), int(ScrollDownId)})
        for (int fromHeight : {190, 200, 211, 450}) {
            SCOPED_TRACE("id " + std::to_string(id) + " height " + std::to_string(fromHeight));
            auto from = MakePicture(2, fromHeight, Coded);
            auto screen = Screen(3, 200);
            auto previous = Screen(3, 200);
            MirrorScroll scroll(id, false);
            scroll.Start(from.get(), nullptr, TRect{0, 0, 3, 200}, 0);
            // The frame count stays 200 for each picture height, while the upward seam starts at
            // the picture's height and not at the client's.
            EXPECT_EQ(scroll.FrameCount, 200);
            EXPECT_EQ(scroll.Mirrored, id == ScrollUpId);
            EXPECT_EQ(scroll.SeamPos, id == ScrollUpId ? fromHeight : 0);
            for (int k = 0; k < 420; ++k) {
                previous->Assign(screen.get());
                ASSERT_TRUE(scroll.Step(screen.get(), TRect{}));
                ExpectVertFrame(*screen, *previous, *from, scroll);
            }
        }
}

TEST(VertScroll, UpwardsShowsTheMirrorImageAtTheBottom) {
    auto from = MakePicture(2, 400, Coded);
    auto screen = Screen(2, 400);
    MirrorScroll up(ScrollUpId, false);
    up.Start(from.get(), nullptr, TRect{0, 0, 2, 400}, 0);
    // The seam goes from 400 to 398. Row 0 has s = 398 and shows 400 - 398 - 1 = 1, row 398 has s
    // = 0 and shows 399, and row 399 has s = -1 and shows 398.
    up.Step(screen.get(), TRect{}); // moves two rows per tick
    EXPECT_EQ(PixelAt(*screen, 1, 0), Coded(1, 1));
    EXPECT_EQ(PixelAt(*screen, 0, 397), Coded(0, 398));
    EXPECT_EQ(PixelAt(*screen, 0, 398), Coded(0, 399));
    EXPECT_EQ(PixelAt(*screen, 0, 399), Coded(0, 398)) << "mirror image beyond the seam";
}

// A random-form scroll's length, drawn after the caller's seed, for client lengths that give a
// normal range, a negative range (below 200), an empty one (200) and no shift at all.
TEST(Scrolls, RandomFormTravelsARandomDistanceAndEnds) {
    struct Case {
        int id, width, height;
        std::function<int(int draw)> steps; // expected MaxSteps from the draw
        int range;                          // the draw's range
    };
    // Each range equals |length / 2 - 100| along the scroll axis: 1024 gives 412, 150 gives 25, 99
    // gives 51. The distance r + 100 is divided by the pixels per tick, 4 for a width of 1024 or a
    // height of 768 and 1 for a width of 150. Lengths 124 and 99 are too short for a whole pixel
    // per tick, and their scroll lasts a single step.
    const Case cases[] = {
        {ScrollLeftId, 1024, 10, [](int r) { return (r + 100) / 4; }, 412},
        {ScrollRightId, 150, 10, [](int r) { return r + 100; }, 25},
        {ScrollRightId, 200, 10, [](int) { return 100; }, 0},
        {ScrollLeftId, 124, 10, [](int) { return 1; }, 38},
        {ScrollUpId, 10, 768, [](int r) { return (r + 100) / 4; }, 284},
        {ScrollDownId, 10, 99, [](int) { return 1; }, 51},
    };
    for (const Case& c : cases)
        for (std::uint32_t seed : {1u, 2u, 3u, 77u}) {
            SCOPED_TRACE("id " + std::to_string(c.id) + " " + std::to_string(c.width) + "x" +
                         std::to_string(c.height) + " seed " + std::to_string(seed));
            // The test draws ahead to learn the scroll's random number and the one after it, then
            // sets the same seed again so that Start meets the same sequence. Start must use up
            // one number even where the range is 0 or the step count does not depend on it, or the
            // later draws would shift.
            SetRandomSeed(seed);
            const int draw = RandomBelow(c.range);
            const int following = RandomBelow(1000);
            const int expected = c.steps(draw);

            auto from = MakePicture(c.width, c.height, Coded);
            auto screen = Screen(c.width, c.height);
            SetRandomSeed(seed);
            auto scroll = std::make_unique<MirrorScroll>(c.id, true);
            scroll->Start(from.get(), nullptr, TRect{0, 0, c.width, c.height}, 0);
            EXPECT_EQ(RandomBelow(1000), following) << "exactly one draw";
            const int maxSteps = static_cast<MirrorScroll&>(*scroll).MaxSteps;
            ASSERT_EQ(maxSteps, expected);
            // The step that reaches MaxSteps is the one that returns false. With one expected step
            // this loop does not run and the first call already ends the scroll.
            for (int k = 1; k < expected; ++k)
                ASSERT_TRUE(scroll->Step(screen.get(), TRect{}));
            EXPECT_FALSE(scroll->Step(screen.get(), TRect{}));
        }
}

TEST(Scrolls, AutomaticScrollInAWideWindowLastsTwentyFiveTo127Steps) {
    int shortest = 1000, longest = 0;
    for (std::uint32_t seed = 0; seed < 400; ++seed) {
        SetRandomSeed(seed);
        MirrorScroll scroll(ScrollLeftId, true);
        // Start works out the length from the client rectangle alone, so no pictures are needed
        // here. The range is 412, so draws run from 0 to 411, giving (0 + 100) / 4 = 25 up to (411
        // + 100) / 4 = 127 with the fraction dropped.
        scroll.Start(nullptr, nullptr, TRect{0, 0, 1024, 768}, 0);
        shortest = std::min(shortest, scroll.MaxSteps);
        longest = std::max(longest, scroll.MaxSteps);
    }
    EXPECT_EQ(shortest, 25);
    EXPECT_EQ(longest, 127);
}

TEST(Scrolls, WithoutAPictureOrPixelMemoryAStepEndsAtOnce) {
    auto screen = Screen(300, 300);
    for (int id : {int(ScrollLeftId), int(ScrollDownId)}) {
        auto scroll = std::make_unique<MirrorScroll>(id, false);
        // Start accepts a missing picture; it is Step that reports the end and leaves the screen
        // as it was.
        scroll->Start(nullptr, nullptr, TRect{0, 0, 300, 300}, 0);
        EXPECT_FALSE(scroll->Step(screen.get(), TRect{}));
        EXPECT_EQ(PixelAt(*screen, 0, 0), Marker);
    }
}

TEST(Scrolls, FactoryBuildsTheScrollOfEachDirection) {
    struct Case {
        char dir;
        ScrollDirection direction;
        int id;
        bool horizontal;
    };
    for (const Case c : {Case{'L', ScrollDirection::Left, ScrollLeftId, true},
                         Case{'R', ScrollDirection::Right, ScrollRightId, true},
                         Case{'U', ScrollDirection::Up, ScrollUpId, false},
                         Case{'D', ScrollDirection::Down, ScrollDownId, false}}) {
        EXPECT_EQ(ScrollDirectionOf(c.dir), c.direction);
        EXPECT_EQ(ScrollLetter(c.direction), c.dir);
        auto scroll = MakeScroll(c.direction, true);
        ASSERT_TRUE(scroll);
        EXPECT_EQ(scroll->Id, c.id);
        EXPECT_TRUE(scroll->RandomForm);
        // The cast checks the concrete type and gives access to Horizontal(). It yields null for
        // another type, so the assertion has to come before the use.
        auto* mirror = dynamic_cast<MirrorScroll*>(scroll.get());
        ASSERT_NE(mirror, nullptr);
        EXPECT_EQ(mirror->Horizontal(), c.horizontal);
    }
    // Letters are matched by case, so 'l' is no direction. None is written as a space and has no
    // scroll object, so a caller of MakeScroll has to expect null.
    EXPECT_EQ(ScrollDirectionOf(' '), ScrollDirection::None);
    EXPECT_EQ(ScrollDirectionOf('l'), ScrollDirection::None);
    EXPECT_EQ(ScrollLetter(ScrollDirection::None), ' ');
    EXPECT_EQ(MakeScroll(ScrollDirection::None, false), nullptr);
}

} // namespace
