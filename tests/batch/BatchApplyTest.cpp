// SPDX-License-Identifier: GPL-3.0-or-later
// apply, run as a separate process: every still strategy of the table, chosen by the seed, the
// stencils and the sources, drawn on a screen of the size given.
#include "imagelib/BmpFile.h"
#include "strategies/StrategyTable.h"
#include "support/BatchToolRun.h"
#include "support/FileBytes.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

// A folder of the fixture holding a copy of its input under name and, beside it, count pictures
// each unlike the input and one another; gives the copy's path.
std::string InputAmong(const StrategyFolder& f, const std::string& folder, const std::string& name,
                       int count) {
    std::filesystem::create_directories(f.folder.File(folder));
    const std::string input = f.folder.File(folder + "/" + name);
    std::filesystem::copy_file(f.In(), input);
    for (int i = 0; i < count; ++i) {
        const auto picture =
            MakePicture(StrategyFolder::Width, StrategyFolder::Height, [i](int x, int y) {
                return Bgr{std::uint8_t(x * (i + 2)), std::uint8_t(250 - y * (i + 1)),
                           std::uint8_t(60 * i)};
            });
        WriteBmpFile(f.folder.File(folder + "/other" + std::to_string(i) + ".bmp"), *picture, {});
    }
    return input;
}

// Without --source the second picture of infix and outfix is a random picture of the input's
// own folder, as the window takes one from the opened picture's, drawn from the seed.
TEST(BatchTool, WithoutASourceTheSecondPictureComesFromTheInputsFolder) {
    const StrategyFolder f;
    std::filesystem::create_directories(f.folder.File("empty"));
    const std::string input = InputAmong(f, "several", "in.bmp", 4);
    const std::string stencils = " --stencils " + f.folder.File("stencils");
    const auto apply = [&](const std::string& out, const std::string& options) {
        const ToolRun run =
            RunTool(f.folder, "apply 8 " + input + " " + f.folder.File(out) +
                                  " --width 48 --height 36" + stencils + " " + options);
        EXPECT_EQ(run.status, 0) << options << ": " << run.errors;
        return ReadFileBytes(f.folder.File(out));
    };
    const Bytes one = apply("one.bmp", "--seed 1");
    EXPECT_TRUE(apply("again.bmp", "--seed 1") == one);
    EXPECT_FALSE(apply("two.bmp", "--seed 2") == one);
    // The input masked with itself is what a folder without other pictures gives.
    EXPECT_FALSE(apply("itself.bmp", "--seed 1 --source " + f.folder.File("empty")) == one);
}

// A folder that gives no other picture leaves the input as the second picture: one holding only
// the input, or pictures besides it that cannot be read, which count as gone.
TEST(BatchTool, AFolderWithoutAnotherReadablePictureGivesTheInputAsSecondPicture) {
    const StrategyFolder f;
    std::filesystem::create_directories(f.folder.File("empty"));
    const std::string alone = InputAmong(f, "alone", "in.bmp", 0);
    const std::string damaged = InputAmong(f, "damaged", "in.bmp", 0);
    for (const char* name : {"broken.bmp", "broken.jpg", "broken.png", "empty.bmp"})
        WriteFileBytes(f.folder.File(std::string("damaged/") + name),
                       ToBytes(name[0] == 'e' ? "" : "not a picture at all"));
    const std::string options = " --width 48 --height 36 --stencils " + f.folder.File("stencils");
    for (const std::string& input : {alone, damaged}) {
        for (const char* seed : {"1", "2", "3"}) {
            const std::string common = options + " --seed " + seed;
            const ToolRun run =
                RunTool(f.folder, "apply 7 " + input + " " + f.folder.File("found.bmp") + common);
            const ToolRun itself =
                RunTool(f.folder, "apply 7 " + input + " " + f.folder.File("itself.bmp") + common +
                                      " --source " + f.folder.File("empty"));
            ASSERT_EQ(run.status, 0) << input << ": " << run.errors;
            ASSERT_EQ(itself.status, 0) << itself.errors;
            EXPECT_TRUE(ReadFileBytes(f.folder.File("found.bmp")) ==
                        ReadFileBytes(f.folder.File("itself.bmp")))
                << input << " --seed " << seed;
        }
    }
}

// With several inputs each takes its second picture from its own folder.
TEST(BatchTool, EachOfSeveralInputsTakesItsSecondPictureFromItsOwnFolder) {
    const StrategyFolder f;
    std::filesystem::create_directories(f.folder.File("empty"));
    const std::string inputs =
        InputAmong(f, "alone", "lone.bmp", 0) + " " + InputAmong(f, "several", "among.bmp", 5);
    const std::string options =
        " --format bmp --width 48 --height 36 --seed 4 --stencils " + f.folder.File("stencils");
    for (const char* out : {"found", "itself"})
        std::filesystem::create_directories(f.folder.File(out));
    const ToolRun found =
        RunTool(f.folder, "apply 8 " + inputs + " --out-dir " + f.folder.File("found") + options);
    const ToolRun itself =
        RunTool(f.folder, "apply 8 " + inputs + " --out-dir " + f.folder.File("itself") + options +
                              " --source " + f.folder.File("empty"));
    ASSERT_EQ(found.status, 0) << found.errors;
    ASSERT_EQ(itself.status, 0) << itself.errors;
    EXPECT_TRUE(ReadFileBytes(f.folder.File("found/lone.bmp")) ==
                ReadFileBytes(f.folder.File("itself/lone.bmp")));
    EXPECT_FALSE(ReadFileBytes(f.folder.File("found/among.bmp")) ==
                 ReadFileBytes(f.folder.File("itself/among.bmp")));
}

} // namespace
