// SPDX-License-Identifier: GPL-3.0-or-later
#include "strategies/StrategyTable.h"
#include "StrategyFixtures.h"
#include "imagelib/PictureFit.h"
#include "strategies/StrategyFactory.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <set>
#include <string>

namespace {

// Checks the strategy table and the preparation of still strategies that is driven by it. The
// first test goes through the rows and compares their number, caption, makers and needs with one
// another. The others run PrepareStillStrategy with stencils from memory and a counting source for
// the second picture, and check that a strategy gets exactly what its row's needs name. A row
// added to the table is covered without changes here.
TEST(StrategyTable, EveryRowIsWholeAndFoundByItsNumber) {
    std::set<std::string> itemNames;
    int previous = 0;
    for (const StrategyRow& row : StrategyRows()) {
        SCOPED_TRACE(row.caption);
        EXPECT_GT(row.number, previous) << "rows ascend by number, each number once";
        previous = row.number;
        // Comparing addresses makes sure that the lookup returns the table's own row and not a
        // copy or another row.
        EXPECT_EQ(FindStrategy(row.number), &row);

        // Room for two digits, the space and the terminator: number 7 gives "07 ".
        char number[4];
        std::snprintf(number, sizeof number, "%02d ", row.number);
        EXPECT_EQ(std::string(row.caption).substr(0, 3), number);
        // The name is the caption without its three leading characters, so a caption that lacks
        // the number prefix would lose part of its name.
        EXPECT_STREQ(StrategyName(row), row.caption + 3);
        EXPECT_GT(std::strlen(StrategyName(row)), 0u);

        // Exactly one maker, and the animated ones need nothing prepared but their animation.
        EXPECT_NE(row.makeStill == nullptr, row.makeAnimation == nullptr);
        // The two checks together tie the needs to the maker: a row with OwnAnimation has an
        // animation and no still maker, any other row the reverse.
        EXPECT_EQ(row.makeAnimation != nullptr, row.needs == Preparation::OwnAnimation);
        if (row.makeStill) {
            const auto strategy = row.makeStill(row.number, true);
            ASSERT_TRUE(strategy);
            EXPECT_EQ(strategy->Number, row.number);
            EXPECT_TRUE(strategy->Outlines);
        } else {
            const auto animation = row.makeAnimation(true);
            ASSERT_TRUE(animation);
            EXPECT_TRUE(animation->RandomForm);
        }

        const std::string does = row.does;
        ASSERT_FALSE(does.empty());
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(does.front())));
        EXPECT_EQ(does.back(), '.');
        EXPECT_EQ(does.find('<'), std::string::npos) << "the sentence goes into a web page";

        // insert reports false for a name that is already there. Menu and popup names go into one
        // set, so a popup item may not reuse the name of a menu item either.
        EXPECT_TRUE(itemNames.insert(row.menuItem).second) << row.menuItem;
        EXPECT_TRUE(itemNames.insert(row.popupItem).second) << row.popupItem;
    }
    for (int number : {0, -1, 15, 44, 99})
        EXPECT_EQ(FindStrategy(number), nullptr) << number;
}

// Hands over a second picture of the given size, counting the requests.
struct SecondPictureSource {
    int width, height;
    int requests = 0;
    std::unique_ptr<TImageDef> operator()() {
        ++requests;
        // A width of 0 stands for having no second picture.
        return width ? CodedPicture(width, height) : nullptr;
    }
};

TEST(StrategyTable, PreparationFollowsTheRow) {
    FakeClock clock;
    MemoryPictures files;
    files.Add("stencil.jpg", LargeStencil);
    const std::vector<std::string> stencils{"stencil.jpg"};
    for (const StrategyRow& row : StrategyRows()) {
        SCOPED_TRACE(row.caption);
        // A new cache and a new source for each row, so that neither stencils nor request counts
        // carry over.
        StencilCache cache;
        SecondPictureSource source{40, 30};
        // std::ref makes the supplies call this very object; requests counted in a copy would not
        // be seen below.
        const StrategySupplies supplies{files.Loader(), stencils, cache, std::ref(source)};
        const auto strategy =
            PrepareStillStrategy(row, false, supplies, StandardClient, StandardRect);
        if (row.needs == Preparation::OwnAnimation) {
            EXPECT_FALSE(strategy);
            continue;
        }
        ASSERT_TRUE(strategy);
        EXPECT_EQ(strategy->Number, row.number);
        // Rows with their own animation have been left behind above, so every remaining need
        // except Nothing includes a stencil.
        const bool stencil = row.needs != Preparation::Nothing;
        const bool second = row.needs == Preparation::StencilAndSecondPicture;
        EXPECT_EQ(bool(strategy->StencilImage), stencil);
        EXPECT_EQ(bool(strategy->SecondImage), second);
        // The source may be asked once at most, and not at all for rows that make no use of a
        // second picture.
        EXPECT_EQ(source.requests, second ? 1 : 0);
        if (row.needs == Preparation::Stencil) {
            // A strategy that needs just a stencil gets the rectangle of the current picture. With
            // a second picture the area describes where that one lies, which the next test checks.
            EXPECT_EQ(strategy->AreaRect, StandardRect);
        }
    }
}

// The second picture is fitted to the client area the way the window places a picture, and
// the strategy learns where it lies; without one the whole client area is handed over.
TEST(StrategyTable, TheSecondPictureIsFittedOnBlack) {
    FakeClock clock;
    MemoryPictures files;
    files.Add("stencil.jpg", LargeStencil);
    const std::vector<std::string> stencils{"stencil.jpg"};
    const StrategyRow* infix = nullptr;
    // No break, so the last row with this need is used; any of them would do, as the preparation
    // follows the need.
    for (const StrategyRow& row : StrategyRows())
        if (row.needs == Preparation::StencilAndSecondPicture) infix = &row;
    ASSERT_TRUE(infix);

    struct Case {
        const char* what;
        int width, height;
    };
    for (const Case& c :
         {Case{"smaller", 40, 30}, Case{"larger", 300, 100},
          Case{"same size", StandardClient.right, StandardClient.bottom}, Case{"none", 0, 0}}) {
        SCOPED_TRACE(c.what);
        StencilCache cache;
        SecondPictureSource source{c.width, c.height};
        const StrategySupplies supplies{files.Loader(), stencils, cache, std::ref(source)};
        const auto strategy =
            PrepareStillStrategy(*infix, false, supplies, StandardClient, StandardRect);
        ASSERT_TRUE(strategy);
        if (!c.width) {
            EXPECT_FALSE(strategy->SecondImage);
            // With nothing to place, the area is the whole client rectangle and not the
            // StandardRect that was passed in.
            EXPECT_EQ(strategy->AreaRect, StandardClient);
            continue;
        }
        ASSERT_TRUE(strategy->SecondImage);
        TImageDef expected;
        // StandardClient starts at 0, 0, so its right and bottom are also its width and height.
        expected.SetSize(StandardClient.right, StandardClient.bottom);
        // One call gives both expectations: it draws the picture into expected and returns the
        // rectangle where it was placed.
        const TRect placed = DrawPlacedPicture(*CodedPicture(c.width, c.height), expected);
        EXPECT_EQ(strategy->AreaRect, placed);
        EXPECT_EQ(FirstDifference(*strategy->SecondImage, expected), "");
    }
}

} // namespace
