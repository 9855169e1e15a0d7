// SPDX-License-Identifier: GPL-3.0-or-later
#include "animation/FadeBlend.h"
#include "animation/SoftFade.h"
#include "platform/Random.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The rectangle does not limit what a fade draws: the byte-pair test passes it too and expects all
// of a 256 by 256 screen to be blended.
const TRect Client{0, 0, 16, 16};

Bgr Grey(int v) {
    return {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)};
}

// Steps the fade until it has drawn frame k (or ended).
void StepTo(SoftFade& fade, TImageDef& target, int k) {
    // The frame number is tested first, so no step is taken beyond frame k. The step that draws
    // the last frame returns false, which also leaves the loop with that frame on the target.
    while (fade.FrameNo < k && fade.Step(&target, Client)) {
    }
}

TEST(VDTransition, StartTakesPrivateCopiesAndCachesTheirGeometry) {
    auto from = MakePicture(5, 3, [](int x, int y) { return Grey(x + 10 * y); });
    auto to = MakePicture(2, 4, [](int, int) { return Grey(9); });
    VDTransition t(SoftFadeId, false);
    t.Start(from.get(), to.get(), Client, 0);
    // Changing the source after Start shows whether the transition holds its own pixels: the copy
    // must still have 0 at this place.
    SetPixel(*from, 0, 0, Grey(200));

    ASSERT_TRUE(t.FromCopy && t.ToCopy);
    EXPECT_EQ(PixelAt(*t.FromCopy, 0, 0), Grey(0));
    EXPECT_EQ(PixelAt(*t.FromCopy, 4, 2), Grey(24));
    EXPECT_EQ(t.FromWidth, 5);
    EXPECT_EQ(t.FromHeight, 3);
    // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and so 16, and 2 pixels
    // take 6 and so 8.
    EXPECT_EQ(t.FromRowBytes, 16);
    // The cached pointer refers to the copy's own pixel memory, so it is valid only as long as
    // that copy keeps its memory.
    EXPECT_EQ(t.FromBits, t.FromCopy->Bits);
    EXPECT_EQ(t.ToWidth, 2);
    EXPECT_EQ(t.ToHeight, 4);
    EXPECT_EQ(t.ToRowBytes, 8);
    EXPECT_EQ(t.ToBits, t.ToCopy->Bits);
    EXPECT_EQ(t.FrameCount, 0);
    EXPECT_FALSE(t.Step(from.get(), Client));
}

// Values worked out by hand with the weights in single precision: frame 1 has t =
// 0.0500000007450580596923828125 and u = 0.949999988079071044921875, frame 2 u =
// 0.89999997615814208984375, frame 7 t = 0.3499999940395355224609375, frame 6 t =
// 0.300000011920928955078125 and u = 0.699999988079071044921875. Exact fractions would give
// 10, 5 and 4 in the three marked rows.
TEST(SoftFade, BlendsEachByteWithSinglePrecisionWeights) {
    struct Case {
        int frame, to, from, expected;
    };
    // Adding 0.5 and dropping the fraction rounds halves up where the weight is exact: at frame
    // 10, 3 * 0.5 + 0.5 = 2. At frame 1, 10 * u falls just short of 9.5, so the sum stays below 10
    // and gives 9. At frame 20 the weights are 1 and 0, so the old picture no longer counts.
    const Case cases[] =
        {
            {1, 0, 10, 9}, // 9.4999998807907 + 0.5
            {1, 10, 0, 1},     {1, 255, 255, 255}, {1, 0, 255, 242},
            {2, 0, 5, 4},  // 4.4999998807907 + 0.5
            {7, 10, 0, 3}, // 3.4999999403954 + 0.5
            {6, 100, 0, 30},   {6, 0, 100, 70},    {10, 3, 0, 2},
            {10, 0, 3, 2},     {19, 0, 200, 10},   {20, 37, 200, 37},
            {20, 255, 0, 255},
        };
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame) + " T " + std::to_string(c.to) + " F " +
                     std::to_string(c.from));
        auto from = MakePicture(3, 2, [&](int, int) { return Grey(c.from); });
        auto to = MakePicture(3, 2, [&](int, int) { return Grey(c.to); });
        auto screen = MakePicture(3, 2, [](int, int) { return Grey(77); });
        SoftFade fade(SoftFadeId, false);
        fade.Start(from.get(), to.get(), Client, 0);
        StepTo(fade, *screen, c.frame);
        ASSERT_EQ(fade.FrameNo, c.frame);
        // This is the last pixel of the last row, so a blend that stops short would leave 77 here.
        EXPECT_EQ(PixelAt(*screen, 2, 1), Grey(c.expected));
    }
}

