// SPDX-License-Identifier: GPL-3.0-or-later
#include "StrategyFixtures.h"
#include "platform/Random.h"
#include "strategies/CTStrategy.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

namespace {

// Checks how CTStrategy::Prepare draws a stencil from a list of names and turns it into a sample
// of the client size, and how StencilCache keeps loaded stencils within a budget of bytes.
// MemoryPictures supplies the files and counts the loads, which shows whether a stencil came from
// the cache. Prepare reseeds the random generator from the time, so a FakeClock has to exist
// before it runs; moving its seconds on gives new draws, and leaving it alone repeats them.
constexpr TRect Client{0, 0, 50, 40};

// A stencil whose every pixel names its position and which stencil it belongs to.
std::unique_ptr<TImageDef> NumberedStencil(int width, int height, int id) {
    return MakePicture(width, height, [id](int x, int y) {
        return Bgr{std::uint8_t(x), std::uint8_t(y), std::uint8_t(id)};
    });
}

// A cut needs a stencil at least as large as the 50 x 40 client in both directions; anything else
// is stretched over it.
struct SampleCase {
    int width, height;
    bool cut; // otherwise stretched
};

TEST(StencilSampling, DrawsIndexThenOffsetsOnlyForACut) {
    const SampleCase cases[] = {
        {200, 150, true}, // larger both ways: an unscaled piece
        {50, 40, true},   // exactly the client size: offsets 0, still drawn
        {30, 20, false},  // smaller both ways
        {200, 30, false}, // smaller in one direction is enough to stretch
        {40, 150, false},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        FakeClock clock;
        MemoryPictures files;
        const std::vector<std::string> names{"a.jpg", "b.jpg", "c.jpg"};
        for (int id = 0; id < 3; ++id)
            files.Add(names[id], [=] { return NumberedStencil(c.width, c.height, 100 + id); });

        // The expected sequence: the same reseed, then the draws in their documented order.
        Randomize();
        // The index comes first because the offsets depend on the size of the stencil it selects.
        const int index = RandomBelow(3);
        int x = 0, y = 0;
        if (c.cut) {
            // For a width of 200 the offset is drawn below 200 - 50 = 150, so it runs from 0 to
            // 149.
            x = RandomBelow(c.width - Client.Width());
            y = RandomBelow(c.height - Client.Height());
        }
        // A probe of the generator's position. If Prepare drew one value more or fewer than the
        // sequence above, the value drawn after it would not match this one.
        const int next = RandomBelow(1 << 30);

        CTStrategy strategy(9, false);
        StencilCache cache;
        // The clock stands still, so the reseed inside Prepare starts the same sequence as the
        // Randomize call above.
        strategy.Prepare(files.Loader(), names, cache, Client, nullptr, Client);
        EXPECT_EQ(RandomBelow(1 << 30), next) << "Prepare drew a different number of values";

        ASSERT_TRUE(strategy.StencilImage);
        const TImageDef& sample = *strategy.StencilImage;
        ASSERT_EQ(sample.Width, Client.Width());
        ASSERT_EQ(sample.Height, Client.Height());
        const auto stencil = NumberedStencil(c.width, c.height, 100 + index);
        TImageDef expected;
        expected.SetSize(Client.Width(), Client.Height());
        // The scaled colours depend on the stretch mode, so the expected picture needs it set
        // before StretchBlt runs. BitBlt copies without scaling and is not affected.
        SetStretchBltMode(expected.MemDC, HALFTONE);
        if (c.cut)
            BitBlt(expected.MemDC, 0, 0, 50, 40, stencil->MemDC, x, y);
        else
            StretchBlt(expected.MemDC, 0, 0, 50, 40, stencil->MemDC, 0, 0, c.width, c.height);
        EXPECT_EQ(FirstDifference(sample, expected), "");
    }
}

TEST(StencilSampling, CutNeverTouchesTheFarEdgesOfALargerStencil) {
    FakeClock clock;
    MemoryPictures files;
    // Just 2 columns and 3 rows larger than the client, so offsets are 0 to 1 across and 0 to 2
    // down.
    files.Add("s.png", [] { return NumberedStencil(52, 43, 1); });
    StencilCache cache;
    for (int second = 0; second < 40; ++second) {
        clock.seconds += 1;
        CTStrategy strategy(9, false);
        strategy.Prepare(files.Loader(), {"s.png"}, cache, Client, nullptr, Client);
        // The sample's last pixel comes from (49 + x, 39 + y), at most (50, 41). Its blue and
        // green bytes name that position, so column 51 and row 42 must not appear.
        const Bgr corner = PixelAt(*strategy.StencilImage, 49, 39);
        EXPECT_LT(corner.b, 51);
        EXPECT_LT(corner.g, 42);
    }
    EXPECT_EQ(files.loads, 1) << "the cached stencil serves every later run";
}

TEST(StencilSampling, CacheIsFilledOnceAndOutlivesTheStrategies) {
    FakeClock clock;
    MemoryPictures files;
    files.Add("only.jpg", [] { return LargeStencil(); });
    const std::vector<std::string> names{"only.jpg"};
    StencilCache cache;
    {
        // The inner block destroys the first strategy before the cache is examined, so a stencil
        // owned by the strategy would be gone by then.
        CTStrategy first(7, false);
        first.Prepare(files.Loader(), names, cache, StandardClient, nullptr, StandardRect);
    }
    EXPECT_TRUE(cache.Keeps("only.jpg"));
    const auto large = LargeStencil();
    // The budget counts whole rows as stored, RowBytes times height, including any padding at the
    // row ends.
    EXPECT_EQ(cache.KeptBytes(), std::int64_t(large->RowBytes) * large->Height);

    // A new second means a new seed, but with a single name the same stencil is drawn whatever the
    // seed.
    clock.seconds += 7;
    auto second = std::make_unique<CTStrategy>(8, false);
    second->Prepare(files.Loader(), names, cache, StandardClient, nullptr, StandardRect);
    EXPECT_TRUE(second->StencilImage);
    second.reset();
    EXPECT_EQ(files.loads, 1);
}

TEST(StencilSampling, OnlyTheDrawnStencilIsLoaded) {
    FakeClock clock;
    MemoryPictures files;
    const std::vector<std::string> names{"a.jpg", "b.jpg", "c.jpg", "d.jpg"};
    for (const std::string& name : names)
        files.Add(name, SmallStencil);
    StencilCache cache;
    CTStrategy strategy(9, false);
    strategy.Prepare(files.Loader(), names, cache, Client, nullptr, Client);
    // Which of the four names is drawn does not matter; exactly one may be kept.
    int kept = 0;
    for (const std::string& name : names)
        kept += cache.Keeps(name) ? 1 : 0;
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(files.loads, 1);
}

TEST(StencilSampling, UnreadableFilesLeaveNoSampleAndAreTriedAgain) {
    // A file that is gone yields no picture; one that cannot be decoded yields the loader's
    // 1 x 1 stand-in, which would turn the result into one colour.
    const std::pair<const char*, MemoryPictures::Maker> cases[] = {
        {"gone", nullptr},
        {"undecodable",
         [] {
             return FilledPicture(1, 1, {90, 80, 70});
         }},
    };
    for (const auto& [what, maker] : cases) {
        SCOPED_TRACE(what);
        FakeClock clock;
        MemoryPictures files;
        const std::vector<std::string> names{"s.jpg"};
        // Without a maker the loader finds no name and returns null. The 1 x 1 picture of the
        // other case is turned into null by the loader too, so both reach the cache as a failed
        // load.
        if (maker) files.Add("s.jpg", maker);
        StencilCache cache;
        CTStrategy first(9, false);
        first.Prepare(files.Loader(), names, cache, Client, nullptr, Client);
        EXPECT_FALSE(first.StencilImage);
        EXPECT_FALSE(cache.Keeps("s.jpg"));
        EXPECT_EQ(cache.KeptBytes(), 0);

        // Add replaces the maker under the same name, as if the file had been repaired. The second
        // Prepare must ask the loader again, so a failure may not be remembered.
        files.Add("s.jpg", SmallStencil);
        CTStrategy second(9, false);
        second.Prepare(files.Loader(), names, cache, Client, nullptr, Client);
        EXPECT_TRUE(second.StencilImage);
        EXPECT_TRUE(cache.Keeps("s.jpg"));
        // The failed attempt counts as a load as well: one failure and one success.
        EXPECT_EQ(files.loads, 2);
    }
}

TEST(StencilSampling, StencilsBeyondTheBudgetAreReadAgainAndDrawTheSame) {
    // Three stencils of 60 x 50 (9000 bytes each) and a budget for two.
    const std::vector<std::string> names{"a.png", "b.png", "c.png"};
    const auto fill = [&](MemoryPictures& files) {
        for (int id = 0; id < 3; ++id)
            files.Add(names[std::size_t(id)], [id] { return NumberedStencil(60, 50, id); });
    };
    // Each cache has its own source of files, so the loads can be counted apart although the
    // pictures are equal.
    MemoryPictures unbounded, bounded;
    fill(unbounded);
    fill(bounded);
    StencilCache roomy, tight(2 * 9000);
    FakeClock clock;
    for (int run = 0; run < 30; ++run) {
        // The clock moves once per run, before both calls: runs draw differently, while the two
        // strategies within a run share a second and so the same stencil and offsets.
        clock.seconds += 1;
        CTStrategy wide(9, false), narrow(9, false);
        wide.Prepare(unbounded.Loader(), names, roomy, Client, nullptr, Client);
        narrow.Prepare(bounded.Loader(), names, tight, Client, nullptr, Client);
        ASSERT_TRUE(wide.StencilImage && narrow.StencilImage);
        EXPECT_EQ(FirstDifference(*wide.StencilImage, *narrow.StencilImage), "") << run;
        EXPECT_LE(tight.KeptBytes(), 2 * 9000);
    }
    // Exactly 3 holds only if all three stencils come up within the 30 runs and none is read
    // twice.
    EXPECT_EQ(unbounded.loads, 3) << "each read once while they fit";
    EXPECT_GT(bounded.loads, 3) << "read again once they no longer fit";
}

TEST(StencilSampling, TheStencilUsedLongestAgoMakesRoomAndOneLargerThanTheBudgetIsNotKept) {
    MemoryPictures files;
    files.Add("a", [] { return NumberedStencil(60, 50, 1); }); // 9000 bytes
    files.Add("b", [] { return NumberedStencil(60, 50, 2); });
    files.Add("c", [] { return NumberedStencil(60, 50, 3); });
    files.Add("huge", [] { return NumberedStencil(200, 100, 4); });
    StencilCache cache(2 * 9000);
    // The cache is asked directly, without Prepare, so the order of use is fixed here and no
    // random draw or clock is involved.
    cache.Stencil("a", files.Loader());
    cache.Stencil("b", files.Loader());
    cache.Stencil("a", files.Loader()); // a is now the more recent one
    // Two stencils fill the budget of 18000 bytes, so c needs one to go. The hit on a just before
    // made b the one used longest ago.
    cache.Stencil("c", files.Loader());
    EXPECT_TRUE(cache.Keeps("a"));
    EXPECT_FALSE(cache.Keeps("b"));
    EXPECT_TRUE(cache.Keeps("c"));
    // 200 x 100 pixels take 60000 bytes, more than the whole budget. Dropping a and c could not
    // make it fit, so both must stay.
    const auto huge = cache.Stencil("huge", files.Loader());
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->Width, 200) << "served all the same";
    EXPECT_FALSE(cache.Keeps("huge"));
    EXPECT_TRUE(cache.Keeps("a") && cache.Keeps("c")) << "nothing made room for it";
    // One load each for a, b, c and huge; the second request for a came from the cache.
    EXPECT_EQ(files.loads, 4);
}

