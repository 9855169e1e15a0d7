// SPDX-License-Identifier: GPL-3.0-or-later
// The slideshow's choice of the next saved picture.

#include "session/Slideshow.h"

#include "platform/Random.h"

#include <gtest/gtest.h>

TEST(Slideshow, NextGoesThroughTheSavedPicturesOrDrawsOneAndStopsWithNone) {
    const std::vector<std::string> saved{"a.png", "b.png", "c.png"};
    Slideshow show;
    show.Start(false, 0);
    std::vector<std::string> order;
    for (int i = 0; i < 4; ++i)
        order.push_back(show.Next(saved).value_or(""));
    EXPECT_EQ(order, (std::vector<std::string>{"a.png", "b.png", "c.png", "a.png"}));
    EXPECT_EQ(show.Next({"x.png"}), "x.png") << "a shorter list starts again at its first";

    // At random each picture is drawn afresh, after a reseed.
    show.Start(true, 0);
    FixRandomSeed(4);
    Randomize();
    const int drawn = RandomBelow(3);
    EXPECT_EQ(show.Next(saved), saved[std::size_t(drawn)]);
    FixRandomSeed(std::nullopt);

    EXPECT_TRUE(show.Running());
    EXPECT_EQ(show.Next({}), std::nullopt);
    EXPECT_FALSE(show.Running()) << "nothing saved stops the show";
}