// Every pair of byte values at every frame against out = trunc(T * t + F * u + 0.5) in double
// with t and u in single precision.
TEST(SoftFade, EveryBytePairAtEveryFrameMatchesTheBlendRule) {
    // The old picture varies by column and the new one by row, so pixel (F, T) blends exactly that
    // pair and one frame covers all 65536 pairs.
    auto from = MakePicture(256, 256, [](int x, int) { return Grey(x); });
    auto to = MakePicture(256, 256, [](int, int y) { return Grey(y); });
    auto screen = MakePicture(256, 256, [](int, int) { return Grey(0); });
    SoftFade fade(SoftFadeId, false);
    fade.Start(from.get(), to.get(), Client, 0);
    for (int k = 1; k <= 20; ++k) {
        EXPECT_EQ(fade.Step(screen.get(), Client), k < 20);
        // The order of types matters: the division is done in double and then narrowed, u is
        // subtracted in single precision, and the products below are in double. Working out u as
        // (20 - k) / 20.0 in double would turn 9 into 10 for F = 10, T = 0 at frame 1.
        const float t = float(k / 20.0);
        const float u = 1.0f - t;
        for (int T = 0; T < 256; ++T)
            for (int F = 0; F < 256; ++F) {
                const double exact = T * double(t) + F * double(u) + 0.5;
                const int expected = std::min(255, int(std::trunc(exact)));
                ASSERT_EQ(PixelAt(*screen, F, T), Grey(expected))
                    << "frame " << k << " T " << T << " F " << F;
            }
    }
}

// Every vector kernel against the plain one, for every frame weight and every pair of byte
// values, starting at every offset within a vector so that each tail length is met too.
TEST(SoftFade, EveryKernelBlendsLikeThePlainOne) {
    constexpr std::size_t Pairs = 256 * 256, Widest = 64;
    std::vector<std::uint8_t> to(Pairs + Widest), from(Pairs + Widest);
    for (std::size_t i = 0; i < to.size(); ++i) {
        // The high byte of the index goes to one buffer and the low byte to the other, so the
        // first 65536 places hold each pair once. The 64 places after them start again from pair
        // (0, 0).
        to[i] = std::uint8_t(i >> 8);
        from[i] = std::uint8_t(i);
    }
    const FadeRowKernel plain = FadeRowKernelFor(CpuLevel::Plain);
    std::vector<std::uint8_t> expected(to.size()), actual(to.size());
    for (const CpuLevel level : SupportedCpuLevels()) {
        const FadeRowKernel kernel = FadeRowKernelFor(level);
        // Frame 0, which Step never draws, is included so that the kernels are also compared with
        // the full weight on the old picture.
        for (int k = 0; k <= FadeFrames; ++k) {
            const FadeWeights w = FadeWeightsOf(k);
            for (std::size_t offset = 0; offset < Widest; ++offset) {
                // The length never drops below 65536: offset 62 gives 65536 + 64 - 62 - 2 = 65536.
                // Pairs skipped at the start are met again in the extra places at the end, so each
                // offset still covers all pairs.
                const std::size_t n = Pairs + Widest - offset - (offset % 3);
                plain(expected.data(), to.data() + offset, from.data() + offset, n, w);
                kernel(actual.data(), to.data() + offset, from.data() + offset, n, w);
                // Only the first n bytes belong to this round; what lies beyond may be left over
                // from an earlier, longer one.
                ASSERT_TRUE(std::equal(expected.begin(), expected.begin() + std::ptrdiff_t(n),
                                       actual.begin()))
                    << CpuLevelName(level) << " frame " << k << " offset " << offset;
            }
        }
    }
}

TEST(SoftFade, RunsTwentyFramesAndEndsOnTheNewPictureExactly) {
    auto from = MakePicture(4, 4, [](int x, int) { return Bgr{std::uint8_t(x), 9, 250}; });
    auto to = MakePicture(4, 4, [](int, int y) { return Bgr{3, std::uint8_t(40 * y), 1}; });
    auto screen = MakePicture(4, 4, [](int, int) { return Grey(0); });
    SoftFade fade(SoftFadeId, false);
    fade.Start(from.get(), to.get(), Client, 0);
    EXPECT_EQ(fade.FrameCount, 20);
    EXPECT_EQ(fade.StopAt, 20);
    // Counting starts at 1 because the call that returns false has also drawn a frame and is not
    // counted in the loop.
    int steps = 1;
    while (fade.Step(screen.get(), Client))
        ++steps;
    EXPECT_EQ(steps, 20);
    EXPECT_EQ(FirstDifference(*screen, *to), "");
}

TEST(SoftFade, WritesOnlyTheAreaCommonToAllThreePictures) {
    auto from = MakePicture(4, 3, [](int, int) { return Grey(0); });
    auto to = MakePicture(3, 4, [](int, int) { return Grey(200); });
    auto screen = MakePicture(5, 5, [](int, int) { return Grey(77); });
    SoftFade fade(SoftFadeId, false);
    fade.Start(from.get(), to.get(), Client, 0);
    StepTo(fade, *screen, 10);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(PixelAt(*screen, x, y), x < 3 && y < 3 ? Grey(100) : Grey(77))
                << x << "," << y;
}