TEST(StencilSampling, EmptyListGivesNoSampleButKeepsSecondPictureAndArea) {
    FakeClock clock;
    MemoryPictures files;
    StencilCache cache;
    auto second = RingsPicture();
    const TRect area{3, 4, 30, 35};
    CTStrategy strategy(7, true);
    strategy.Prepare(files.Loader(), {}, cache, StandardClient, second.get(), area);
    // An empty list must end before the loader is asked, while the area and the second picture are
    // still taken over.
    EXPECT_FALSE(strategy.StencilImage);
    EXPECT_EQ(cache.KeptBytes(), 0);
    EXPECT_EQ(files.loads, 0);
    EXPECT_EQ(strategy.AreaRect.left, 3);
    EXPECT_EQ(strategy.AreaRect.bottom, 35);
    ASSERT_TRUE(strategy.SecondImage);
    EXPECT_NE(strategy.SecondImage.get(), second.get()) << "Prepare keeps its own copy";
    const auto original = RingsPicture();
    // The caller's picture is destroyed before the comparison, so the strategy's copy has to own
    // its pixels.
    second.reset();
    EXPECT_EQ(FirstDifference(*strategy.SecondImage, *original), "");
}

TEST(StencilSampling, TwoPreparesInOneSecondCutTheSamePiece) {
    FakeClock clock;
    MemoryPictures files;
    files.Add("a.jpg", LargeStencil);
    files.Add("b.jpg", [] { return NumberedStencil(120, 90, 9); });
    const std::vector<std::string> names{"a.jpg", "b.jpg"};
    StencilCache cache;
    CTStrategy first(9, false), second(9, false);
    first.Prepare(files.Loader(), names, cache, Client, nullptr, Client);
    RandomBelow(1000); // whatever ran in between does not matter after the reseed
    second.Prepare(files.Loader(), names, cache, Client, nullptr, Client);
    ASSERT_TRUE(first.StencilImage && second.StencilImage);
    // Equal samples mean that the reseed repeated both the choice of stencil and the offsets.
    EXPECT_EQ(FirstDifference(*first.StencilImage, *second.StencilImage), "");
}

} // namespace
