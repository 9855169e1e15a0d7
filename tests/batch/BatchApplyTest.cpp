// SPDX-License-Identifier: GPL-3.0-or-later
// apply, run as a separate process: every still strategy of the table, chosen by the seed, the
// stencils and the sources, drawn on a screen of the size given.
#include "strategies/StrategyTable.h"
#include "support/BatchToolRun.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const int StillStrategies[] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 14};

TEST(BatchTool, AppliesEveryStillStrategyTheSameWayForTheSameSeed) {
    const StrategyFolder f;
    // Infix and outfix show the second picture through the stencil: it must differ from the
    // input for them to change anything.
    const std::string options = "--seed 11 --stencils " + f.folder.File("stencils") + " --source " +
                                f.folder.File("sources");
    for (const int number : StillStrategies) {
        const std::string name = std::to_string(number);
        for (const char* copy : {"a", "b"}) {
            const ToolRun run = f.Apply(number, name + copy + ".bmp", options);
            ASSERT_EQ(run.status, 0) << number << ": " << run.errors;
        }
        const auto first = ReadBmp(f.folder.File(name + "a.bmp"));
        EXPECT_EQ(FirstDifference(*first, *ReadBmp(f.folder.File(name + "b.bmp"))), "") << number;
        EXPECT_NE(FirstDifference(*first, f.Input()), "")
            << number << " left the picture as it was";
    }
}

// apply takes and lists exactly the still strategies of the table, animate exactly the animated
// ones, and each refusal names the strategy's kind.
TEST(BatchTool, TheStrategyTableDecidesWhatApplyAndAnimateRun) {
    const StrategyFolder f;
    const std::string options = "--seed 5 --stencils " + f.folder.File("stencils") + " --source " +
                                f.folder.File("sources");
    for (const StrategyRow& row : StrategyRows()) {
        SCOPED_TRACE(row.caption);
        const std::string number = std::to_string(row.number);
        const ToolRun applied = f.Apply(row.number, "s" + number + ".bmp", options);
        const ToolRun animated = RunTool(f.folder, "animate " + number + " " + f.In() + " " +
                                                       f.folder.File("a" + number + "-%04d.bmp") +
                                                       " --frames 1 --width 48 --height 36");
        // Its command's help page lists it under its caption; the other command's does not.
        const ToolRun applyHelp = RunTool(f.folder, "apply --help");
        const ToolRun animateHelp = RunTool(f.folder, "animate --help");
        const std::string listed = "  " + std::string(row.caption) + "\n";
        EXPECT_EQ(applyHelp.output.find(listed) != std::string::npos, row.makeStill != nullptr);
        EXPECT_EQ(animateHelp.output.find(listed) != std::string::npos, row.makeStill == nullptr);
        if (row.makeStill) {
            EXPECT_EQ(applied.status, 0) << applied.errors;
            EXPECT_EQ(animated.status, 2);
            EXPECT_NE(animated.errors.find("no animation"), std::string::npos) << animated.errors;
        } else {
            EXPECT_EQ(applied.status, 2);
            EXPECT_NE(applied.errors.find("animated"), std::string::npos) << applied.errors;
            EXPECT_EQ(animated.status, 0) << animated.errors;
            // The list of animations names this one as the menus do.
            const ToolRun wrong =
                RunTool(f.folder, "animate x " + f.In() + " " + f.folder.File("x-%04d.bmp"));
            EXPECT_NE(wrong.errors.find(number + " (" + StrategyName(row) + ")"), std::string::npos)
                << wrong.errors;
        }
    }
}

TEST(BatchTool, TheSeedStencilsAndSourcesChooseTheResult) {
    const StrategyFolder f;
    const std::string stencils = " --stencils " + f.folder.File("stencils");
    struct Case {
        int number;
        std::string one, other;
    };
    const Case cases[] = {
        {1, "--seed 1", "--seed 2"},
        {9, "--seed 1" + stencils, "--seed 2" + stencils},
        {9, "--seed 1" + stencils, "--seed 1 --stencils " + f.folder.File("stripes")},
        {7, "--seed 1" + stencils, "--seed 1 --source " + f.folder.File("sources") + stencils},
        {1, "--seed 1", "--seed 1 --outlines"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(f.Apply(c.number, "one.bmp", c.one).status, 0) << c.number << " " << c.one;
        ASSERT_EQ(f.Apply(c.number, "other.bmp", c.other).status, 0) << c.number << " " << c.other;
        EXPECT_NE(FirstDifference(*ReadBmp(f.folder.File("one.bmp")),
                                  *ReadBmp(f.folder.File("other.bmp"))),
                  "")
            << c.number << ": '" << c.one << "' and '" << c.other << "' gave the same picture";
    }
}

TEST(BatchTool, ApplyDrawsOnAScreenOfTheGivenSize) {
    const StrategyFolder f;
    struct Case {
        std::string options;
        int width, height;
    };
    const Case cases[] = {{"--width 100 --height 20", 100, 20}, {"", 1024, 768}};
    for (const Case& c : cases) {
        const ToolRun run = RunTool(f.folder, "apply 11 " + f.In() + " " + f.folder.File("o.bmp") +
                                                  " --seed 3 " + c.options);
        ASSERT_EQ(run.status, 0) << run.errors;
        const auto result = ReadBmp(f.folder.File("o.bmp"));
        EXPECT_EQ(result->Width, c.width) << c.options;
        EXPECT_EQ(result->Height, c.height) << c.options;
    }
}

} // namespace
