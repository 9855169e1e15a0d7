// SPDX-License-Identifier: GPL-3.0-or-later
#include "StrategyFixtures.h"
#include "platform/Random.h"
#include "strategies/CTStrategy.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

namespace {

constexpr TRect Client{0, 0, 50, 40};

// A stencil whose every pixel names its position and which stencil it belongs to.
std::unique_ptr<TImageDef> NumberedStencil(int width, int height, int id) {
    return MakePicture(width, height, [id](int x, int y) {
        return Bgr{std::uint8_t(x), std::uint8_t(y), std::uint8_t(id)};
    });
}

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
        const int index = RandomBelow(3);
        int x = 0, y = 0;
        if (c.cut) {
            x = RandomBelow(c.width - Client.Width());
            y = RandomBelow(c.height - Client.Height());
        }
        const int next = RandomBelow(1 << 30);

        CTStrategy strategy(9, false);
        StencilPictures cache;
        strategy.Prepare(files.Loader(), names, cache, Client, nullptr, Client);
        EXPECT_EQ(RandomBelow(1 << 30), next) << "Prepare drew a different number of values";

        ASSERT_TRUE(strategy.StencilImage);
        const TImageDef& sample = *strategy.StencilImage;
        ASSERT_EQ(sample.Width, Client.Width());
        ASSERT_EQ(sample.Height, Client.Height());
        const auto stencil = NumberedStencil(c.width, c.height, 100 + index);
        TImageDef expected;
        expected.SetSize(Client.Width(), Client.Height());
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
    files.Add("s.png", [] { return NumberedStencil(52, 43, 1); });
    StencilPictures cache;
    for (int second = 0; second < 40; ++second) {
        clock.seconds += 1;
        CTStrategy strategy(9, false);
        strategy.Prepare(files.Loader(), {"s.png"}, cache, Client, nullptr, Client);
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
    StencilPictures cache;
    {
        CTStrategy first(7, false);
        first.Prepare(files.Loader(), names, cache, StandardClient, nullptr, StandardRect);
    }
    ASSERT_EQ(cache.size(), 1u);
    ASSERT_TRUE(cache[0]);
    const TImageDef* cached = cache[0].get();
    EXPECT_EQ(cached->Width, 130);

    clock.seconds += 7;
    auto second = std::make_unique<CTStrategy>(8, false);
    second->Prepare(files.Loader(), names, cache, StandardClient, nullptr, StandardRect);
    EXPECT_TRUE(second->StencilImage);
    second.reset();
    EXPECT_EQ(files.loads, 1);
    EXPECT_EQ(cache[0].get(), cached);
    EXPECT_EQ(PixelAt(*cache[0], 0, 0), PixelAt(*LargeStencil(), 0, 0));
}

TEST(StencilSampling, CacheGrowsToTheListAndLoadsOnlyTheDrawnStencil) {
    FakeClock clock;
    MemoryPictures files;
    const std::vector<std::string> names{"a.jpg", "b.jpg", "c.jpg", "d.jpg"};
    for (const std::string& name : names)
        files.Add(name, SmallStencil);
    StencilPictures cache;
    CTStrategy strategy(9, false);
    strategy.Prepare(files.Loader(), names, cache, Client, nullptr, Client);
    ASSERT_EQ(cache.size(), names.size());
    int loaded = 0;
    for (const auto& entry : cache)
        loaded += entry ? 1 : 0;
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(files.loads, 1);
}

TEST(StencilSampling, VanishedFileLeavesNoSampleAndIsTriedAgain) {
    FakeClock clock;
    MemoryPictures files;
    const std::vector<std::string> names{"gone.jpg"};
    StencilPictures cache;
    CTStrategy first(9, false);
    first.Prepare(files.Loader(), names, cache, Client, nullptr, Client);
    EXPECT_FALSE(first.StencilImage);
    ASSERT_EQ(cache.size(), 1u);
    EXPECT_FALSE(cache[0]);

    files.Add("gone.jpg", SmallStencil);
    CTStrategy second(9, false);
    second.Prepare(files.Loader(), names, cache, Client, nullptr, Client);
    EXPECT_TRUE(second.StencilImage);
    EXPECT_TRUE(cache[0]);
    EXPECT_EQ(files.loads, 2);
}

TEST(StencilSampling, UndecodableFileIsCachedAndUsedAsLoaded) {
    FakeClock clock;
    MemoryPictures files;
    files.Add("broken.jpg", [] { return FilledPicture(1, 1, {90, 80, 70}); });
    StencilPictures cache;
    CTStrategy strategy(9, false);
    strategy.Prepare(files.Loader(), {"broken.jpg"}, cache, Client, nullptr, Client);
    ASSERT_TRUE(cache[0]);
    ASSERT_TRUE(strategy.StencilImage);
    EXPECT_EQ(FirstDifference(*strategy.StencilImage, *FilledPicture(50, 40, {90, 80, 70})), "");
}

TEST(StencilSampling, EmptyListGivesNoSampleButKeepsSecondPictureAndArea) {
    FakeClock clock;
    MemoryPictures files;
    StencilPictures cache;
    auto second = RingsPicture();
    const TRect area{3, 4, 30, 35};
    CTStrategy strategy(7, true);
    strategy.Prepare(files.Loader(), {}, cache, StandardClient, second.get(), area);
    EXPECT_FALSE(strategy.StencilImage);
    EXPECT_TRUE(cache.empty());
    EXPECT_EQ(files.loads, 0);
    EXPECT_EQ(strategy.AreaRect.left, 3);
    EXPECT_EQ(strategy.AreaRect.bottom, 35);
    ASSERT_TRUE(strategy.SecondImage);
    EXPECT_NE(strategy.SecondImage.get(), second.get()) << "Prepare keeps its own copy";
    const auto original = RingsPicture();
    second.reset();
    EXPECT_EQ(FirstDifference(*strategy.SecondImage, *original), "");
}

TEST(StencilSampling, TwoPreparesInOneSecondCutTheSamePiece) {
    FakeClock clock;
    MemoryPictures files;
    files.Add("a.jpg", LargeStencil);
    files.Add("b.jpg", [] { return NumberedStencil(120, 90, 9); });
    const std::vector<std::string> names{"a.jpg", "b.jpg"};
    StencilPictures cache;
    CTStrategy first(9, false), second(9, false);
    first.Prepare(files.Loader(), names, cache, Client, nullptr, Client);
    RandomBelow(1000); // whatever ran in between does not matter after the reseed
    second.Prepare(files.Loader(), names, cache, Client, nullptr, Client);
    ASSERT_TRUE(first.StencilImage && second.StencilImage);
    EXPECT_EQ(FirstDifference(*first.StencilImage, *second.StencilImage), "");
}

} // namespace