TEST(SoftFade, WithoutBothPicturesItEndsAtOnceWithoutDrawing) {
    auto picture = MakePicture(2, 2, [](int, int) { return Grey(50); });
    auto screen = MakePicture(2, 2, [](int, int) { return Grey(77); });
    // Each picture is left out in turn, since either one missing must leave the frame count at 0.
    for (bool fromGiven : {true, false}) {
        SoftFade fade(SoftFadeId, false);
        fade.Start(fromGiven ? picture.get() : nullptr, fromGiven ? nullptr : picture.get(), Client,
                   0);
        EXPECT_EQ(fade.FrameCount, 0);
        EXPECT_FALSE(fade.Step(screen.get(), Client));
        EXPECT_EQ(PixelAt(*screen, 1, 1), Grey(77));
    }
}

TEST(SoftFade, ATargetWithoutPixelMemoryEndsTheFade) {
    RecordingMessages messages;
    auto picture = MakePicture(2, 2, [](int, int) { return Grey(50); });
    TImageDef broken;
    broken.SetSize(0, 0);
    SoftFade fade(SoftFadeId, false);
    // Both pictures are good, so only the target can make Step return false.
    fade.Start(picture.get(), picture.get(), Client, 0);
    EXPECT_FALSE(fade.Step(&broken, Client));
}

// The random form at automatic step 10 reseeds from the clock and stops at 6..20.
TEST(SoftFade, StopsAtARandomFrameOnlyInTheRandomFormAtStepTen) {
    FakeClock clock;
    auto from = MakePicture(2, 1, [](int, int) { return Grey(0); });
    auto to = MakePicture(2, 1, [](int, int) { return Grey(100); });
    // Sized 21 so that a stop frame can be used directly as the index.
    std::vector<bool> seen(21, false);
    for (std::int64_t second = 0; second < 200; ++second) {
        clock.seconds = 1'800'000'000 + second;
        SetRandomSeed(std::uint32_t(clock.seconds));
        const int expected = RandomBelow(15) + 6;
        // Start has to set the seed from the clock itself. If it went on with the current
        // sequence, it would follow seed 1 and not match the value predicted from the clock.
        SetRandomSeed(1);
        SoftFade fade(SoftFadeId, true);
        fade.Start(from.get(), to.get(), Client, 10);
        ASSERT_EQ(fade.StopAt, expected);
        seen[std::size_t(expected)] = true;
    }
    // RandomBelow(15) gives 0..14, so adding 6 covers 6..20, and 200 different seconds are enough
    // to meet each of these.
    for (int k = 6; k <= 20; ++k)
        EXPECT_TRUE(seen[std::size_t(k)]) << k;

    struct Case {
        bool randomize;
        int autoStepNo;
    };
    // Each case breaks one condition, the step number or the random form, and the fade must then
    // run its full 20 frames.
    for (const Case c : {Case{true, 9}, Case{true, 0}, Case{false, 10}}) {
        SoftFade fade(SoftFadeId, c.randomize);
        fade.Start(from.get(), to.get(), Client, c.autoStepNo);
        EXPECT_EQ(fade.StopAt, 20);
    }
}

TEST(SoftFade, AFadeStoppedAtSixEndsOnThirtyPercentOfTheNewPicture) {
    FakeClock clock;
    // Find a clock second whose first draw gives a stop at frame 6.
    for (clock.seconds = 0;; ++clock.seconds) {
        // Repeats what Start does with the clock: a first draw of 0 gives 0 + 6 = 6. Leaving the
        // loop by break keeps the clock at that second, so Start sees the same seed.
        SetRandomSeed(std::uint32_t(clock.seconds));
        if (RandomBelow(15) == 0) break;
    }
    auto from = MakePicture(2, 1, [](int, int) { return Grey(0); });
    auto to = MakePicture(2, 1, [](int, int) { return Grey(100); });
    auto screen = MakePicture(2, 1, [](int, int) { return Grey(0); });
    SoftFade fade(SoftFadeId, true);
    fade.Start(from.get(), to.get(), Client, 10);
    ASSERT_EQ(fade.StopAt, 6);
    int steps = 1;
    while (fade.Step(screen.get(), Client))
        ++steps;
    EXPECT_EQ(steps, 6);
    // Frame 6 has t = 0.3, so 100 * 0.3 + 0.5 is cut to 30. A fade stopped early leaves this
    // mixture on the screen and does not jump to the new picture.
    EXPECT_EQ(PixelAt(*screen, 1, 0), Grey(30));
}

} // namespace
