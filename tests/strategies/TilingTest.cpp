// SPDX-License-Identifier: GPL-3.0-or-later
#include "StrategyFixtures.h"
#include "platform/Random.h"
#include "strategies/Reproduce.h"
#include "strategies/Serialization.h"
#include "strategies/StrategyTable.h"
#include "strategies/Transfer.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Checks the tiling strategies pixel by pixel: Tile applies a strategy to a source picture and
// hands back a target of the same size, which the tests compare with places they worked out
// themselves. Coded sources tell by a pixel's colour where it was taken from, and plain ones make
// outlines stand out. The random places can be foreseen because each test holds a FakeClock, and
// the first test makes the same draws in the same order as the strategy under it.
constexpr Bgr Black{0, 0, 0};

std::unique_ptr<TImageDef> Tile(CTStrategy& strategy, const TImageDef& source, TRect picture) {
    auto target = std::make_unique<TImageDef>();
    target->SetSize(source.Width, source.Height);
    strategy.Apply(source, *target, picture, {0, 0, source.Width, source.Height});
    return target;
}

// The number picks the strategy and is passed on to it; the tile size and the grid are what it is
// expected to use for a picture of this size.
struct GridCase {
    int number;
    int width, height;
    int tileW, tileH;
    int columns, rows;
};
const GridCase GridCases[] = {
    {1, 1024, 48, 256, 12, 4, 4},
    {2, 1000, 23, 33, 3, 31, 11}, // the 31st column of tiles starts at 990, 10 pixels shown
    {3, 90, 31, 13, 11, 7, 3},
};

// Tiles in reading order, each cut where the draws say, horizontal first; Reproduce draws
// once for all tiles.
TEST(Tiling, TilesComeFromTheDrawnPlacesInReadingOrder) {
    for (const GridCase& c : GridCases) {
        SCOPED_TRACE(c.number);
        FakeClock clock;
        const auto source = CodedPicture(c.width, c.height);
        const TRect picture{3, 2, c.width - 4, c.height - 1};
        // At least 1, so that a picture no larger than a tile still has one place. In case 1 the
        // picture is 1017 wide and the tile 256, which leaves 761 places.
        const int rangeX = std::max(1, picture.Width() - c.tileW);
        const int rangeY = std::max(1, picture.Height() - c.tileH);

        Randomize();
        std::vector<std::pair<int, int>> places;
        // Case 2 has 11 rows of 3 pixels on a height of 23, so rows 8 to 10 lie below the picture;
        // their draws are made all the same.
        const int tiles = c.number == 3 ? 1 : c.columns * c.rows;
        for (int i = 0; i < tiles; ++i) {
            // x is drawn in a statement of its own, since C++ does not fix the order in which the
            // arguments of one call are evaluated.
            const int x = picture.left + RandomBelow(rangeX);
            places.emplace_back(x, picture.top + RandomBelow(rangeY));
        }

        const auto strategy = FindStrategy(c.number)->makeStill(c.number, false);
        const auto target = Tile(*strategy, *source, picture);
        for (int r = 0; r < c.rows; ++r)
            for (int col = 0; col < c.columns; ++col) {
                const auto [sx, sy] = places[c.number == 3 ? 0 : std::size_t(r * c.columns + col)];
                // Tiles at the right and bottom edges are compared only as far as the target goes:
                // in case 3 the seventh column starts at 78 and shows 12 of its 13 pixels.
                for (int dy = 0; dy < c.tileH && r * c.tileH + dy < c.height; ++dy)
                    for (int dx = 0; dx < c.tileW && col * c.tileW + dx < c.width; ++dx)
                        ASSERT_EQ(PixelAt(*target, col * c.tileW + dx, r * c.tileH + dy),
                                  Code(sx + dx, sy + dy))
                            << "tile " << col << "," << r;
            }
    }
}

TEST(Tiling, OutlinesAreBlackOnePixelLinesBetweenTheTiles) {
    for (const GridCase& c : GridCases) {
        SCOPED_TRACE(c.number);
        FakeClock clock;
        // No pixel of the source is black, so black in the target can only come from a line.
        const auto source = FilledPicture(c.width, c.height, {200, 210, 220});
        const auto strategy = FindStrategy(c.number)->makeStill(c.number, true);
        const auto target = Tile(*strategy, *source, {0, 0, c.width, c.height});
        ASSERT_TRUE(target->Pen);
        EXPECT_EQ(target->Pen->colour, 0u);
        std::set<int> lineXs, lineYs;
        // Counting from 1 leaves the outer edge without a line. Case 1 expects x = 256, 512 and
        // 768, each the first column of the tile to its right.
        for (int i = 1; i < c.columns; ++i)
            lineXs.insert(i * c.tileW);
        for (int j = 1; j < c.rows; ++j)
            lineYs.insert(j * c.tileH);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const bool onLine = lineXs.count(x) || lineYs.count(y);
                ASSERT_EQ(PixelAt(*target, x, y) == Black, onLine) << x << "," << y;
            }
    }
}

TEST(Tiling, WithoutOutlinesThePenIsNotTouched) {
    FakeClock clock;
    // With one colour all over, the target equals the source wherever the tiles are taken from.
    const auto source = FilledPicture(40, 30, {200, 210, 220});
    Serialization strategy(1, false);
    const auto target = Tile(strategy, *source, {0, 0, 40, 30});
    EXPECT_EQ(target->Pen, nullptr);
    EXPECT_EQ(FirstDifference(*target, *source), "");
}

// A picture rectangle narrower and lower than one tile: every tile starts at its corner and
// reaches into the margin.
TEST(Tiling, PictureSmallerThanATileIsTakenAtItsCorner) {
    FakeClock clock;
    const auto source = CodedPicture(80, 40);
    Transfer strategy(2, false);
    const auto target = Tile(strategy, *source, {30, 20, 31, 22});
    // The steps of 3 and 4 land on the first pixels of tiles, which all show the picture's corner.
    for (int y = 0; y < 40; y += 4)
        for (int x = 0; x < 80; x += 3)
            ASSERT_EQ(PixelAt(*target, x, y), Code(30, 20));
}

// Places range from 0 to (picture size − tile size − 1): no tile reaches the last column or
// row of a picture larger than a tile.
TEST(Tiling, NoTileReachesTheLastColumnOrRowOfThePicture) {
    FakeClock clock;
    const auto source = CodedPicture(88, 60);
    const TRect picture{6, 0, 82, 60};
    for (int second = 0; second < 3; ++second) {
        // Another second for each pass, so that the places are not tested for one start of the
        // draws alone.
        clock.seconds += 1;
        Transfer strategy(2, false);
        const auto target = Tile(strategy, *source, picture);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 88; ++x) {
                const Bgr p = PixelAt(*target, x, y);
                // Blue holds the source's x and green its y. Whatever the tile size, the last
                // pixel taken is at most 6 + 76 - 2 = 80 across and 58 down.
                ASSERT_GE(p.b, 6);
                ASSERT_LT(p.b, 81);
                ASSERT_LT(p.g, 59);
            }
    }
}

} // namespace
